/*
 * Turns picture rows into markers and text pieces, and legend lines into value specs that end as
 * item bytes. parse_picture takes the markers out of a row first and hands the blanked copy to
 * split_texts, so the texts keep their columns. A legend entry goes through parse_value_spec,
 * which may leave the type at 0, then resolve_field_type, which fills it from the dictionary, then
 * put_value_bytes. Picture errors go to the Diagnostics with their line, while the two spec checks
 * hand back a bare text for the caller to place.
 */
#include "qxkit/kit_picture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/byte_order.h"
#include "data/layout_item.h"
#include "qxkit/kit_format.h"

namespace qx::kit {

namespace {

// The cast is needed because isalnum is undefined for negative values, which a plain char can
// hold.
bool is_tag_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Splits the text of a row (markers already blanked out) into pieces.
void split_texts(const std::string& row, int row_index, int line, int first_column,
                 const std::string& rule_chars, std::vector<TextPiece>* out) {
  size_t i = 0;
  while (i < row.size()) {
    if (row[i] == ' ') {
      ++i;
      continue;
    }
    // start stays fixed for the whole segment, since the column of each piece is counted from it.
    size_t start = i;
    // A segment ends where two blanks stand, or at the end of the row.
    while (i < row.size() && !(row[i] == ' ' && (i + 1 == row.size() || row[i + 1] == ' '))) ++i;
    std::string segment = row.substr(start, i - start);
    // With '~' in rule_chars, "~~~~" is a rule, while "~~" and "~~~ Total" are texts.
    bool rule = segment.size() >= 3 && rule_chars.find(segment[0]) != std::string::npos &&
                segment.find_first_not_of(segment[0]) == std::string::npos;
    if (rule) {
      out->push_back(
          TextPiece{static_cast<int>(start) + first_column, row_index, segment, true, line});
      continue;
    }
    // Long texts are cut into items of at most 24 characters, at a blank when one is
    // near enough.
    size_t p = 0;
    while (p < segment.size()) {
      while (p < segment.size() && segment[p] == ' ') ++p;
      size_t n = std::min<size_t>(kItemTextSize, segment.size() - p);
      // The search includes the character just behind the cut, so a word ending there stays whole.
      // With p at 0 and n at 24, a last blank at 20 cuts there, but one at 10 lies in the first
      // half and the cut stays at 24, inside a word.
      if (p + n < segment.size()) {
        size_t blank = segment.rfind(' ', p + n);
        if (blank != std::string::npos && blank > p + n / 2) n = blank - p;
      }
      std::string piece = segment.substr(p, n);
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      if (!piece.empty()) {
        out->push_back(
            TextPiece{static_cast<int>(start + p) + first_column, row_index, piece, false, line});
      }
      p += n;
    }
  }
}

// On failure *out keeps its value, which is the default of the spec.
bool set_letter(const std::string& value, const char* allowed, char* out) {
  if (value.size() != 1 || std::strchr(allowed, value[0]) == nullptr) return false;
  *out = value[0];
  return true;
}

// Returns false without an error text, so that parse_value_spec can try the word as an attribute
// next. A lone D is too short for a source and becomes the type letter there.
bool parse_source_word(const std::string& w, ValueSpec* out) {
  int64_t a;
  int64_t b;
  if (w.size() >= 2 && w[0] == 'V') {
    if (!parse_number(w.substr(1), 1, 32767, &a)) return false;
    out->source = 'V';
    out->number = static_cast<uint16_t>(a);
    return true;
  }
  if (w.size() >= 4 && (w[0] == 'D' || w[0] == 'C')) {
    size_t dot = w.find('.');
    if (dot == std::string::npos || !parse_number(w.substr(1, dot - 1), 1, 99, &a) ||
        !parse_number(w.substr(dot + 1), 1, 32767, &b)) {
      return false;
    }
    out->source = 'D';
    out->file = static_cast<uint8_t>(a);
    // Control and data fields share source 'D' and differ only here: C1.5 gives record type 1,
    // D1.5 gives 2.
    out->record_type = w[0] == 'C' ? 1 : 2;
    out->number = static_cast<uint16_t>(b);
    return true;
  }
  return false;
}

bool parse_attribute(const std::string& w, bool screen, ValueSpec* out, std::string* error) {
  size_t eq = w.find('=');
  std::string key = w.substr(0, eq);
  std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
  int64_t n;
  // A type letter is taken once; a second one finds the type set and is reported as an unknown
  // word. Screen words in a print legend end in the same branch.
  if (eq == std::string::npos) {
    if (key == "nosign")
      out->no_sign = true;
    else if (screen && key == "upper")
      out->upper = true;
    else if (screen && key == "show")
      out->entry = 'S';
    else if (screen && key == "must")
      out->entry = 'M';
    else if (key.size() == 1 && std::strchr("DFIJLTY", key[0]) && out->type == 0)
      out->type = key[0];
    else {
      *error = "unknown word " + w;
      return false;
    }
    return true;
  }
  bool ok = true;
  if (key == "dec") {
    ok = parse_number(value, 0, 6, &n);
    out->decimals = static_cast<int>(n);
  } else if (key == "width") {
    ok = parse_number(value, 1, 243, &n);
    out->width = static_cast<int>(n);
  } else if (key == "round") {
    ok = set_letter(value, "NUT", &out->rounding);
  } else if (key == "opt") {
    ok = set_letter(value, screen ? "DZ" : "DZF", &out->option);
  } else if (screen && key == "screen") {
    ok = parse_number(value, 1, 254, &n);
    out->screen = static_cast<int>(n);
  } else if (screen && key == "align") {
    ok = set_letter(value, "LR", &out->align);
  } else if (screen && key == "range") {
    // The first ".." divides the bounds and both must be there: "1..4" gives 1 and 4, while "1.."
    // and "..4" are refused. The bounds stay text and are not compared here.
    size_t dots = value.find("..");
    ok = dots != std::string::npos && dots > 0 && dots + 2 < value.size();
    if (ok) {
      out->has_range = true;
      out->low = value.substr(0, dots);
      out->high = value.substr(dots + 2);
      ok = out->low.size() <= 11 && out->high.size() <= 13;
    }
  } else if (screen && key == "date") {
    ok = value == "valid" || value == "valid-or-empty";
    if (ok) out->date_check = value == "valid" ? 'Y' : 'E';
  } else if (screen && key == "list") {
    // A trailing '|' adds the empty entry: the blank answer is accepted too.
    out->list.clear();
    size_t start = 0;
    // The <= allows one more round when the value ends in a bar: for "Y|N|", of length 4, start
    // reaches 4 and the empty entry is added as the third.
    while (ok && start <= value.size()) {
      size_t bar = value.find('|', start);
      if (bar == std::string::npos) bar = value.size();
      out->list.push_back(value.substr(start, bar - start));
      bool last = bar == value.size();
      bool empty_allowed = last && out->list.size() > 1;
      ok = (!out->list.back().empty() || empty_allowed) && out->list.back().size() <= 15;
      start = bar + 1;
    }
  } else {
    *error = "unknown attribute " + key;
    return false;
  }
  if (!ok) *error = "bad value in " + w;
  return ok;
}

}  // namespace

// A bad '@' does not stop the reading, so one call can report several; the result is false if d
// has grown.
bool parse_picture(const Block& block, const std::string& file, int first_column,
                   const std::string& rule_chars, Picture* out, Diagnostics* d) {
  size_t before = d->messages().size();
  *out = Picture{};
  int row_index = 0;
  for (const TextLine& tl : block.lines) {
    std::string row = tl.text;
    // Markers stay blank in this copy. It must keep in step with row, so an escaped '@' is
    // shortened in both.
    std::string plain(row.size(), ' ');
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i] != '@') {
        plain[i] = row[i];
        continue;
      }
      if (i + 1 < row.size() && row[i + 1] == '@') {
        plain[i] = '@';
        // The rest of the row moves one column left, so columns count what is shown, not what is
        // typed.
        row.erase(i + 1, 1);
        plain.erase(i + 1, 1);
        continue;
      }
      size_t j = i + 1;
      while (j < row.size() && is_tag_char(row[j])) ++j;
      if (j == i + 1) {
        d->error(file, tl.line,
                 fmt::format("'@' at column {} starts no field (write @@ for an @)",
                             static_cast<int>(i) + first_column));
        continue;
      }
      std::string tag = row.substr(i + 1, j - i - 1);
      while (j < row.size() && (row[j] == '.' || row[j] == '_')) ++j;
      out->markers.push_back(Marker{tag, static_cast<int>(i) + first_column,
                                    static_cast<int>(j - i), row_index, tl.line});
      // The loop's own step then lands on j, so a marker directly behind this one is found too.
      i = j - 1;
    }
    split_texts(plain, row_index, tl.line, first_column, rule_chars, &out->texts);
    ++row_index;
  }
  out->rows = row_index;
  return d->messages().size() == before;
}

// Words may come in any order. Once a source is taken, a second one goes to parse_attribute and
// fails as an unknown word.
bool parse_value_spec(const Property& legend, bool screen, ValueSpec* out, std::string* error) {
  *out = ValueSpec{};
  out->line = legend.line;
  std::vector<std::string> words = split_words(legend.value);
  bool have_source = false;
  for (const std::string& w : words) {
    if (!have_source && w.find('=') == std::string::npos && parse_source_word(w, out)) {
      have_source = true;
    } else if (!parse_attribute(w, screen, out, error)) {
      return false;
    }
  }
  if (!have_source) {
    *error = "a field needs its source: V<variable>, D<file>.<field> or C<file>.<field>";
    return false;
  }
  // A data field may leave its type at 0 for resolve_field_type; a variable has no dictionary
  // entry to take it from.
  if (out->source == 'V' && out->type == 0) {
    *error = "a program variable needs its type letter (D F I J L T Y)";
    return false;
  }
  return true;
}

bool resolve_field_type(const Dictionary& dict, ValueSpec* spec, std::string* error) {
  if (spec->source != 'D') return true;
  const FileDef* f = dict.file(spec->file);
  const FieldDef* fd = f ? f->field(spec->record_type, spec->number) : nullptr;
  // A missing file gives a null fd as well, so the test ends before f is used.
  if (fd == nullptr || f->is_index) {
    *error = fmt::format("file {} has no {} field {} in the dictionary", spec->file,
                         spec->record_type == 1 ? "control" : "data", spec->number);
    return false;
  }
  // Types outside these letters count as 'Y', a single byte: a B field of length 1 passes, one of
  // length 2 is refused.
  char dict_type = std::strchr("DFIJLT", fd->type) ? fd->type : 'Y';
  if (dict_type == 'Y' && fd->length != 1) {
    *error = fmt::format("field {} holds {} raw bytes, which no value item can show", spec->number,
                         fd->length);
    return false;
  }
  if (spec->type == 0) spec->type = dict_type;
  if (spec->type != dict_type) {
    *error = fmt::format("field {} is of type {} in the dictionary, not {}", spec->number,
                         static_cast<char>(dict_type), static_cast<char>(spec->type));
    return false;
  }
  return true;
}

// For a variable the module, file and record type bytes are left as the caller set them, and so is
// the rest of the module name when it has fewer than four characters.
void put_value_bytes(const ValueSpec& spec, int width, const std::string& module,
                     uint8_t item[36]) {
  put_be16(item + kItemVariableByte, spec.number);
  if (spec.source == 'D') {
    std::memcpy(item + kItemModuleByte, module.data(), std::min<size_t>(module.size(), 4));
    item[kItemFileNumberByte] = spec.file;
    item[kItemRecordTypeByte] = spec.record_type;
  }
  item[kItemSourceByte] = static_cast<uint8_t>(spec.source);
  item[kItemWidthByte] = static_cast<uint8_t>(width);
  item[kItemDataTypeByte] = static_cast<uint8_t>(spec.type);
  item[kItemFormatByte] =
      static_cast<uint8_t>(spec.decimals | (spec.no_sign ? kFormatNoSignColumn : 0));
  item[kItemRoundingByte] = static_cast<uint8_t>(spec.rounding);
}

}  // namespace qx::kit

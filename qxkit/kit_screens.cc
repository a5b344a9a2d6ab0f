/*
 * Turns the source of a program's screens into sorted layout items and packs the items of several
 * programs into the image of the screen map. ScreenParser makes text and line items as it reads
 * the pictures, but holds fields back by target screen, since a legend may send a field to a
 * screen whose section comes later. Value items, screen headers and the final sort follow in that
 * order, each step relying on what the one before it left in the shared item lists. Errors are
 * collected in the diagnostics while parsing goes on, so one run can report several. The image
 * builder relies on each program's block header being its first item.
 */
#include "qxkit/kit_screens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "base/byte_order.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_picture.h"
#include "qxkit/record_image.h"

namespace qx::kit {

bool ProgramInfo::opens_file(int f) const {
  return std::find(opens.begin(), opens.end(), f) != opens.end();
}

namespace {

// Rows and columns count from 0, so the last valid ones are 24 and 79.
constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// Twelve row and column pairs take bytes 9 to 32 of a repetition record.
constexpr int kPairsPerRecord = 12;

// Bytes that are not set here stay zero. The casts cut silently, so callers check their ranges
// first.
LayoutItem make_item(int screen, int type, int row, int column) {
  LayoutItem item{};
  item.bytes[kItemSetByte] = static_cast<uint8_t>(screen);
  item.bytes[kItemTypeByte] = static_cast<uint8_t>(type);
  item.bytes[kItemLineByte] = static_cast<uint8_t>(row);
  item.bytes[kItemColumnByte] = static_cast<uint8_t>(column);
  return item;
}

// The four key bytes are screen, type, row and column. memcmp compares them as unsigned bytes,
// which gives the order the map is sorted in within a program.
bool key_less(const LayoutItem& a, const LayoutItem& b) {
  return std::memcmp(a.bytes, b.bytes, 4) < 0;
}

// One field of a picture with its legend, placed on a screen.
struct Placed {
  // There is one Placed per marker, so a repeated tag gives several with the same spec. row is the
  // row on the screen, while marker.row counts from the top of the picture.
  Marker marker;
  ValueSpec spec;
  int row = 0;
};

class ScreenParser {
 public:
  ScreenParser(const SourceFile& src, const ProgramInfo& program, const Dictionary& dict,
               const std::string& module, ProgramScreens* out, Diagnostics* d)
      : src_(src), program_(program), dict_(dict), module_(module), out_(out), d_(d) {}

  // Headers come after the value items because value_items() may add screens that have no section
  // of their own. Any message added during the run makes the result false.
  bool run() {
    size_t before = d_->messages().size();
    for (const Section& s : src_.sections) section(s);
    for (auto& [screen, fields] : fields_) value_items(screen, fields);
    for (int screen : screens_) {
      LayoutItem header = make_item(screen, kItemSetHeader, 0, 0);
      auto area = areas_.find(screen);
      if (area != areas_.end()) std::memcpy(header.bytes + kScreenAreaByte, area->second.data(), 4);
      items_.push_back(header);
    }
    finish();
    return d_->messages().size() == before;
  }

 private:
  void error(int line, const std::string& m) { d_->error(src_.name, line, m); }

  void section(const Section& s) {
    int64_t n;
    // Screen 0 is not allowed because it is the key of the block header that finish() puts in
    // front.
    if (s.words[0] != "screen" || s.words.size() != 2 || !parse_number(s.words[1], 1, 254, &n)) {
      error(s.line, "expected [screen <number 1 to 254>]");
      return;
    }
    int screen = static_cast<int>(n);
    // A second section is dropped before its pictures are read, so its items do not also clash
    // with those of the first.
    if (!seen_sections_.insert_or_assign(screen, true).second) {
      error(s.line, fmt::format("screen {} is described twice", screen));
      return;
    }
    screens_.push_back(screen);
    for (const Property& p : s.properties) {
      if (p.key == "area")
        area(screen, p);
      else if (p.key.empty() || p.key[0] != '@')
        error(p.line, "unknown property " + p.key);
    }
    if (!s.rows.empty()) error(s.rows[0].line, "a screen holds properties and pictures, not rows");
    // Tags are collected over all pictures of the section, so the check for legend entries without
    // a field has to wait until the last block is read.
    std::set<std::string> used;
    for (const Block& b : s.blocks) picture(s, screen, b, &used);
    for (const Property& p : s.properties) {
      if (p.key.size() > 1 && p.key[0] == '@' && !used.count(p.key.substr(1))) {
        error(p.line, "legend entry " + p.key + " has no field in the picture");
      }
    }
  }

  void area(int screen, const Property& p) {
    std::vector<std::string> w = split_words(p.value);
    int64_t v[4];
    bool ok = w.size() == 4;
    // Even positions are rows (up to 24), odd ones columns (up to 79). The loop stops at the first
    // bad word, and the test below reads v only when all four are set. "2 0 10 79" is accepted,
    // and an area of a single cell is too.
    for (size_t i = 0; ok && i < 4; ++i) ok = parse_number(w[i], 0, i % 2 ? 79 : 24, &v[i]);
    if (!ok || v[2] < v[0] || v[3] < v[1]) {
      error(p.line, "area = top-row left-column bottom-row right-column");
      return;
    }
    areas_[screen] = {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                      static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3])};
  }

  void picture(const Section& s, int screen, const Block& b, std::set<std::string>* used) {
    int64_t first_row;
    std::vector<std::string> w = split_words(b.name);
    if (w.size() != 4 || w[0] != "picture" || w[1] != "at" || w[2] != "row" ||
        !parse_number(w[3], 0, kScreenRows - 1, &first_row)) {
      error(b.line, "a screen's block is \"picture at row <r>:\"");
      return;
    }
    Picture pic;
    if (!parse_picture(b, src_.name, 0, "~", &pic, d_)) return;
    // A picture of 5 rows may start at row 20 and end at row 24; at row 21 it is refused. Reading
    // goes on, so that errors in its fields are reported as well.
    if (first_row + pic.rows > kScreenRows) error(b.line, "the picture runs past row 24");
    for (const TextPiece& t : pic.texts) text_item(screen, static_cast<int>(first_row) + t.row, t);
    for (const Marker& m : pic.markers) {
      const Property* legend = s.find("@" + m.tag);
      if (legend == nullptr) {
        error(m.line, "field @" + m.tag + " has no legend entry (@" + m.tag + " = ...)");
        continue;
      }
      // The tag counts as used even if its legend turns out to be bad, which avoids a second
      // message about an entry without a field. Further places of the tag skip the same legend
      // error silently.
      bool first = used->insert(m.tag).second;
      Placed p{m, {}, static_cast<int>(first_row) + m.row};
      std::string why;
      if (!parse_value_spec(*legend, true, &p.spec, &why) ||
          !resolve_field_type(dict_, &p.spec, &why)) {
        if (first) error(legend->line, "@" + m.tag + ": " + why);
        continue;
      }
      if (p.spec.source == 'D' && !program_.opens_file(p.spec.file)) {
        if (first) {
          error(legend->line, fmt::format("@{}: program {} does not open file {}", m.tag,
                                          program_.number, p.spec.file));
        }
        continue;
      }
      // Without screen= in the legend the field belongs to the screen whose picture holds it. Its
      // row is taken from this picture in either case.
      int target = p.spec.screen > 0 ? p.spec.screen : screen;
      fields_[target].push_back(p);
    }
  }

  void text_item(int screen, int row, const TextPiece& t) {
    // Five characters at column 75 end at column 79 and fit; six do not.
    if (t.column + static_cast<int>(t.text.size()) > kScreenColumns) {
      error(t.line, "text runs past column 79");
      return;
    }
    // A rule is stored as a fill of one row, and its end column is inclusive: 20 characters from
    // column 10 end at column 29.
    if (t.rule) {
      LayoutItem line = make_item(screen, kItemFill, row, t.column);
      line.bytes[kItemEndRowByte] = static_cast<uint8_t>(row);
      line.bytes[kItemEndColumnByte] = static_cast<uint8_t>(t.column + t.text.size() - 1);
      line.bytes[kItemFillCharByte] = static_cast<uint8_t>(t.text[0]);
      add(line, t.line);
      return;
    }
    LayoutItem item = make_item(screen, kItemText, row, t.column);
    std::memcpy(item.bytes + kItemTextByte, t.text.data(), t.text.size());
    add(item, t.line);
  }

  // Handles the fields gathered for one screen from all sections. The pointers kept below point
  // into the vector, which must not change after the sort.
  void value_items(int screen, std::vector<Placed>& fields) {
    if (std::find(screens_.begin(), screens_.end(), screen) == screens_.end())
      screens_.push_back(screen);
    // Group the places of each tag, in picture order (row, then column).
    std::stable_sort(fields.begin(), fields.end(), [](const Placed& a, const Placed& b) {
      return a.row != b.row ? a.row < b.row : a.marker.column < b.marker.column;
    });
    std::map<std::string, std::vector<const Placed*>> places;
    std::vector<const Placed*> firsts;
    for (const Placed& p : fields) {
      auto& v = places[p.marker.tag];
      if (v.empty()) firsts.push_back(&p);
      v.push_back(&p);
    }
    for (const Placed* p : firsts) value_item(screen, *p);
    // One tag with two places is enough to make the whole screen repeated; repetition() then
    // demands the same number of places of every field.
    bool repeated = std::any_of(places.begin(), places.end(),
                                [](const auto& kv) { return kv.second.size() > 1; });
    if (repeated) repetition(screen, firsts, places);
  }

  void value_item(int screen, const Placed& p) {
    const ValueSpec& s = p.spec;
    // A width in the legend takes precedence over the width drawn in the picture.
    int width = s.width > 0 ? s.width : p.marker.width;
    if (p.marker.column + width > kScreenColumns) {
      error(p.marker.line, "@" + p.marker.tag + " runs past column 79");
      return;
    }
    LayoutItem item = make_item(screen, kItemValue, p.row, p.marker.column);
    put_value_bytes(s, width, module_, item.bytes);
    item.bytes[kItemPrintOptionByte] = s.upper ? 'H' : 'h';
    item.bytes[kItemEntryKindByte] = static_cast<uint8_t>(s.entry);
    item.bytes[kItemScreenOptionByte] = static_cast<uint8_t>(s.option);
    item.bytes[kItemAlignmentByte] = static_cast<uint8_t>(s.align);
    if (s.date_check != 0 && s.type != 'J') {
      error(s.line, "@" + p.marker.tag + ": date= belongs to a date field (J)");
      return;
    }
    bool checked = s.has_range || !s.list.empty();
    // A range or list claims this byte with 'Y' ahead of the letter of a date check; a field with
    // none of them gets 'N'.
    item.bytes[kItemCheckByte] = checked ? 'Y' : s.date_check != 0 ? s.date_check : 'N';
    add(item, p.marker.line);
    if (checked) validation(screen, p, width);
  }

  // The field's validation record. An empty list entry is the blank answer, which the
  // form entry checks as the field's width of blanks (a text entered padded).
  void validation(int screen, const Placed& p, int width) {
    // The record shares row and column with its value item; only the type keeps their keys apart.
    LayoutItem v = make_item(screen, kItemValidation, p.row, p.marker.column);
    if (p.spec.has_range) {
      std::memcpy(v.bytes + kItemLowBoundByte, p.spec.low.data(), p.spec.low.size());
      std::memcpy(v.bytes + kItemHighBoundByte, p.spec.high.data(), p.spec.high.size());
      v.bytes[kItemCheckKindByte] = 'R';
    } else {
      std::string entries;
      for (const std::string& e : p.spec.list) {
        // Each entry ends in a bar, which counts towards the 25 bytes. For a field of width 1, the
        // list A, B and blank becomes "A|B| |", which is 6 bytes with a count of 3.
        entries += (e.empty() ? std::string(static_cast<size_t>(width), ' ') : e) + "|";
      }
      if (entries.size() > 25) {
        error(p.spec.line, "the list does not fit its 25 bytes");
        return;
      }
      v.bytes[kItemListCountByte] = static_cast<uint8_t>(p.spec.list.size());
      std::memcpy(v.bytes + kItemListEntriesByte, entries.data(), entries.size());
      v.bytes[kItemCheckKindByte] = 'S';
    }
    add(v, p.spec.line);
  }

  // Every field of a repeated screen moves by the same offsets as the screen's first
  // value item, whose further places become the repetition record's positions.
  void repetition(int screen, const std::vector<const Placed*>& firsts,
                  std::map<std::string, std::vector<const Placed*>>& places) {
    // The first field in picture order leads. If it stands at rows 5, 6 and 7 of one column, a
    // field starting at row 5 of another column must also go on at rows 6 and 7; rows 6 and 8 are
    // an error.
    const Placed& first = *firsts.front();
    const std::vector<const Placed*>& lead = places[first.marker.tag];
    for (const Placed* f : firsts) {
      const std::vector<const Placed*>& v = places[f->marker.tag];
      bool same = v.size() == lead.size();
      for (size_t k = 0; same && k < v.size(); ++k) {
        same =
            v[k]->row - f->row == lead[k]->row - first.row &&
            v[k]->marker.column - f->marker.column == lead[k]->marker.column - first.marker.column;
      }
      if (!same) {
        error(f->marker.line,
              fmt::format("@{} must repeat at the places of @{} (screen {} repeats)", f->marker.tag,
                          first.marker.tag, screen));
        return;
      }
    }
    // add() stored a copy of the leading value item, so it is found again by its key. This is why
    // value_item() must have run before.
    for (LayoutItem& item : items_) {
      if (item.set() == screen && item.type() == kItemValue && item.row() == first.row &&
          item.column() == first.marker.column) {
        item.bytes[kRepeatedItemByte] = 1;
      }
    }
    // The first place is the value item itself and is not counted. With 30 places extra is 29,
    // which makes three records of 12, 12 and 5 pairs. Each stands one column further right, so
    // the keys differ and the records sort in sequence; only the first carries the count.
    size_t extra = lead.size() - 1;
    for (size_t r = 0; r * kPairsPerRecord < extra; ++r) {
      LayoutItem rec =
          make_item(screen, kItemRepetition, first.row, first.marker.column + static_cast<int>(r));
      if (r == 0) rec.bytes[kItemRepeatCountByte] = static_cast<uint8_t>(extra);
      for (size_t k = 0; k < kPairsPerRecord && r * kPairsPerRecord + k < extra; ++k) {
        const Placed* p = lead[1 + r * kPairsPerRecord + k];
        rec.bytes[9 + 2 * k] = static_cast<uint8_t>(p->row);
        rec.bytes[10 + 2 * k] = static_cast<uint8_t>(p->marker.column);
      }
      add(rec, first.marker.line);
    }
  }

  // items_ and lines_ run in parallel, so an item's index also finds its source line.
  void add(const LayoutItem& item, int line) {
    items_.push_back(item);
    lines_.push_back(line);
  }

  void finish() {
    while (lines_.size() < items_.size()) lines_.push_back(0);
    // Indexes are sorted instead of the items, so that each item keeps its line for the messages
    // below.
    std::vector<size_t> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key_less(items_[a], items_[b]); });
    LayoutItem block = make_item(0, kItemSetHeader, 0, 0);
    uint16_t slots = 0;
    out_->program = program_.number;
    out_->items.clear();
    out_->lines.clear();
    out_->source = src_.name;
    out_->items.push_back(block);
    out_->lines.push_back(0);
    for (size_t k = 0; k < order.size(); ++k) {
      const LayoutItem& item = items_[order[k]];
      // Equal keys are neighbours after the sort, so comparing with the predecessor finds every
      // clash. The type is part of the key: a text and a value at the same place pass.
      if (k > 0 && !key_less(items_[order[k - 1]], item)) {
        error(lines_[order[k]], fmt::format("two items of screen {} stand at row {}, column {}",
                                            item.set(), item.row(), item.column()));
      }
      if (item.type() == kItemValue && item.is_variable()) ++slots;
      uint8_t kind = item.bytes[kItemEntryKindByte];
      // Byte 23 of a repetition record is the row of its eighth pair. Rows end at 24, far below
      // the codes of these letters (73, 77 and 86), so valid positions do not trigger this.
      if (item.type() > kItemValue && (kind == 'I' || kind == 'M' || kind == 'V')) {
        error(lines_[order[k]], fmt::format("a record of type {} of screen {} has {} in byte 23, "
                                            "which form entry would take for a field",
                                            item.type(), item.set(), static_cast<char>(kind)));
      }
      out_->items.push_back(item);
      out_->lines.push_back(lines_[order[k]]);
    }
    // Written last because both numbers are known only now. The record count includes the block
    // header itself.
    put_be16(out_->items[0].bytes + 8, static_cast<uint16_t>(out_->items.size()));
    put_be16(out_->items[0].bytes + 10, slots);
  }

  const SourceFile& src_;
  const ProgramInfo& program_;
  const Dictionary& dict_;
  std::string module_;
  ProgramScreens* out_;
  Diagnostics* d_;
  // Holds each screen once: those with a section in source order, then those that only receive
  // fields from other screens.
  std::vector<int> screens_;
  std::map<int, bool> seen_sections_;
  std::map<int, std::array<uint8_t, 4>> areas_;
  // Keyed by the screen a field belongs to, which need not be the one whose picture shows it.
  std::map<int, std::vector<Placed>> fields_;
  std::vector<LayoutItem> items_;
  std::vector<int> lines_;
};

}  // namespace

// out is filled even when the result is false, so callers must look at the result before using the
// items.
bool parse_screens(const SourceFile& source, const ProgramInfo& program, const Dictionary& dict,
                   const std::string& module, ProgramScreens* out, Diagnostics* d) {
  return ScreenParser(source, program, dict, module, out, d).run();
}

// Program numbers must differ, as the table has one entry for each. Take programs 3 and 10 with 5
// and 7 items: last is 12 and the blocks start at records 1 and 6. Two table records follow, 13
// for programs 0 to 7 and 14 for 8 to 15, so entry 3 of record 13 is 1 and entry 2 of record 14 is
// 6. With record 0 that makes 15 records.
std::vector<uint8_t> screen_map_image(const std::vector<ProgramScreens>& programs) {
  std::vector<const ProgramScreens*> sorted;
  for (const ProgramScreens& p : programs) sorted.push_back(&p);
  std::sort(sorted.begin(), sorted.end(), [](const ProgramScreens* a, const ProgramScreens* b) {
    return a->program < b->program;
  });
  int32_t last = 0;
  for (const ProgramScreens* p : sorted) last += static_cast<int32_t>(p->items.size());
  // Without programs the highest number is taken as 0, which still gives one table record; it ends
  // up free.
  int highest = sorted.empty() ? 0 : sorted.back()->program;
  int32_t table_records = highest / 8 + 1;
  RecordImage image(kLayoutItemSize, last + 1 + table_records);
  int32_t n = 1;
  std::map<int, int32_t> headers;
  for (const ProgramScreens* p : sorted) {
    // n is still the record of the program's first item here, its block header.
    headers[p->program] = n;
    for (const LayoutItem& item : p->items)
      item_to_screen_record(item, p->program, image.record(n++));
  }
  int32_t in_use = last;
  for (int32_t t = 0; t < table_records; ++t) {
    uint8_t* rec = image.record(last + 1 + t);
    bool any = false;
    for (int e = 0; e < 8; ++e) {
      auto h = headers.find(t * 8 + e);
      if (h != headers.end()) any = true;
      put_be32(rec + 4 * e, h != headers.end() ? static_cast<uint32_t>(h->second) : 0);
    }
    // With programs 3 and 20 only, the middle one of three table records covers 8 to 15, names no
    // program and is freed. It stays in the file, because the position of a table record follows
    // from the program number.
    if (any)
      ++in_use;
    else
      image.free_record(last + 1 + t);
  }
  // The total counts record 0, while in_use does not: it is the sorted records plus the table
  // records that name a program.
  image.set_header(last + 1 + table_records, in_use, last + table_records, last);
  return image.take();
}

}  // namespace qx::kit

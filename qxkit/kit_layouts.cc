/*
 * Turns the sections of a layout source into Report blocks, and finished reports into the bytes of
 * a print layout file. LayoutParser walks the sections in source order: a layout opens a Building
 * and the sets after it add items to the newest one, so sorting by report number has to wait until
 * the last section is read. Then each Building is put into file order and gets its block header.
 * Mistakes go to Diagnostics and reading goes on, so one run can report several. layout_file_image
 * sorts only whole reports and takes their items as they lie.
 */
#include "qxkit/kit_layouts.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "base/byte_order.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_picture.h"
#include "qxkit/record_image.h"

namespace qx::kit {

namespace {

// The item starts as all zeros, and callers rely on that for the bytes they do not set.
LayoutItem make_item(int set, int type, int line, int column) {
  LayoutItem item{};
  item.bytes[kItemSetByte] = static_cast<uint8_t>(set);
  item.bytes[kItemTypeByte] = static_cast<uint8_t>(type);
  item.bytes[kItemLineByte] = static_cast<uint8_t>(line);
  item.bytes[kItemColumnByte] = static_cast<uint8_t>(column);
  return item;
}

// The order of the layout file: set, line, type, column.
int file_key_compare(const LayoutItem& a, const LayoutItem& b) {
  static const int kOrder[4] = {kItemSetByte, kItemLineByte, kItemTypeByte, kItemColumnByte};
  for (int k : kOrder) {
    if (a.bytes[k] != b.bytes[k]) return a.bytes[k] < b.bytes[k] ? -1 : 1;
  }
  // Item contents are not compared, so two texts with different words at one place are equal here;
  // finish() finds collisions that way.
  return 0;
}

// One [layout] while its sets are still being read. items and lines run in parallel: lines[i] is
// the source line to blame for items[i]. sets catches a number used twice in this layout; another
// layout may use it again.
struct Building {
  Report report;
  int line = 0;
  std::vector<LayoutItem> items;
  std::vector<int> lines;
  std::set<int> sets;
};

class LayoutParser {
 public:
  LayoutParser(const SourceFile& src, const ProgramInfo& program, const Dictionary& dict,
               const std::string& module, std::vector<Report>* out, Diagnostics* d)
      : src_(src), program_(program), dict_(dict), module_(module), out_(out), d_(d) {}

  bool run() {
    // Diagnostics may already hold messages from earlier work, so success means that this run
    // added none.
    size_t before = d_->messages().size();
    for (const Section& s : src_.sections) {
      if (s.words[0] == "layout")
        layout(s);
      else if (s.words[0] == "set")
        set(s);
      else
        error(s.line, "unknown section [" + s.words[0] + "] (expected layout or set)");
    }
    out_->clear();
    // Layouts may be written in any order. From here on the same index in reports_ and *out_ means
    // the same report, which the gap check needs for its source line.
    std::stable_sort(reports_.begin(), reports_.end(), [](const Building& a, const Building& b) {
      return a.report.number < b.report.number;
    });
    for (Building& b : reports_) finish(&b);
    // With reports 1, 3 and 4 the check stops at index 1, where 2 was expected, and names the line
    // of layout 3; the break spares 4 a second message.
    for (size_t i = 0; i < out_->size(); ++i) {
      if ((*out_)[i].number != i + 1) {
        error(reports_[i].line, fmt::format("report numbers of a program run 1, 2, 3 ... without a "
                                            "gap; expected {}",
                                            static_cast<int>(i + 1)));
        break;
      }
    }
    return d_->messages().size() == before;
  }

 private:
  void error(int line, const std::string& m) { d_->error(src_.name, line, m); }

  // A negative fallback marks the property as required. A value out of range yields the fallback
  // too, so a bad width comes back as -1 while the recorded error makes run() return false.
  int number_property(const Section& s, const char* key, int low, int high, int fallback) {
    const Property* p = s.find(key);
    if (p == nullptr) {
      if (fallback < 0) error(s.line, fmt::format("missing property {}", key));
      return fallback;
    }
    int64_t v;
    if (!parse_number(p->value, low, high, &v)) {
      error(p->line, fmt::format("{} must be a number from {} to {}", key, low, high));
      return fallback;
    }
    return static_cast<int>(v);
  }

  void layout(const Section& s) {
    int64_t n;
    if (s.words.size() != 2 || !parse_number(s.words[1], 1, 255, &n)) {
      error(s.line, "expected [layout <report number 1 to 255>]");
      return;
    }
    Building b;
    b.line = s.line;
    b.report.program = program_.number;
    b.report.number = static_cast<uint8_t>(n);
    if (const Property* p = s.find("name")) {
      std::string why;
      if (!decode_string(p->value, &b.report.name, &why)) error(p->line, why);
      if (b.report.name.empty() || b.report.name.size() >= kLayoutNameSize) {
        error(p->line, "the layout name takes 1 to 15 characters");
      }
    } else {
      error(s.line, "missing property name");
    }
    b.report.width = number_property(s, "width", 1, kMaxReportWidth, -1);
    b.report.page_length = number_property(s, "page_length", 1, 255, -1);
    b.report.foot_lines = number_property(s, "foot_lines", 0, 255, 0);
    // A page_length of -1 has already been reported; the second test avoids another message, since
    // even 0 foot lines would be >= -1.
    if (b.report.foot_lines >= b.report.page_length && b.report.page_length > 0) {
      error(s.line, "foot_lines must leave lines on the page");
    }
    for (const Building& other : reports_) {
      if (other.report.number == b.report.number) error(s.line, "report number used twice");
    }
    // A layout with mistakes in its properties is kept too, so that the sets after it attach to it
    // and not to the layout before.
    reports_.push_back(std::move(b));
  }

  void set(const Section& s) {
    int64_t n;
    if (s.words.size() != 2 || !parse_number(s.words[1], 1, 254, &n)) {
      error(s.line, "expected [set <number 1 to 254>]");
      return;
    }
    if (reports_.empty()) {
      error(s.line, "a [set] belongs to the [layout] before it");
      return;
    }
    Building& b = reports_.back();
    int set = static_cast<int>(n);
    if (!b.sets.insert(set).second) {
      error(s.line, fmt::format("set {} is described twice", set));
      return;
    }
    char kind = 'N';
    if (const Property* p = s.find("kind")) {
      if (p->value != "N" && p->value != "R")
        error(p->line, "kind must be N or R");
      else
        kind = p->value[0];
    }
    const Block* picture = nullptr;
    for (const Block& blk : s.blocks) {
      if (blk.name != "picture")
        error(blk.line, "a set's block is \"picture:\"");
      else if (picture != nullptr)
        error(blk.line, "a set has one picture");
      else
        picture = &blk;
    }
    if (!s.rows.empty()) error(s.rows[0].line, "a set holds properties and a picture, not rows");
    Picture pic;
    if (picture != nullptr && !parse_picture(*picture, src_.name, 1, "-=", &pic, d_)) return;
    // Left out, lines is the height of the picture, at least 1. For a picture of 3 rows, 5 is
    // stored as given and 2 is refused.
    int lines = number_property(s, "lines", 1, 255, std::max(pic.rows, 1));
    if (lines < pic.rows) error(s.line, "lines is shorter than the picture");
    LayoutItem header = make_item(set, kItemSetHeader, 0, 0);
    header.bytes[kItemSetKindByte] = static_cast<uint8_t>(kind);
    header.bytes[kItemLineCountByte] = static_cast<uint8_t>(lines);
    add(&b, header, s.line);
    if (kind == 'R') repetition(s, set, &b);
    for (const TextPiece& t : pic.texts) text_item(&b, set, t);
    values(s, set, pic, &b);
    // A set without items prints nothing at all; a picture of blank lines means blank
    // lines, so it gets one blank text.
    if (kind == 'N' && pic.texts.empty() && pic.markers.empty()) {
      LayoutItem blank = make_item(set, kItemText, 1, 1);
      blank.bytes[kItemTextByte] = ' ';
      add(&b, blank, s.line);
    }
    for (const Property& p : s.properties) {
      static const char* known[] = {"kind", "lines", "across", "offsets"};
      if ((p.key.empty() || p.key[0] != '@') &&
          std::none_of(std::begin(known), std::end(known),
                       [&](const char* k) { return p.key == k; })) {
        error(p.line, "unknown property " + p.key);
      }
    }
  }

  // Adds the one repetition record of a kind R set. The count takes byte 8 and the offsets one
  // byte each from 9 on, so the limit of 24 across ends at byte 32 of the 36-byte record. Offsets
  // left out are 0.
  void repetition(const Section& s, int set, Building* b) {
    int across = number_property(s, "across", 1, 24, 1);
    std::vector<int> offsets(static_cast<size_t>(across), 0);
    if (const Property* p = s.find("offsets")) {
      std::vector<std::string> w = split_words(p->value);
      if (static_cast<int>(w.size()) != across) {
        error(p->line, "offsets needs one column offset per repetition across");
      }
      // A wrong count is only reported above, so both bounds are needed to keep the loop inside
      // offsets.
      for (size_t i = 0; i < w.size() && i < offsets.size(); ++i) {
        int64_t v;
        if (!parse_number(w[i], 0, 242, &v))
          error(p->line, "offsets are numbers from 0 to 242");
        else
          offsets[i] = static_cast<int>(v);
      }
    }
    LayoutItem rep = make_item(set, kItemRepetition, 0, 0);
    rep.bytes[kItemRepeatCountByte] = static_cast<uint8_t>(across);
    for (int i = 0; i < across; ++i)
      rep.bytes[kItemRepeatOffsetsByte + i] = static_cast<uint8_t>(offsets[i]);
    add(b, rep, s.line);
  }

  void text_item(Building* b, int set, const TextPiece& t) {
    int line = t.row + 1;
    // Columns count from 1 and end is the last one covered: 10 characters from column 5 end at 14.
    // Rows count from 0, hence the + 1 for the line.
    int end = t.column + static_cast<int>(t.text.size()) - 1;
    if (end > b->report.width) {
      error(t.line, fmt::format("text runs past the report width ({})", b->report.width));
      return;
    }
    // A rule is stored as its two end columns and one character, so 80 dashes need one item and no
    // text.
    if (t.rule) {
      LayoutItem fill = make_item(set, kItemFill, line, t.column);
      fill.bytes[kItemEndColumnByte] = static_cast<uint8_t>(end);
      fill.bytes[kItemFillCharByte] = static_cast<uint8_t>(t.text[0]);
      add(b, fill, t.line);
      return;
    }
    LayoutItem item = make_item(set, kItemText, line, t.column);
    std::memcpy(item.bytes + kItemTextByte, t.text.data(), t.text.size());
    add(b, item, t.line);
  }

  void values(const Section& s, int set, const Picture& pic, Building* b) {
    std::set<std::string> used;
    std::set<int> variables;
    for (const Marker& m : pic.markers) {
      const Property* legend = s.find("@" + m.tag);
      if (legend == nullptr) {
        error(m.line, "field @" + m.tag + " has no legend entry (@" + m.tag + " = ...)");
        continue;
      }
      // The tag is noted before its legend is parsed, so a faulty legend entry is not also
      // reported below as having no field.
      if (!used.insert(m.tag).second) {
        error(m.line, "@" + m.tag + " stands twice in the set; give each place its own tag");
        continue;
      }
      ValueSpec spec;
      std::string why;
      if (!parse_value_spec(*legend, false, &spec, &why) ||
          !resolve_field_type(dict_, &spec, &why)) {
        error(legend->line, "@" + m.tag + ": " + why);
        continue;
      }
      if (spec.source == 'D' && !program_.opens_file(spec.file)) {
        error(legend->line, fmt::format("@{}: program {} does not open file {}", m.tag,
                                        program_.number, spec.file));
        continue;
      }
      // Numbers from 255 up count as one variable: 300 and 400 both become 255 and collide.
      // finish() caps them the same way when it counts slots.
      if (spec.source == 'V' && !variables.insert(std::min<int>(spec.number, 255)).second) {
        error(legend->line,
              fmt::format("variable {} stands twice in set {}; only the first would be "
                          "bound",
                          spec.number, set));
        continue;
      }
      // A width in the legend wins over the marker's. In a report 80 wide, a field at column 71
      // may be 10 wide, ending at 80.
      int width = spec.width > 0 ? spec.width : m.width;
      if (m.column + width - 1 > b->report.width) {
        error(m.line, fmt::format("@{} runs past the report width ({})", m.tag, b->report.width));
        continue;
      }
      LayoutItem item = make_item(set, kItemValue, m.row + 1, m.column);
      put_value_bytes(spec, width, module_, item.bytes);
      item.bytes[kItemPrintOptionByte] = static_cast<uint8_t>(spec.option);
      add(b, item, m.line);
    }
    for (const Property& p : s.properties) {
      if (p.key.size() > 1 && p.key[0] == '@' && !used.count(p.key.substr(1))) {
        error(p.line, "legend entry " + p.key + " has no field in the picture");
      }
    }
  }

  void add(Building* b, const LayoutItem& item, int line) {
    b->items.push_back(item);
    b->lines.push_back(line);
  }

  void finish(Building* b) {
    std::vector<size_t> order(b->items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      return file_key_compare(b->items[x], b->items[y]) < 0;
    });
    Report r = b->report;
    r.source = src_.name;
    // The block header goes in first as a blank and is filled at the end, when the counts are
    // known. The items behind it belong to sets from 1 up.
    r.items.push_back(make_item(0, kItemSetHeader, 0, 0));
    r.lines.push_back(b->line);
    std::set<std::pair<int, int>> slots;
    for (size_t k = 0; k < order.size(); ++k) {
      const LayoutItem& item = b->items[order[k]];
      // After the sort equal keys are neighbours, and the stable order puts the later one in the
      // source second, so that one is reported. A text and a value at one place differ in type and
      // pass.
      if (k > 0 && file_key_compare(b->items[order[k - 1]], item) == 0) {
        error(b->lines[order[k]], fmt::format("two items of set {} stand at line {}, column {}",
                                              item.set(), item.line(), item.column()));
      }
      if (item.type() == kItemValue && item.is_variable()) {
        slots.insert({item.set(), std::min<int>(item.variable_number(), 255)});
      }
      r.items.push_back(item);
      r.lines.push_back(b->lines[order[k]]);
    }
    // The pointer is taken after the last push_back, which could have moved the items.
    uint8_t* h = r.items[0].bytes;
    put_be16(h + 8, static_cast<uint16_t>(r.items.size()));
    put_be16(h + 10, static_cast<uint16_t>(slots.size()));
    h[13] = static_cast<uint8_t>(r.page_length);
    h[14] = static_cast<uint8_t>(r.width);
    put_c_text(h + 15, kLayoutNameSize, r.name);
    h[31] = static_cast<uint8_t>(r.foot_lines);
    out_->push_back(std::move(r));
  }

  const SourceFile& src_;
  const ProgramInfo& program_;
  const Dictionary& dict_;
  std::string module_;
  std::vector<Report>* out_;
  Diagnostics* d_;
  std::vector<Building> reports_;
};

}  // namespace

// *out is refilled even when the result is false, so look at the result before using the reports.
bool parse_layouts(const SourceFile& source, const ProgramInfo& program, const Dictionary& dict,
                   const std::string& module, std::vector<Report>* out, Diagnostics* d) {
  return LayoutParser(source, program, dict, module, out, d).run();
}

// Expects each report's items sorted and headed, as parse_layouts leaves them. Reports of several
// programs can be passed together in any order: only pointers are sorted, and the caller's vector
// stays as it is.
std::vector<uint8_t> layout_file_image(const std::vector<Report>& reports) {
  std::vector<const Report*> sorted;
  for (const Report& r : reports) sorted.push_back(&r);
  std::sort(sorted.begin(), sorted.end(), [](const Report* a, const Report* b) {
    return a->program != b->program ? a->program < b->program : a->number < b->number;
  });
  // Two reports of 10 and 7 items give last = 17 and an image of 18 records, as record 0 is the
  // file header.
  int32_t last = 0;
  for (const Report* r : sorted) last += static_cast<int32_t>(r->items.size());
  RecordImage image(kLayoutItemSize, last + 1);
  int32_t n = 1;
  for (const Report* r : sorted) {
    for (const LayoutItem& item : r->items) {
      item_to_print_record(item, r->program, r->number, image.record(n++));
    }
  }
  image.set_header(last + 1, last, last, last);
  return image.take();
}

}  // namespace qx::kit

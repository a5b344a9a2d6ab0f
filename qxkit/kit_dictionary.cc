/*
 * Turns the text of a module's data dictionary into the bytes of its dictionary file, its empty
 * data files and its empty indexes. The parser gathers sections into a map of file descriptions,
 * then a closing pass works out record lengths, key lengths, node counts and heights, checks them
 * and links indexes to their data files. The image functions trust those derived values, so they
 * are meant for a dictionary that parsed without errors. A file's own section has to come before
 * its field lists, while an index may come before the file it indexes.
 */
#include "qxkit/kit_dictionary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "base/byte_order.h"
#include "qxkit/file_resize.h"
#include "qxkit/kit_format.h"
#include "qxkit/record_image.h"

namespace qx::kit {

// Type 1 searches the control fields and any other value the data fields. The pointer leads into
// this object's own list, so it goes stale when that list changes or the object is moved or
// destroyed.
const FieldDef* FileDef::field(int rt, int field_number) const {
  for (const FieldDef& f : rt == 1 ? control : data) {
    if (f.number == field_number) return &f;
  }
  return nullptr;
}

// Fields lie back to back without padding, so the offset is the sum of the lengths before it:
// after fields of 4, 4 and 2 bytes the next one is at 10. An unknown number gives -1, which must
// not be used as an offset.
int FileDef::offset_of(int rt, int field_number) const {
  int offset = 0;
  for (const FieldDef& f : rt == 1 ? control : data) {
    if (f.number == field_number) return offset;
    offset += f.length;
  }
  return -1;
}

const FileDef* Dictionary::file(int file_number) const {
  for (const FileDef& f : files) {
    if (f.number == file_number) return &f;
  }
  return nullptr;
}

namespace {

// Fixed lengths of the type letters that have one; 0 for the others.
int fixed_length(char type) {
  switch (type) {
    case 'D':
      return 8;
    case 'F':
      return 4;
    case 'I':
      return 2;
    case 'J':
    case 'L':
      return 4;
    default:
      return 0;
  }
}

bool is_type_letter(char c) { return c >= 'A' && c <= 'Z'; }

// Problems are reported and parsing goes on, so that one run shows as many of them as it can; a
// step is given up where its input is unusable.
class DictionaryParser {
 public:
  DictionaryParser(const SourceFile& src, Dictionary* out, Diagnostics* d)
      : src_(src), out_(out), d_(d) {}

  // Success means that this run added no message, so messages already in the list from other
  // sources do not count. The closing pass runs even after faulty sections.
  bool run() {
    size_t before = d_->messages().size();
    for (const Section& s : src_.sections) section(s);
    finish();
    return d_->messages().size() == before;
  }

 private:
  void error(int line, const std::string& m) { d_->error(src_.name, line, m); }

  // Reads the first word unchecked, so a section must come with at least one word.
  void section(const Section& s) {
    const std::string& kind = s.words[0];
    if (kind == "work") {
      work(s);
    } else if (kind == "file" || kind == "index") {
      file(s, kind == "index");
    } else if (kind == "control" || kind == "data") {
      fields(s, kind == "control" ? 1 : 2);
    } else {
      error(s.line, "unknown section [" + kind + "] (expected file, index, control, data, work)");
    }
  }

  // Word 0 is the section's kind, so i = 1 is the number in a heading such as [data 3]. The text
  // in what completes the error message.
  bool number_word(const Section& s, size_t i, int64_t low, int64_t high, int64_t* v,
                   const char* what) {
    if (s.words.size() <= i || !parse_number(s.words[i], low, high, v)) {
      error(s.line, fmt::format("[{}] needs {}", s.words[0], what));
      return false;
    }
    return true;
  }

  // False means absent or malformed, and callers then leave their field at its default. An absent
  // optional property is silent, which lets the closing pass take a 0 as a value to work out.
  bool number_property(const Section& s, const char* key, int64_t low, int64_t high, int64_t* v,
                       bool required) {
    const Property* p = s.find(key);
    if (p == nullptr) {
      if (required) error(s.line, fmt::format("missing property {}", key));
      return false;
    }
    if (!parse_number(p->value, low, high, v)) {
      error(p->line, fmt::format("{} must be a number from {} to {}", key, static_cast<long>(low),
                                 static_cast<long>(high)));
      return false;
    }
    return true;
  }

  void work(const Section& s) {
    int64_t v;
    if (number_property(s, "path", 1, 255, &v, true)) {
      out_->work_path = static_cast<uint8_t>(v);
      out_->work_at = src_.place(s.line);
      have_work_ = true;
    }
  }

  // A bad or repeated number drops the section and keeps the earlier description. Faulty
  // properties are reported but the file is still stored, so its field sections do not bring up a
  // second error about a file not described.
  void file(const Section& s, bool index) {
    int64_t n;
    if (!number_word(s, 1, 1, 99, &n, "a file number from 1 to 99")) return;
    if (files_.count(static_cast<int>(n))) {
      error(s.line, fmt::format("file {} is described twice", static_cast<int>(n)));
      return;
    }
    FileDef f;
    f.number = static_cast<uint8_t>(n);
    // The words after the number form the name, joined by single spaces: [file 3 Open Orders]
    // gives "Open Orders".
    for (size_t i = 2; i < s.words.size(); ++i) f.name += (i > 2 ? " " : "") + s.words[i];
    f.at = src_.place(s.line);
    f.is_index = index;
    f.kind = index ? kIndexKind : 'M';
    int64_t v;
    if (number_property(s, "path", 1, 255, &v, true)) f.path = static_cast<uint8_t>(v);
    // An explicit kind also replaces the default letter of an index.
    if (const Property* p = s.find("kind")) {
      if (p->value.size() != 1)
        error(p->line, "kind must be one letter");
      else
        f.kind = p->value[0];
    }
    // The lower limit of 16 leaves room for the file header in record 0. Without this property the
    // length stays 0 and is worked out from the fields or the node size.
    if (number_property(s, "length", 16, 65535, &v, false))
      f.record_length = static_cast<uint16_t>(v);
    if (index) {
      index_properties(s, &f);
    } else if (number_property(s, "capacity", 1, kLargestCapacity, &v, true)) {
      f.capacity = static_cast<int32_t>(v);
    }
    // Catches misspelt keys, which would otherwise leave a value at its default without notice.
    for (const Property& p : s.properties) {
      static const char* known[] = {"path", "kind",          "length", "capacity",   "of",
                                    "key",  "node_capacity", "nodes",  "max_height", "key_kind"};
      if (std::none_of(std::begin(known), std::end(known),
                       [&](const char* k) { return p.key == k; })) {
        error(p.line, "unknown property " + p.key);
      }
    }
    files_[f.number] = std::move(f);
  }

  void index_properties(const Section& s, FileDef* f) {
    int64_t v;
    if (number_property(s, "of", 1, 99, &v, true)) f->indexed_file = static_cast<uint8_t>(v);
    if (const Property* p = s.find("key")) {
      // The order of the numbers is kept and becomes the order of the fields inside the key.
      // Whether they exist is checked at the end, since the data file may not have been read yet.
      for (const std::string& w : split_words(p->value)) {
        int64_t field;
        if (!parse_number(w, 1, 32767, &field)) {
          error(p->line, "key must list field numbers");
          return;
        }
        f->key_fields.push_back(static_cast<uint16_t>(field));
      }
    }
    if (f->key_fields.empty()) error(s.line, "an index needs key = its key fields");
    // An even capacity makes the half used for the node count and the height exact. An odd one is
    // reported but still stored, so the later checks can go on.
    if (number_property(s, "node_capacity", 2, 254, &v, true)) {
      if (v % 2 != 0) error(s.find("node_capacity")->line, "node_capacity must be even");
      f->node_capacity = static_cast<uint16_t>(v);
    }
    // The capacity of an index counts nodes; 0 means that it is worked out from the data file's
    // capacity.
    if (number_property(s, "nodes", 1, kLargestCapacity, &v, false))
      f->capacity = static_cast<int32_t>(v);
    if (number_property(s, "max_height", 1, 64, &v, false))
      f->max_height = static_cast<uint16_t>(v);
    if (const Property* p = s.find("key_kind")) {
      if (p->value != "S" && p->value != "P")
        error(p->line, "key_kind must be S or P");
      else
        f->key_kind = p->value[0];
    }
  }

  void fields(const Section& s, int rt) {
    int64_t n;
    if (!number_word(s, 1, 1, 99, &n, "the number of a file described before")) return;
    // The file is looked up at once, so its own section must come earlier in the text.
    auto it = files_.find(static_cast<int>(n));
    if (it == files_.end()) {
      error(s.line,
            fmt::format("file {} has no [file] section before this one", static_cast<int>(n)));
      return;
    }
    FileDef& f = it->second;
    if (f.is_index) {
      error(s.line, "an index takes its fields from its key; it has no field lists");
      return;
    }
    std::vector<FieldDef>& list = rt == 1 ? f.control : f.data;
    // A filled list is the sign of an earlier section for the same record type.
    if (!list.empty()) {
      error(s.line, fmt::format("the {} fields of file {} are listed twice", s.words[0],
                                static_cast<int>(n)));
      return;
    }
    for (const TextLine& row : s.rows) field_row(row, rt, &f, &list);
    if (!s.properties.empty()) error(s.properties[0].line, "field lists take rows, not properties");
  }

  // "number type length role name [initial]"
  void field_row(const TextLine& row, int rt, FileDef* f, std::vector<FieldDef>* list) {
    std::vector<std::string> w = split_words(row.text);
    if (w.size() < 5) {
      error(row.line, "a field row is: number type length role name [initial value]");
      return;
    }
    FieldDef fd;
    fd.at = src_.place(row.line);
    int64_t v;
    if (!parse_number(w[0], 1, 32767, &v)) {
      error(row.line, "field number must be 1 to 32767");
      return;
    }
    fd.number = static_cast<uint16_t>(v);
    if (w[1].size() != 1 || !is_type_letter(w[1][0])) {
      error(row.line, "type must be one capital letter (D F I J L T, or another for raw bytes)");
      return;
    }
    fd.type = w[1][0];
    if (!parse_number(w[2], 1, 255, &v)) {
      error(row.line, "length must be 1 to 255");
      return;
    }
    fd.length = static_cast<uint8_t>(v);
    int fixed = fixed_length(fd.type);
    if (fixed != 0 && fd.length != fixed) {
      error(row.line,
            fmt::format("a field of type {} has length {}", static_cast<char>(fd.type), fixed));
      return;
    }
    if (w[3] == "-")
      fd.role = ' ';
    else if (w[3] == "S" || w[3] == "P")
      fd.role = w[3][0];
    else {
      error(row.line, "key role must be S, P or -");
      return;
    }
    fd.name = w[4];
    if (w.size() > 6) error(row.line, "too many words in a field row");
    if (w.size() == 6) {
      if (rt != 1) error(row.line, "only control fields take an initial value");
      fd.initial = w[5];
      if (fd.type != 'T' && !valid_number(fd.initial)) {
        error(row.line, "the initial value of a number field must be a number");
      }
    }
    // Numbers must be unique across both record types of a file, so both lists are searched. The
    // new field joins its list after these loops and so is not compared with itself.
    for (const FieldDef& other : f->control) {
      if (other.number == fd.number)
        error(row.line, fmt::format("field {} is listed twice", fd.number));
    }
    for (const FieldDef& other : f->data) {
      if (other.number == fd.number)
        error(row.line, fmt::format("field {} is listed twice", fd.number));
    }
    list->push_back(std::move(fd));
  }

  // The whole word must be consumed: "1e3" passes, "12x" fails, and an empty word fails because
  // nothing was converted.
  static bool valid_number(const std::string& s) {
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0';
  }

  static int total_length(const std::vector<FieldDef>& list) {
    int n = 0;
    for (const FieldDef& f : list) n += f.length;
    return n;
  }

  // The steps depend on their order: lengths and checks first, then key slots, then the copy to
  // the output, which must come last to carry the slots along. Index checks use the data file's
  // fields and capacity as they were read, so it does not matter which of the two has the lower
  // number.
  void finish() {
    if (!have_work_) error(1, "the dictionary needs a [work] section naming the work directory");
    for (auto& [number, f] : files_) {
      if (f.is_index)
        finish_index(&f);
      else
        finish_data_file(&f);
    }
    // The map runs in ascending order, so a data file's slots are filled by rising index number.
    // Indexes without a valid data file were reported before and are passed over.
    for (auto& [number, f] : files_) {
      auto data_it = files_.find(f.indexed_file);
      if (!f.is_index || data_it == files_.end() || data_it->second.is_index) continue;
      FileDef& data = data_it->second;
      // The description record has room for seven slots of two bytes.
      if (data.keys.size() == 7)
        error(f.at.line, "a file can have at most 7 indexes");
      else
        data.keys.push_back(KeySlot{f.number, f.key_kind});
    }
    for (auto& [number, f] : files_) out_->files.push_back(f);
  }

  void finish_data_file(FileDef* f) {
    if (f->data.empty())
      error(f->at.line, fmt::format("file {} has no [data {}] fields", f->number, f->number));
    if (!f->control.empty()) check_header_fields(*f);
    // Control and data records share one record length, so the longer list decides: 40 and 120
    // bytes give 120. Two short lists still give 16, the size of the file header.
    int need = std::max({16, total_length(f->control), total_length(f->data)});
    if (need > 65535) {
      error(f->at.line, fmt::format("the fields take {} bytes, more than a record can hold",
                                    static_cast<long>(need)));
      return;
    }
    // A given length may exceed the need, which leaves spare bytes at the end of the record; a
    // shorter one is an error.
    if (f->record_length == 0)
      f->record_length = static_cast<uint16_t>(need);
    else if (f->record_length < need) {
      error(f->at.line, fmt::format("length {} is shorter than the fields ({} bytes)",
                                    static_cast<long>(f->record_length), static_cast<long>(need)));
    }
    if (f->control.size() + f->data.size() > 32767) error(f->at.line, "too many fields");
    check_file_size(*f, "records");
  }

  // Record numbers are 32-bit, and every record ends below the byte whose lock stands
  // for a share mode.
  void check_file_size(const FileDef& f, const char* what) {
    const int64_t largest = largest_capacity(f.record_length);
    if (f.capacity > largest) {
      error(f.at.line, fmt::format("file {}: a capacity of {} is more than a file of {} {} of {} "
                                   "bytes can hold",
                                   f.number, f.capacity, largest, what, f.record_length));
    }
  }

  // Record type 1 overlays record 0, whose first 16 bytes are the file header.
  void check_header_fields(const FileDef& f) {
    bool ok = f.control.size() >= 4;
    for (size_t i = 0; ok && i < 4; ++i) {
      const FieldDef& h = f.control[i];
      ok = (h.type == 'L' || h.type == 'J') && h.initial.empty();
    }
    if (!ok) {
      error(f.control.empty() ? f.at.line : f.control[0].at.line,
            "the control record starts with the file header: four L fields of 4 bytes "
            "(next free, in use, capacity, high water) without initial values");
    }
  }

  // Derives the key length, the node size, the node count and the greatest height in that order,
  // each step using the ones before. It returns early where a later figure would rest on a bad
  // one.
  void finish_index(FileDef* f) {
    auto it = files_.find(f->indexed_file);
    if (it == files_.end() || it->second.is_index) {
      error(f->at.line, fmt::format("index {}: file {} is not a data file of the dictionary",
                                    f->number, f->indexed_file));
      return;
    }
    const FileDef& data = it->second;
    // A key ends up as its fields plus 4 bytes for the record number: fields of 8 and 6 bytes give
    // 18.
    int k = 4;
    for (uint16_t n : f->key_fields) {
      const FieldDef* kf = data.field(2, n);
      if (kf == nullptr) {
        error(f->at.line, fmt::format("index {}: field {} is not a data field of file {}",
                                      f->number, n, data.number));
        return;
      }
      // The key fields become the index's record-type-1 list. Their role is cleared so that they
      // add nothing to the shadow size in the index's description record.
      FieldDef copy = *kf;
      copy.role = ' ';
      f->control.push_back(copy);
      k += kf->length;
    }
    f->key_length = static_cast<uint16_t>(k);
    if (f->node_capacity < 2) return;  // reported with the node_capacity property
    // A node takes 6 bytes plus, for each key, the key and 4 bytes more: 20 keys of 18 bytes give
    // 6 + 20 * 22 = 446.
    int node = 6 + f->node_capacity * (k + 4);
    // Record 0 of the index has the size of a node and must hold the 32-byte index header. Two
    // keys of 5 bytes need just 24 bytes, so the node grows to 32.
    node = std::max(node, kIndexHeaderSize);
    if (node > 65535) {
      error(f->at.line, fmt::format("index {}: a node of {} bytes is too large", f->number,
                                    static_cast<long>(node)));
      return;
    }
    if (f->record_length == 0)
      f->record_length = static_cast<uint16_t>(node);
    else if (f->record_length < node) {
      error(f->at.line,
            fmt::format("length {} is shorter than a node ({} bytes)", f->record_length, node));
    }
    int half = f->node_capacity / 2;
    // A data file whose capacity was refused still has 0 here; it counts as one record.
    int64_t keys = std::max<int64_t>(data.capacity, 1);
    // Every node but the root holds at least C/2 keys: nodes <= (n - 1) / (C/2) + 1.
    int64_t nodes_needed = (keys - 1) / std::max(half, 1) + 2;
    // Compared in 64 bits, before the count is narrowed to the 32-bit capacity below.
    if (nodes_needed > largest_capacity(f->record_length)) {
      error(f->at.line, fmt::format("index {} would need {} nodes for {} records, more than a "
                                    "file of nodes of {} bytes can hold",
                                    f->number, nodes_needed, keys, f->record_length));
      return;
    }
    if (f->capacity == 0)
      f->capacity = static_cast<int32_t>(nodes_needed);
    else if (f->capacity < nodes_needed) {
      error(f->at.line, fmt::format("index {} needs at least {} nodes for {} records", f->number,
                                    static_cast<long>(nodes_needed), static_cast<long>(keys)));
    }
    // One level is added to the bound as a reserve. For 1000 records and a half of 10, the bound
    // with 11 children is 3 and the result 4. A height given in the text is kept as it is.
    if (f->max_height == 0) f->max_height = static_cast<uint16_t>(height_bound(keys, half + 1) + 1);
    check_file_size(*f, "nodes");
  }

  // The greatest height of a B-tree holding n keys whose nodes have at least t children.
  // REQUIRES: t >= 2.
  static int height_bound(int64_t n, int t) {
    int h = 1;
    double least = 2;  // 2 t^(h) - 1 keys are needed for height h + 1
    while (least * t - 1 <= static_cast<double>(n)) {
      least *= t;
      ++h;
    }
    return h;
  }

  // Held by reference, so the source must outlive the parser.
  const SourceFile& src_;
  Dictionary* out_;
  Diagnostics* d_;
  // Keyed by file number, which gives the ascending order that the dictionary file needs.
  // Insertions into a map do not move its elements.
  std::map<int, FileDef> files_;
  bool have_work_ = false;
};

// Writes one 6-byte entry with the number big-endian; the last byte is spare.
void put_field_entry(uint8_t* e, const FieldDef& f) {
  put_be16(e, f.number);
  e[2] = static_cast<uint8_t>(f.role);
  e[3] = static_cast<uint8_t>(f.type);
  e[4] = f.length;
  e[5] = 0;
}

// Appends the list records of one record type (none for an empty list).
void add_field_lists(const FileDef& f, int rt, std::vector<std::vector<uint8_t>>* records) {
  const std::vector<FieldDef>& list = rt == 1 ? f.control : f.data;
  // A list of 50 fields becomes three records with sequence bytes 0, 1 and 2, holding 23, 23 and 4
  // entries.
  for (size_t start = 0, seq = 0; start < list.size(); start += kFieldsPerListRecord, ++seq) {
    std::vector<uint8_t> r(kDictionaryRecordSize, 0);
    r[0] = f.number;
    r[1] = static_cast<uint8_t>(rt);
    r[2] = static_cast<uint8_t>(seq);
    size_t n = std::min<size_t>(kFieldsPerListRecord, list.size() - start);
    for (size_t i = 0; i < n; ++i) put_field_entry(&r[4 + 6 * i], list[start + i]);
    // The count is that of this record, not of the whole list.
    put_be16(&r[146], static_cast<uint16_t>(n));
    records->push_back(std::move(r));
  }
}

// Starts from zeroed bytes, so key slots without an index stay 0, as do the bytes not set here.
std::vector<uint8_t> description_record(const FileDef& f) {
  std::vector<uint8_t> r(kDictionaryRecordSize, 0);
  r[0] = f.number;
  put_be16(&r[2], f.record_length);
  put_c_text(&r[4], 16, f.name);
  // Counts both record types together; for an index this is the number of its key fields.
  put_be16(&r[20], static_cast<uint16_t>(f.control.size() + f.data.size()));
  // The shadow area has room for the fields with a key role, from both lists: key fields of 8 and
  // 6 bytes give 14.
  int shadow = 0;
  for (const FieldDef& fd : f.data) {
    if (fd.role == 'P' || fd.role == 'S') shadow += fd.length;
  }
  for (const FieldDef& fd : f.control) {
    if (fd.role == 'P' || fd.role == 'S') shadow += fd.length;
  }
  put_be16(&r[24], static_cast<uint16_t>(shadow));
  r[28] = f.path;
  r[31] = static_cast<uint8_t>(f.kind);
  for (size_t i = 0; i < f.keys.size() && i < 7; ++i) {
    r[34 + 2 * i] = f.keys[i].index_file;
    r[35 + 2 * i] = static_cast<uint8_t>(f.keys[i].kind);
  }
  return r;
}

// Stores a control field's initial value in its file form.
void put_initial(uint8_t* p, const FieldDef& f) {
  if (f.type == 'T') {
    std::string text;
    std::string err;
    // Text that cannot be decoded is stored as it was written.
    if (!decode_string(f.initial, &text, &err)) text = f.initial;
    put_padded_text(p, f.length, text);
    return;
  }
  // A number without an initial value is stored as zero.
  double v = f.initial.empty() ? 0.0 : std::strtod(f.initial.c_str(), nullptr);
  switch (f.type) {
    case 'D':
      // Doubles are stored little-endian, unlike the other number types here, which are
      // big-endian.
      put_le_double(p, v);
      break;
    case 'F':
      // Type F is a fixed-point number with four decimals, rounded to the nearest: 1.25 is stored
      // as 12500.
      put_be32(p, static_cast<uint32_t>(static_cast<int32_t>(std::llround(v * 10000.0))));
      break;
    case 'I':
      // The fraction is cut off rather than rounded, here and for J and L: 2.9 becomes 2.
      put_be16(p, static_cast<uint16_t>(static_cast<int16_t>(v)));
      break;
    case 'J':
    case 'L':
      put_be32(p, static_cast<uint32_t>(static_cast<int32_t>(v)));
      break;
    default:
      // Of the raw-byte types, a one-byte field takes the value; longer ones are left as they are
      // in the record.
      if (f.length == 1) p[0] = static_cast<uint8_t>(static_cast<int>(v));
      break;
  }
}

}  // namespace

// Clears the output first. On failure it can still hold a partly worked-out dictionary, so use it
// only when the result is true.
bool parse_dictionary(const SourceFile& source, Dictionary* out, Diagnostics* d) {
  *out = Dictionary{};
  return DictionaryParser(source, out, d).run();
}

// Relies on ascending file numbers. For each file the description, the control list and the data
// list follow in that order, which gives the required sorting without a sort; the work record,
// with file byte 255, closes it.
std::vector<uint8_t> dictionary_image(const Dictionary& dict) {
  std::vector<std::vector<uint8_t>> records;
  for (const FileDef& f : dict.files) {
    records.push_back(description_record(f));
    add_field_lists(f, 1, &records);
    if (!f.is_index) add_field_lists(f, 2, &records);
  }
  std::vector<uint8_t> work(kDictionaryRecordSize, 0);
  work[0] = kWorkRecordFile;
  work[28] = dict.work_path;
  records.push_back(std::move(work));
  int32_t last = static_cast<int32_t>(records.size());
  // Record 0 is the header, so the image has one record more than the list. A data file with two
  // short field lists gives three records, the work record makes four, and the image has five.
  RecordImage image(kDictionaryRecordSize, last + 1);
  for (int32_t i = 0; i < last; ++i)
    std::memcpy(image.record(i + 1), records[i].data(), kDictionaryRecordSize);
  image.set_header(last + 1, last, last, last);
  return image.take();
}

namespace {

// The control fields are laid out in list order, at the same offsets that offset_of gives.
std::vector<uint8_t> data_file_record_0(const FileDef& file) {
  RecordImage image(file.record_length, 1);
  int offset = 0;
  for (const FieldDef& f : file.control) {
    put_initial(image.record(0) + offset, f);
    offset += f.length;
  }
  // Must follow the initial values, because the first four control fields share these bytes and
  // were just written as zeros. Record 1 is the next free one and none is in use.
  image.set_header(1, 0, file.capacity, 0);
  return image.take();
}

// Stores the key length, node capacity and greatest height worked out by the parser, so the index
// file carries its own layout.
std::vector<uint8_t> index_file_record_0(const FileDef& file) {
  RecordImage image(file.record_length, 1);
  uint8_t* h = image.record(0);
  put_be32(h + 0, 1);  // next-free hint
  put_be32(h + 4, 0);  // nodes in use
  put_be32(h + 8, static_cast<uint32_t>(file.capacity));
  // An empty index has no root node; root 0 cannot be mistaken for a node, since nodes are
  // numbered from 1.
  put_be32(h + 16, 0);  // root: none
  put_be16(h + 20, 0);  // height: empty
  put_be16(h + 22, file.key_length);
  put_be16(h + 24, file.node_capacity);
  put_be16(h + 26, file.max_height);
  h[28] = 'N';  // not damaged
  return image.take();
}

// Record 0 followed by the free records 1 to the capacity.
std::vector<uint8_t> with_free_records(std::vector<uint8_t> record_0, const FileDef& file) {
  record_0.resize(static_cast<size_t>(file.capacity + 1) * file.record_length, kFreeByte);
  return record_0;
}

}  // namespace

// Builds the whole file in memory; for large capacities, take record 0 alone and write the free
// records separately.
std::vector<uint8_t> data_file_image(const FileDef& file) {
  return with_free_records(data_file_record_0(file), file);
}

std::vector<uint8_t> index_file_image(const FileDef& file) {
  return with_free_records(index_file_record_0(file), file);
}

// Gives the same bytes as the first record of the matching full image, since both use the same
// builders.
std::vector<uint8_t> empty_file_record_0(const FileDef& file) {
  return file.is_index ? index_file_record_0(file) : data_file_record_0(file);
}

}  // namespace qx::kit

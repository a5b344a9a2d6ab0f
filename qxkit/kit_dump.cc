/*
 * Turns the bytes of one data file into a plain text listing for people. A Dumper is built for
 * each call; run() takes the kind from the options or works it out from the file name, and one
 * format method then appends lines to out_, which run() returns. The table methods count the whole
 * records present and bound their loops by that count, so a short file gives a TRUNCATED note and
 * a partial listing. Data and index files first need a dictionary, read from a second file, to
 * learn record length and field positions. Unknown names and kinds end in a hex dump.
 */
#include "qxkit/kit_dump.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "base/byte_order.h"
#include "data/field_access.h"
#include "data/layout_item.h"
#include "platform/platform.h"
#include "qxkit/kit_dump_journal.h"
#include "qxkit/kit_format.h"
#include "qxkit/record_image.h"
#include "services/station_record.h"

namespace qx::kit {

// Shown to the user when a kind is not recognised, so it has to stay in step with the comparisons
// in Dumper::run().
const char* const kDumpKinds =
    "config, applications, paths, messages, help, screens, layouts, dictionary, company, data, "
    "index, journal";

namespace {

using Bytes = std::vector<uint8_t>;

// Text of a byte string for people (printable_text); stops at a zero byte unless `all`.
std::string shown(const uint8_t* p, size_t n, bool all = false) {
  // With `all` the zero search is skipped and the full n bytes are converted, which index keys
  // need because a zero can be part of a key. For the bytes "AB", 0, "C" the default gives AB,
  // while `all` passes all four bytes on.
  const void* zero = all ? nullptr : std::memchr(p, 0, n);
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : n;
  return printable_text(std::string(reinterpret_cast<const char*>(p), length));
}

std::string quoted(const uint8_t* p, size_t n) { return "\"" + shown(p, n) + "\""; }

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
  // Upper case lets the name tests in kind_from_name() match in any letter case. The cast to
  // unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return b;
}

// Keeps the trailing slash and gives an empty string for a bare name, so a file name can be
// appended directly in both cases.
std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Leaves *out untouched when the read fails; the error text is whatever read_whole_file supplies.
bool read_bytes(const std::string& path, Bytes* out, std::string* error) {
  std::string text;
  if (!read_whole_file(path, &text, error)) return false;
  out->assign(text.begin(), text.end());
  return true;
}

// The four big-endian 32-bit words at the start of record 0. The meaning of `last` varies by
// format, which is why header_text() takes a label for it.
struct Header {
  int32_t next_free, in_use, capacity, last;
};

// Below 16 bytes it returns zeros instead of reading past the end. A zero `last` makes the loops
// that run up to h.last do nothing.
Header header_of(const Bytes& b) {
  Header h{0, 0, 0, 0};
  if (b.size() >= 16) {
    h.next_free = get_be32s(&b[0]);
    h.in_use = get_be32s(&b[4]);
    h.capacity = get_be32s(&b[8]);
    h.last = get_be32s(&b[12]);
  }
  return h;
}

// Holds references to the caller's bytes and options, so it must not outlive them; both entry
// points use it as a temporary within one expression. Format methods share out_ as their output
// and b_ as their input, and run() is meant to be called once because out_ is not cleared.
class Dumper {
 public:
  Dumper(const std::string& path, const Bytes& bytes, const DumpOptions& o)
      : path_(path), shown_path_(printable_text(path)), name_(base_name(path)), b_(bytes), o_(o) {}

  std::string run() {
    // An explicit kind wins over the file name. The name never yields "index": such files come out
    // as "data", and data_or_index() decides from the dictionary.
    std::string kind = o_.kind.empty() ? kind_from_name() : o_.kind;
    if (kind == "config")
      config();
    else if (kind == "applications")
      applications();
    else if (kind == "paths")
      paths();
    else if (kind == "messages")
      messages();
    else if (kind == "help")
      help();
    else if (kind == "screens")
      screens();
    else if (kind == "layouts")
      layouts();
    else if (kind == "dictionary")
      dictionary();
    else if (kind == "company")
      company();
    else if (kind == "data" || kind == "index")
      data_or_index(kind == "index");
    else if (kind == "journal")
      out_ += dump_journal(shown_path_, b_);
    else
      foreign(kind);
    return out_;
  }

 private:
  void line(const std::string& s) { out_ += s + "\n"; }

  // True when n decimal digits start at `at`. It is false for a string that is too short, so a
  // true result also tells the caller that those positions can be indexed.
  static bool digits(const std::string& s, size_t at, size_t n) {
    if (s.size() < at + n) return false;
    for (size_t i = at; i < at + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
  }

  // Recognises four fixed names first, then 12-character names by their last eight characters,
  // then names with two digits at positions 4-5. An empty result sends run() to foreign().
  std::string kind_from_name() const {
    const std::string& n = name_;
    if (n == "UTCONFIG.DAT") return "config";
    if (n == "UTAPPLTB.DAT") return "applications";
    if (n == "UTPATHTB.DAT") return "paths";
    if (n == "UTMESSAG.DAT") return "messages";
    if (n.size() == 12 && n.compare(4, 8, "HELP.DAT") == 0) return "help";
    if (n.size() == 12 && n.compare(4, 8, "SCFM.DAT") == 0) return "screens";
    if (n.size() == 12 && digits(n, 4, 2)) {
      std::string tail = n.substr(6);
      if (tail == "PL.DAT") return "layouts";
      if (tail == "FR.DAT") return "dictionary";
      if (tail == "DS.DAT") return "company";
      if (tail == "SV.DAT") return "journal";
      // ABCD0112.DAT has the tail "12.DAT", so it is data: company digits 01, file number 12. The
      // suffix tests above come first, since PL, FR, DS and SV take the place of the file number.
      if (digits(n, 6, 2) && tail.compare(2, 4, ".DAT") == 0) return "data";
    }
    return "";
  }

  // Notes a file that is not a whole number of records or holds fewer than `needed`;
  // returns the number of whole records.
  int32_t whole_records(int length, int64_t needed) {
    // Capped so that the count fits the int32_t record numbers used by the loops. With 68-byte
    // records a 150-byte file gives 2 whole records and a note about the last 14 bytes.
    int32_t count = static_cast<int32_t>(std::min<size_t>(b_.size() / length, INT32_MAX));
    if (b_.size() % length != 0) {
      line(
          fmt::format("TRUNCATED: {} bytes is not a whole number of {}-byte records; the last {} "
                      "bytes are not shown",
                      static_cast<long>(b_.size()), length, static_cast<int>(b_.size() % length)));
    }
    // Only a note: callers go on with the records that exist. `needed` is 64-bit so that a header
    // value of INT32_MAX plus one does not overflow at the call.
    if (count < needed) {
      line(fmt::format("TRUNCATED: the header needs {} records, the file holds {}",
                       std::to_string(needed).c_str(), static_cast<long>(count)));
    }
    return count;
  }

  // Does no bounds check: n must be below the count from whole_records() for the same length.
  // Widening n before the multiplication keeps large offsets from overflowing int.
  const uint8_t* record(int length, int32_t n) { return &b_[static_cast<size_t>(n) * length]; }

  bool has_header(int length) {
    // Asks for the 16 header bytes, or one record if records are shorter, and not for a complete
    // record 0. Code that reads more of record 0 must check the size itself.
    if (b_.size() < static_cast<size_t>(std::min(length, 16))) {
      line(
          fmt::format("TRUNCATED: {} bytes, not even a file header", static_cast<long>(b_.size())));
      return false;
    }
    return true;
  }

  void header_text(const char* what = "last") {
    Header h = header_of(b_);
    line(fmt::format("header: next free {}, in use {}, capacity {}, {} {}",
                     static_cast<long>(h.next_free), static_cast<long>(h.in_use),
                     static_cast<long>(h.capacity), what, static_cast<long>(h.last)));
  }

  void title(const char* kind, int length) {
    line(fmt::format("{}: {}, {} bytes, {}-byte records", shown_path_, kind,
                     static_cast<long>(b_.size()), length));
  }

  // ---- configuration ------------------------------------------------------------

  void config() {
    title("station and printer configuration", kStationRecordSize);
    if (!has_header(kStationRecordSize)) return;
    header_text();
    int32_t n = whole_records(kStationRecordSize, 33 + kPrinters);
    // Record 0 is the header, so console 0 is in record 1. Stopping at n keeps a cut-off file from
    // being read past its end.
    for (int32_t r = 1; r < n && r <= kConsoles; ++r) station(r - 1, record(kStationRecordSize, r));
    // Printer records run from kPrinterRecordBase to the end of the file, so extra records there
    // are listed as printers too.
    for (int32_t r = kPrinterRecordBase; r < n; ++r)
      printer(r - kPrinterRecordBase, record(kStationRecordSize, r));
  }

  void station(int console, const uint8_t* s) {
    line(fmt::format("station {} (record {}): name {}", console, console + 1,
                     quoted(s, 25).c_str()));
    // Ten bytes include the terminating zero, so a name such as UNDEFINED2 does not match. For an
    // undefined station only the name line is written.
    if (std::memcmp(s, "UNDEFINED", 10) == 0) return;
    line("  clear " + quoted(s + kStationClearScreen, 25) + ", report clear " +
         quoted(s + kStationReportClear, 25) + ", aux before " + quoted(s + kStationAuxBefore, 25) +
         ", aux after " + quoted(s + kStationAuxAfter, 25));
    std::string attrs = "  attributes";
    // Seven consecutive 25-byte strings; attribute 2, for example, starts 50 bytes after
    // kStationAttributes.
    for (int a = 0; a < 7; ++a)
      attrs += fmt::format(" {}=", a) + quoted(s + kStationAttributes + 25 * a, 25);
    line(attrs);
    static const char* const kKeys[16] = {
        "up",        "down",   "left",  "right",   "help",   "home",   "end",       "page up",
        "page down", "lookup", "blank", "restore", "insert", "delete", "backspace", "escape"};
    std::string keys = "  keys";
    // kKeys, kStationKeyCodes and the 25-byte strings in the record are parallel lists: position k
    // must mean the same key in all three.
    for (int k = 0; k < 16; ++k) {
      keys += fmt::format(" {}({})=", kKeys[k], kStationKeyCodes[k]) +
              quoted(s + kStationKeys + 25 * k, 25);
    }
    line(keys);
    // The fill character is one byte and the box characters six, with quoted() stopping early at a
    // zero. A zero row-first byte is shown as '-' because a raw zero would end up in the text.
    line("  fill " + quoted(s + kStationFillChar, 1) + ", box " + quoted(s + kStationBoxChars, 6) +
         ", cursor " + quoted(s + kStationCursorPrefix, 25) + " row/column " +
         quoted(s + kStationCursorMiddle, 25) + " " + quoted(s + kStationCursorSuffix, 25) +
         fmt::format(", offsets {} {}, row first {}, coordinates {}", s[kStationRowOffset],
                     s[kStationColumnOffset],
                     static_cast<char>(s[kStationRowFirst] ? s[kStationRowFirst] : '-'),
                     s[kStationCoordinateFormat]));
    line("  working date " + quoted(s + kStationWorkingDate, 9) + ", last update " +
         quoted(s + kStationLastUpdate, 9) + fmt::format(", video {}", s[kStationVideoMethod]));
  }

  void printer(int p, const uint8_t* r) {
    line(fmt::format("printer {} (record {}): name {}", p, p + kPrinterRecordBase,
                     quoted(r, 25).c_str()));
    for (int m = 0; m < 10; ++m) {
      // The ten start strings stand together from byte 25 and the ten end strings from byte 175,
      // so a mode's two halves are found with the same index in two separate blocks. Modes with
      // both strings empty are left out.
      const uint8_t* start = r + 25 + kModeStringSize * m;
      const uint8_t* end = r + 175 + kModeStringSize * m;
      if (start[0] || end[0]) {
        line(fmt::format("  mode {}: start ", m) + quoted(start, kModeStringSize) + ", end " +
             quoted(end, kModeStringSize));
      }
    }
  }

  void applications() {
    title("applications table", kApplicationRecordSize);
    if (!has_header(kApplicationRecordSize)) return;
    header_text();
    Header h = header_of(b_);
    int32_t n = whole_records(kApplicationRecordSize, int64_t{h.last} + 1);
    // Bounded twice: by h.last, so unused records after the table are not listed, and by n, so a
    // header that claims too much cannot lead past the file.
    for (int32_t r = 1; r < n && r <= h.last; ++r) {
      const uint8_t* a = record(kApplicationRecordSize, r);
      std::string s =
          fmt::format("record {}: module {}, companies by console:", static_cast<long>(r),
                      quoted(a, 5).c_str());
      // After the 5-byte module come 3-byte company codes, one per console: console 2 is at byte 5
      // + 3 * 2 = 11.
      for (int c = 0; c < kConsoles; ++c)
        s += fmt::format(" {}={}", c, shown(a + 5 + 3 * c, 3).c_str());
      line(s);
    }
  }

  void paths() {
    title("path table", kPathRecordSize);
    if (!has_header(kPathRecordSize)) return;
    header_text("last entry");
    Header h = header_of(b_);
    int32_t n = whole_records(kPathRecordSize, int64_t{h.last} + 1);
    for (int32_t r = 1; r < n && r <= h.last; ++r) {
      line(fmt::format("entry {}: ", static_cast<long>(r)) +
           quoted(record(kPathRecordSize, r), kPathRecordSize));
    }
  }

  // Record 0 is a descriptor here and not the four-word header, so there is no has_header() or
  // header_text() call. Each of the three records has its own count check, and a file cut after
  // record 1 still shows what it has.
  void company() {
    title("company file", kCompanyRecordSize);
    int32_t n = whole_records(kCompanyRecordSize, 3);
    if (n >= 1) {
      const uint8_t* d = record(kCompanyRecordSize, 0);
      line("record 0, descriptor: code " + quoted(d, 2) + ", name " + quoted(d + 3, 31) +
           ", title " + quoted(d + 189, 27));
      // Start bytes of four adjacent 31-byte texts; the first follows the name, which takes bytes
      // 3 to 33.
      static const int kTexts[4] = {34, 65, 96, 127};
      for (int t = 0; t < 4; ++t)
        line(fmt::format("  text {} (byte {}): ", t + 1, kTexts[t]) + quoted(d + kTexts[t], 31));
    }
    if (n >= 2) {
      const uint8_t* l = record(kCompanyRecordSize, 1);
      std::string s = "record 1, program locations (program=path entry):";
      for (int k = 0; k < 100; ++k) {
        // The index is the program number and the byte is an entry number in the path table; zero
        // entries are skipped.
        if (l[k]) s += fmt::format(" {}={}", k, l[k]);
      }
      line(s);
    }
    if (n >= 3) {
      const uint8_t* a = record(kCompanyRecordSize, 2);
      static const char* const kNames[5] = {"Clear", "Purge", "Delete", "Reprint",
                                            "System Manager"};
      std::string s = "record 2, authorization codes set (the codes are not shown):";
      bool any = false;
      // Each entry is a 16-bit code, of which only the fact that it is nonzero is reported. Keep
      // the value out of the output, as the heading promises.
      for (int e = 0; e < kAuthorizationEntries; ++e) {
        if (get_be16(a + 2 * e) == 0) continue;
        any = true;
        // Entries 0-99 are programs, 100-104 take a name from kNames, and later ones show their
        // number. Entry 102, at byte 204, prints as Delete.
        s += e < 100   ? fmt::format(" program {};", e)
             : e < 105 ? fmt::format(" {};", kNames[e - 100])
                       : fmt::format(" entry {};", e);
      }
      line(any ? s : "record 2, authorization codes: none set");
    }
  }

  // ---- messages and help --------------------------------------------------------

  void messages() {
    title("message file", 68);
    if (!has_header(68)) return;
    header_text("last message");
    int32_t n = whole_records(68, int64_t{header_of(b_).last} + 1);
    // Runs to the end of the file and not just to h.last, so records after the last message are
    // listed as well.
    for (int32_t r = 1; r < n; ++r) {
      const uint8_t* m = record(68, r);
      // Type and style bytes outside printable ASCII become '?'. The text fills bytes 3 to 63 and
      // the number of the next record follows at byte 64, which completes the 68 bytes.
      line(fmt::format("record {}: type {}, style {}, lines {}, next {}: ", static_cast<long>(r),
                       static_cast<char>(m[0] >= 32 && m[0] < 127 ? m[0] : '?'),
                       static_cast<char>(m[1] >= 32 && m[1] < 127 ? m[1] : '?'), m[2],
                       static_cast<long>(get_be32s(m + 64))) +
           quoted(m + 3, 61));
    }
  }

  void help() {
    title("help file", 70);
    if (!has_header(70)) return;
    header_text();
    Header h = header_of(b_);
    int32_t n = whole_records(70, int64_t{h.last} + 1);
    for (int32_t r = 1; r < n && r <= h.last; ++r) {
      // Bytes 0, 1, 2 and the 16-bit number at 4 form the key; bytes 6 and 7 are the line number
      // and line count, and the text fills the remaining 62 bytes.
      const uint8_t* e = record(70, r);
      line(fmt::format("record {}: key ({}, {}, {}, {}) line {} of {}: ", static_cast<long>(r),
                       e[0], e[1], static_cast<char>(e[2] >= 32 && e[2] < 127 ? e[2] : '?'),
                       get_be16(e + 4), e[6], e[7]) +
           quoted(e + 8, 62));
    }
  }

  // ---- screen map and layouts -----------------------------------------------------

  std::string value_details(const LayoutItem& it, bool screen) {
    const uint8_t* b = it.bytes;
    // A value comes either from a numbered variable or from a field of a file; only the second
    // form has module, file and record type bytes to show.
    std::string src = it.is_variable()
                          ? fmt::format("variable {}", it.variable_number())
                          : fmt::format("field {} of {} file {} record type {}",
                                        it.variable_number(), shown(b + kItemModuleByte, 5).c_str(),
                                        b[kItemFileNumberByte], b[kItemRecordTypeByte]);
    // The format flags pack two things: the low seven bits are the number of decimals and
    // kFormatNoSignColumn is tested separately. Zero type and rounding bytes get a visible
    // substitute.
    std::string s = fmt::format(
        "value {}, width {}, type {}, decimals {}{}, rounding {}", src, it.width(),
        static_cast<char>(it.data_type() ? it.data_type() : '?'), it.format_flags() & 0x7f,
        it.format_flags() & kFormatNoSignColumn ? " no sign" : "",
        static_cast<char>(it.rounding_mode() ? it.rounding_mode() : '-'));
    if (screen) {
      s += fmt::format(
          ", case {}, entry {}, option {}, align {}, check {}{}",
          static_cast<char>(b[kItemPrintOptionByte]), static_cast<char>(b[kItemEntryKindByte]),
          static_cast<char>(b[kItemScreenOptionByte]), static_cast<char>(b[kItemAlignmentByte]),
          static_cast<char>(b[kItemCheckByte]), b[28] ? ", first of a repeated screen" : "");
    } else {
      s += fmt::format(", option {}", static_cast<char>(b[kItemPrintOptionByte]));
    }
    return s;
  }

  // Works on the common LayoutItem form, so screens() and layouts() must convert their records
  // first. `screen` matters because several item types use the same bytes differently on screens
  // and in print layouts.
  std::string item_details(const LayoutItem& it, bool screen) {
    const uint8_t* b = it.bytes;
    switch (it.type()) {
      case kItemSetHeader:
        // Set 0 marks the header of a whole block, with its record and value-slot counts; other
        // set numbers are headers of a single screen or print set.
        if (it.set() == 0) {
          std::string s = fmt::format("block header: {} records, {} value slots", get_be16(b + 8),
                                      get_be16(b + 10));
          if (!screen) {
            s += fmt::format(", page length {}, width {}, foot lines {}, name ", b[13], b[14],
                             b[31]) +
                 quoted(b + 15, 16);
          }
          return s;
        }
        if (screen) {
          return b[8] || b[9] || b[10] || b[11]
                     ? fmt::format("screen header, area rows {}-{} columns {}-{}", b[8], b[10],
                                   b[9], b[11])
                     : "screen header";
        }
        return fmt::format("set header, kind {}, {} lines",
                           static_cast<char>(b[kItemSetKindByte] ? b[kItemSetKindByte] : '?'),
                           b[kItemLineCountByte]);
      case kItemText:
        return std::string("text ") + quoted(b + kItemTextByte, 24) +
               (it.highlighted() ? " (highlighted)" : "");
      case kItemFill:
        return screen ? fmt::format("line to row {} column {}, fill '{}', step {}", b[10], b[11],
                                    static_cast<char>(b[12]), b[9])
                      : fmt::format("fill to column {} with '{}'", b[11], static_cast<char>(b[12]));
      case kItemValue:
        return value_details(it, screen);
      case kItemValidation:
        // These two kinds hold a list: a count at byte 8 and up to 25 characters from byte 9.
        // Other kinds hold a pair of bounds, 12 bytes from byte 8 and 14 from byte 20.
        if (b[kItemCheckKindByte] == 'S' || b[kItemCheckKindByte] == '3') {
          return fmt::format("validation list of {}: ", b[8]) + quoted(b + 9, 25);
        }
        return fmt::format("validation kind {}: ", static_cast<char>(b[kItemCheckKindByte])) +
               quoted(b + 8, 12) + " to " + quoted(b + 20, 14);
      case kItemRepetition: {
        std::string s = fmt::format("repetition, count {}:", b[8]);
        for (int k = 0; k < 12; ++k) {
          // Screen items hold twelve row and column pairs, printed in full whatever the count
          // says. Print items hold single columns and stop at the count: a count of 3 prints bytes
          // 9, 10 and 11. The limit of 12 also bounds a damaged count.
          if (screen)
            s += fmt::format(" ({},{})", b[9 + 2 * k], b[10 + 2 * k]);
          else if (k < b[8])
            s += fmt::format(" {}", b[9 + k]);
        }
        return s;
      }
      case kItemLookup:
        return fmt::format("look-up: key field {}, display field {}, file {}, index {}",
                           get_be16s(b + 8), get_be16(b + 10), b[17], b[18]);
      default:
        return fmt::format("item type {}", it.type());
    }
  }

  void screens() {
    title("screen format map", kLayoutItemSize);
    if (!has_header(kLayoutItemSize)) return;
    header_text("last sorted");
    Header h = header_of(b_);
    int32_t n = whole_records(kLayoutItemSize, int64_t{h.last} + 1);
    for (int32_t r = 1; r < n && r <= h.last; ++r) {
      const uint8_t* rec = record(kLayoutItemSize, r);
      LayoutItem it;
      screen_record_to_item(rec, &it);
      line(fmt::format("record {}: program {} screen {} type {} row {} col {}: ",
                       static_cast<long>(r), rec[0], rec[2], rec[3], rec[4], rec[5]) +
           item_details(it, true));
    }
    // The direct table begins right after the sorted items. A negative `last` counts as zero so
    // that the table never starts before record 1, and 64-bit arithmetic keeps the addition from
    // overflowing.
    int64_t table = std::max<int64_t>(h.last, 0) + 1;
    // Taking the smaller of table and n makes the cast fit; if the file ends before the table, the
    // loop does not run.
    for (int32_t r = static_cast<int32_t>(std::min<int64_t>(table, n)); r < n; ++r) {
      const uint8_t* rec = record(kLayoutItemSize, r);
      // Each table record serves eight programs: with h.last at 40, record 41 covers programs 0-7
      // and record 42 covers 8-15.
      int first = static_cast<int>((r - table) * 8);
      if (is_free_record(rec, kLayoutItemSize)) {
        line(fmt::format("record {}: direct table for programs {}-{}: free", static_cast<long>(r),
                         first, first + 7));
        continue;
      }
      std::string s = fmt::format(
          "record {}: direct table for programs {}-{}:", static_cast<long>(r), first, first + 7);
      for (int e = 0; e < 8; ++e)
        s += fmt::format(" {}={}", first + e, static_cast<long>(get_be32s(rec + 4 * e)));
      line(s);
    }
  }

  void layouts() {
    title("print layout file", kLayoutItemSize);
    if (!has_header(kLayoutItemSize)) return;
    header_text("last sorted");
    Header h = header_of(b_);
    int32_t n = whole_records(kLayoutItemSize, int64_t{h.last} + 1);
    for (int32_t r = 1; r < n && r <= h.last; ++r) {
      const uint8_t* rec = record(kLayoutItemSize, r);
      LayoutItem it;
      // Print records have their own layout, hence a different converter from the one in
      // screens(), but the result goes through the same item_details().
      print_record_to_item(rec, &it);
      line(fmt::format("record {}: program {} report {} set {} line {} type {} col {}: ",
                       static_cast<long>(r), rec[0], rec[1], rec[2], rec[3], rec[4], rec[5]) +
           item_details(it, false));
    }
  }

  // ---- dictionary, data files and indexes ---------------------------------------

  struct FileForm {
    int number = 0;
    int length = 0;
    std::string name;
    char kind = 0;
    int path = 0;
    // Each pair names the index file that holds the key and the kind of key. data_or_index() uses
    // the first number to recognise index files.
    std::vector<std::pair<int, int>> keys;  // index file, kind
    // One field as stored: rt is the record type, 1 or 2, and offset is computed from the lengths
    // of the fields before it, since the dictionary does not give it here.
    struct Field {
      int number, rt;
      char role, type;
      int length, offset;
    };
    std::vector<Field> fields;
  };

  // Builds the file descriptions in one pass and depends on record order: a file record comes
  // first and its field lists follow. The record numbered h.last holds the work directory's path
  // entry and ends the pass; if the file stops before it, *work_path keeps its old value.
  static std::map<int, FileForm> read_dictionary(const Bytes& b, int* work_path) {
    std::map<int, FileForm> files;
    Header h = header_of(b);
    int32_t n = static_cast<int32_t>(b.size() / kDictionaryRecordSize);
    // Running field offset, indexed by record type. Slot 0 is not used because type 0 marks a file
    // record.
    int offsets[3] = {0, 0, 0};
    // No byte can equal -1, so field lists that come before the first file record are skipped.
    int current = -1;
    for (int32_t r = 1; r < n && r <= h.last; ++r) {
      const uint8_t* d = &b[static_cast<size_t>(r) * kDictionaryRecordSize];
      if (r == h.last) {
        *work_path = d[28];
        break;
      }
      if (d[1] == 0) {
        FileForm f;
        f.number = d[0];
        f.length = get_be16(d + 2);
        f.name = get_c_text(d + 4, 16);
        f.path = d[28];
        f.kind = static_cast<char>(d[31]);
        // Up to seven byte pairs; the first zero index number ends the list.
        for (int k = 0; k < 7 && d[34 + 2 * k]; ++k)
          f.keys.push_back({d[34 + 2 * k], d[35 + 2 * k]});
        files[f.number] = f;
        current = f.number;
        offsets[1] = offsets[2] = 0;
        continue;
      }
      // Skips lists that do not belong to the file record just read. Rejecting types above 2 also
      // keeps `rt` within the offsets array.
      if (d[0] != current || d[1] > 2) continue;
      int rt = d[1];
      // List 0 starts a record type afresh, while higher list numbers carry on from the previous
      // list's offset, so the lists must come in order.
      if (d[2] == 0) offsets[rt] = 0;
      // The stored count is limited to what one list record can hold, so a damaged count cannot
      // lead past it.
      int count = std::min<int>(get_be16(d + 146), kFieldsPerListRecord);
      for (int i = 0; i < count; ++i) {
        const uint8_t* e = d + 4 + 6 * i;
        files[current].fields.push_back(
            {get_be16(e), rt, static_cast<char>(e[2]), static_cast<char>(e[3]), e[4], offsets[rt]});
        // Fields lie back to back: lengths 4, 8 and 2 give offsets 0, 4 and 12.
        offsets[rt] += e[4];
      }
    }
    return files;
  }

  void dictionary() {
    title("data dictionary", kDictionaryRecordSize);
    if (!has_header(kDictionaryRecordSize)) return;
    header_text();
    Header h = header_of(b_);
    int32_t n = whole_records(kDictionaryRecordSize, int64_t{h.last} + 1);
    for (int32_t r = 1; r < n && r <= h.last; ++r) {
      const uint8_t* d = record(kDictionaryRecordSize, r);
      // Tested before the record type because the last record has its own layout and must not be
      // read as a file or a field list.
      if (r == h.last) {
        line(fmt::format("record {}: last record, work directory path entry {}",
                         static_cast<long>(r), d[28]));
      } else if (d[1] == 0) {
        std::string keys;
        for (int k = 0; k < 7 && d[34 + 2 * k]; ++k)
          keys += fmt::format(" {}{}", d[34 + 2 * k], static_cast<char>(d[35 + 2 * k]));
        line(fmt::format(
            "record {}: file {} {}: length {}, {} fields, shadow {}, path {}, kind {}, keys{}",
            static_cast<long>(r), d[0], quoted(d + 4, 16).c_str(), get_be16(d + 2),
            get_be16(d + 20), get_be16(d + 24), d[28], static_cast<char>(d[31] ? d[31] : '?'),
            keys.empty() ? " none" : keys.c_str()));
      } else {
        std::string s = fmt::format(
            "record {}: file {} record type {} list {}:", static_cast<long>(r), d[0], d[1], d[2]);
        int count = std::min<int>(get_be16(d + 146), kFieldsPerListRecord);
        for (int i = 0; i < count; ++i) {
          const uint8_t* e = d + 4 + 6 * i;
          // Number, type and length are printed without spaces, with S or P added for those roles:
          // field 12 of type T and length 30 appears as 12T30.
          s += fmt::format(" {}{}{}{}", get_be16(e), static_cast<char>(e[3]), e[4],
                           e[2] == 'S'   ? "S"
                           : e[2] == 'P' ? "P"
                                         : "");
        }
        line(s);
      }
    }
  }

  // Names come from the loaded kit and not from the dictionary file being read. Without a kit, or
  // for an unknown file or field, the name is empty and the listing still works.
  std::string field_name(int file, int rt, int number) const {
    if (o_.kit == nullptr) return "";
    const FileDef* f = o_.kit->dictionary.file(file);
    const FieldDef* fd = f ? f->field(rt, number) : nullptr;
    return fd ? fd->name : "";
  }

  static std::string raw_bytes(const uint8_t* p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += fmt::format("{}{}", i ? " " : "", p[i]);
    return s;
  }

  std::string field_value(const FileForm::Field& f, const uint8_t* p) {
    // A damaged dictionary may give a number fewer bytes than its form reads.
    const int form = numeric_form_width(static_cast<uint8_t>(f.type));
    // Checked before the switch because the numeric readers take a fixed number of bytes whatever
    // f.length says.
    if (f.length < form) {
      return raw_bytes(p, f.length) + fmt::format(" (raw: shorter than the {} bytes of a {} value)",
                                                  form, static_cast<char>(f.type));
    }
    switch (f.type) {
      case 'D':
        return fmt::format("{:.6f}", get_le_double(p));
      case 'F':
        // Stored as a whole number of ten-thousandths: 1234500 prints as 123.4500. Note the byte
        // order: type D is little-endian, while F, I, J and L are big-endian.
        return fmt::format("{:.4f}", get_be32s(p) / 10000.0);
      case 'I':
        return fmt::format("{}", get_be16s(p));
      case 'J':
      case 'L':
        return fmt::format("{}", static_cast<long>(get_be32s(p)));
      case 'T':
        return quoted(p, f.length);
      default:
        return raw_bytes(p, f.length);
    }
  }

  void fields(const FileForm& form, int rt, const uint8_t* rec) {
    for (const FileForm::Field& f : form.fields) {
      if (f.rt != rt) continue;
      // Keeps the read inside the record, as offsets and lengths come from the dictionary and need
      // not agree with its record length.
      if (f.offset + f.length > form.length) {
        line(fmt::format("  {}: lies beyond the record length", f.number));
        continue;
      }
      std::string name = field_name(form.number, rt, f.number);
      line(fmt::format("  {:5} {:<24} {}{:<3} = ", f.number, name, static_cast<char>(f.type),
                       f.length) +
           field_value(f, rec + f.offset));
    }
  }

  bool load_dictionary(std::map<int, FileForm>* files, std::string* used) {
    // Needs a name of at least eight characters, which data_or_index() ensures by checking the
    // file number first. For ABCD0112.DAT the module is ABCD and the company 01, so the dictionary
    // sought is ABCD01FR.DAT.
    std::string module = name_.substr(0, 4);
    std::string company = name_.substr(4, 2);
    std::vector<std::string> tries;
    // A dictionary given in the options is the only candidate, with no fallback if it cannot be
    // read. Otherwise the data file's own folder is tried before the AUSER folder.
    if (!o_.dictionary.empty())
      tries.push_back(o_.dictionary);
    else {
      std::string dict = module + company + "FR.DAT";
      tries.push_back(folder_of(path_) + dict);
      if (const char* auser = platform().get_env("AUSER"))
        tries.push_back(std::string(auser) + dict);
    }
    for (const std::string& t : tries) {
      Bytes d;
      std::string why;
      // The first file that can be read is used, even if it turns out not to describe the wanted
      // file number.
      if (!read_bytes(t, &d, &why)) continue;
      int work = 0;
      *files = read_dictionary(d, &work);
      *used = t;
      return true;
    }
    return false;
  }

  void data_or_index(bool index_asked) {
    int number = digits(name_, 6, 2) ? (name_[6] - '0') * 10 + (name_[7] - '0') : -1;
    std::map<int, FileForm> files;
    std::string dict_path;
    // The order of the tests matters: the number check protects load_dictionary() from short
    // names, and the count() check ensures that files[number] below finds an existing entry. A
    // nonempty dict_path means that a dictionary was read but lacks this file.
    if (number < 0 || !load_dictionary(&files, &dict_path) || !files.count(number)) {
      line(shown_path_ + ": no data dictionary describes this file" +
           (dict_path.empty() ? std::string(" (none found; give one with --dictionary)")
                              : " in " + dict_path));
      // Passing "data" stops foreign() from adding a second explanation to the line just written.
      foreign("data");
      return;
    }
    const FileForm& form = files[number];
    // A file counts as an index if the caller asked for one, if its own kind says so, or if some
    // file in the dictionary names it as holding one of its keys.
    bool index = index_asked || form.kind == kIndexKind;
    for (const auto& [n, f] : files) {
      for (const auto& k : f.keys) index = index || k.first == number;
    }
    line(fmt::format("{}: {} file {} \"{}\" of {}, {} bytes, {}-byte records", shown_path_,
                     index ? "index" : "data", number, printable_text(form.name), dict_path,
                     static_cast<long>(b_.size()), form.length));
    // The header reads take 16 bytes of record 0, so a shorter record length cannot be right for
    // this format.
    if (form.length < 16) {
      line("the dictionary gives a record length below 16");
      return;
    }
    if (!has_header(form.length)) return;
    // has_header() accepts 16 bytes, but both methods below read the whole of record 0. Here the
    // header words are still shown before giving up.
    if (b_.size() < static_cast<size_t>(form.length)) {
      header_text();
      line(fmt::format("TRUNCATED: {} bytes, shorter than record 0 ({} bytes)",
                       static_cast<long>(b_.size()), form.length));
      return;
    }
    if (index)
      index_file(form);
    else
      data_file(form);
  }

  void free_run(int32_t first, int32_t last) {
    if (first == last)
      line(fmt::format("record {}: free", static_cast<long>(first)));
    else
      line(fmt::format("records {}-{}: free", static_cast<long>(first), static_cast<long>(last)));
  }

  // Calls show(r, rec) for the used records from 1 to count - 1 and folds neighbouring free ones
  // into one line: with 3, 4 and 5 free, "records 3-5: free" appears before record 6. With o_.all
  // free records go to show() as well.
  template <typename Show>
  void walk_records(int length, int32_t count, Show show) {
    int32_t run = 0;
    for (int32_t r = 1; r < count; ++r) {
      const uint8_t* rec = record(length, r);
      if (is_free_record(rec, length) && !o_.all) {
        // Zero can mean "no open run" because record 0 is never visited.
        if (run == 0) run = r;
        continue;
      }
      if (run) free_run(run, r - 1);
      run = 0;
      show(r, rec);
    }
    // Writes out a run that reaches the end of the file, which no later used record would close.
    if (run) free_run(run, count - 1);
  }

  void data_file(const FileForm& form) {
    header_text("high water");
    Header h = header_of(b_);
    // The capacity, and not the high-water mark, gives the expected size, so records allocated but
    // not yet used are counted too.
    int32_t n = whole_records(form.length, int64_t{h.capacity} + 1);
    line("record 0, control record:");
    // Record 0 is read with the fields of record type 1, and the numbered records with those of
    // type 2.
    fields(form, 1, record(form.length, 0));
    walk_records(form.length, n, [&](int32_t r, const uint8_t* rec) {
      // The "(free)" mark can only appear with o_.all, since walk_records() otherwise keeps free
      // records away from this function.
      line(fmt::format("record {}{}:", static_cast<long>(r),
                       is_free_record(rec, form.length) ? " (free)" : ""));
      fields(form, 2, rec);
    });
  }

  // Expects record 0 to be complete, which data_or_index() has checked. The key length and node
  // capacity found there set the layout used for the nodes that follow.
  void index_file(const FileForm& form) {
    const uint8_t* h = record(form.length, 0);
    if (form.length < kIndexHeaderSize) {
      line("the node size is below the 32 bytes of an index header");
      return;
    }
    // The key length includes 4 trailing bytes that hold a record number, so the visible key is k
    // - 4 bytes long.
    int k = get_be16(h + 22);
    int c = get_be16(h + 24);
    line(fmt::format(
        "index header: next free {}, nodes in use {}, capacity {}, root {}, height {}, key "
        "length {}, node capacity {}, largest height {}, damaged {}",
        static_cast<long>(get_be32s(h)), static_cast<long>(get_be32s(h + 4)),
        static_cast<long>(get_be32s(h + 8)), static_cast<long>(get_be32s(h + 16)), get_be16(h + 20),
        k, c, get_be16(h + 26), static_cast<char>(h[28] == 'Y' ? 'Y' : 'N')));
    // A node is 6 bytes of entry count and first child, then entries of k + 4 bytes. With k = 12
    // and c = 10 that is 6 + 10 * 16 = 166 bytes, which must not exceed the record length.
    if (6 + c * (k + 4) > form.length)
      line("NOTE: the node capacity and key length do not fit the node size");
    // Without this stop, k - 4 would be zero or negative, and a negative value turns into a huge
    // length when passed as size_t.
    if (k <= 4) {
      line("NOTE: a key length of 4 bytes or less leaves no room for a key; nodes are not shown");
      return;
    }
    int32_t n = whole_records(form.length, int64_t{get_be32s(h + 8)} + 1);
    walk_records(form.length, n, [&](int32_t r, const uint8_t* node) {
      int entries = get_be16(node);
      line(fmt::format("node {}: {} entries, p0 {}", static_cast<long>(r), entries,
                       static_cast<long>(get_be32s(node + 2))));
      // The entry count comes from the node itself, so it is compared with both the capacity and
      // the node size before entries are read.
      if (entries > c || 6 + entries * (k + 4) > form.length) {
        line("  NOTE: more entries than the node holds");
        return;
      }
      for (int i = 0; i < entries; ++i) {
        // With k = 12, entry 1 starts at byte 22: key in bytes 22-29, record number in 30-33,
        // child in 34-37.
        const uint8_t* e = node + 6 + i * (k + 4);
        line("  key " + quoted_all(e, k - 4) +
             fmt::format(" record {}, child {}", static_cast<long>(get_be32s(e + k - 4)),
                         static_cast<long>(get_be32s(e + k))));
      }
    });
  }

  static std::string quoted_all(const uint8_t* p, size_t n) {
    return "\"" + shown(p, n, true) + "\"";
  }

  // ---- anything else --------------------------------------------------------------

  void foreign(const std::string& kind) {
    // Three cases: an empty kind means that the name was not recognised, an unknown word is
    // reported with the list of kinds, and "data" stays silent because data_or_index() has already
    // given the reason.
    if (kind.empty()) {
      line(shown_path_ + ": FOREIGN: not a file name of this system; shown as raw bytes");
    } else if (kind != "data") {
      line(shown_path_ + ": unknown kind \"" + printable_text(kind) + "\" (kinds: " + kDumpKinds +
           "); shown as raw bytes");
    }
    if (b_.size() >= 16) header_text();
    // At most 512 bytes are shown, 16 to a line. A file of 600 bytes gives 32 lines and then "...
    // 88 more bytes".
    size_t n = std::min<size_t>(b_.size(), 512);
    for (size_t off = 0; off < n; off += 16) {
      std::string s = fmt::format("{:06x} ", static_cast<long>(off));
      for (size_t i = off; i < off + 16 && i < n; ++i) s += fmt::format(" {:02x}", b_[i]);
      line(s);
    }
    if (b_.size() > n) line(fmt::format("... {} more bytes", static_cast<long>(b_.size() - n)));
  }

  std::string path_;
  std::string shown_path_;  // path_ as messages show it
  std::string name_;
  const Bytes& b_;
  const DumpOptions& o_;
  std::string out_;
};

}  // namespace

// Returns false with the error from the read, leaving *out unchanged, only when the file itself
// cannot be read. Damaged or unknown content still returns true, with the problem described in the
// text.
bool dump_file(const std::string& path, const DumpOptions& options, std::string* out,
               std::string* error) {
  Bytes bytes;
  if (!read_bytes(path, &bytes, error)) return false;
  *out = Dumper(path, bytes, options).run();
  return true;
}

// The path is not opened here; it supplies the title, the kind and the place to look for a
// dictionary. Data and index kinds can therefore still read a dictionary from disk.
std::string dump_bytes(const std::string& path, const std::vector<uint8_t>& bytes,
                       const DumpOptions& options) {
  return Dumper(path, bytes, options).run();
}

}  // namespace qx::kit

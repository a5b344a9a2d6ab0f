/*
 * Builds the binary images of the configuration, application, company and path tables from parsed
 * kit sources. Each parser works through sections and properties, notes bad ones in the
 * Diagnostics and carries on, then returns whether it added any message. Output is filled even
 * when errors were found, so callers must look at the result before using it. In the station,
 * application and path images record 0 is kept for the header and entries start at record 1, while
 * the company file is three plain records without such a header.
 */
#include "qxkit/kit_config.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/byte_order.h"
#include "qxkit/kit_format.h"
#include "qxkit/record_image.h"
#include "services/station_record.h"

namespace qx::kit {

namespace {

constexpr int kConfigRecords = kPrinterRecordBase + kPrinters;  // records 0 to 40

// The station's sixteen key sequences, named in the order of their internal codes
// (-2 to -5 by the keys the kit gives them).
const char* const kKeyNames[16] = {"up",     "down",    "left",      "right",  "help",  "home",
                                   "end",    "page up", "page down", "lookup", "blank", "restore",
                                   "insert", "delete",  "backspace", "escape"};

// Ties a property name to the offset of its string in the station record. Each of these fields is
// kStationStringSize bytes wide.
struct StringField {
  const char* key;
  int offset;
};
const StringField kStringFields[] = {
    {"clear", kStationClearScreen},          {"aux before", kStationAuxBefore},
    {"aux after", kStationAuxAfter},         {"report clear", kStationReportClear},
    {"cursor prefix", kStationCursorPrefix}, {"cursor middle", kStationCursorMiddle},
    {"cursor suffix", kStationCursorSuffix},
};

// A station's name from the kit's pattern: "%d" (or "%02d", a width with or without
// zeros) stands for the console number, "%%" for a percent sign. False when the pattern
// holds another conversion or more than one.
bool station_name(const std::string& pattern, int console, std::string* name) {
  // Worked example: "Desk %02d" for console 7 gives "Desk 07", and "%2d" gives the 7 with a blank
  // before it. A pattern without a number is accepted and gives the same name to each console of a
  // range.
  name->clear();
  bool numbered = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      *name += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      *name += '%';
      ++i;
      continue;
    }
    const bool zeros = i + 1 < pattern.size() && pattern[i + 1] == '0';
    size_t j = i + 1 + (zeros ? 1 : 0);
    int width = 0;
    // The loop stops once the width reaches 100, so a long run of digits cannot overflow it; the
    // test below then refuses the width.
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100) {
      width = width * 10 + (pattern[j++] - '0');
    }
    // Refuses a second number, a percent sign at the end of the pattern, a conversion other than
    // d, and a width beyond the 24 characters a name may have.
    if (numbered || j == pattern.size() || pattern[j] != 'd' || width > 24) return false;
    *name += zeros ? fmt::format("{:0{}}", console, width) : fmt::format("{:{}}", console, width);
    numbered = true;
    i = j;
  }
  return true;
}

// Parses stations.kit in two passes over its sections. The maps hold pointers into the source's
// sections, so the source must stay unchanged while the parser lives.
class StationParser {
 public:
  StationParser(const SourceFile& src, const std::string& today, std::vector<uint8_t>* image,
                Diagnostics* d)
      : src_(src), today_(today), out_(image), d_(d), image_(kStationRecordSize, kConfigRecords) {}

  bool run() {
    size_t before = d_->messages().size();
    // Terminals and printer types are gathered first, so a station or printer may name one that is
    // defined further down. When a name is given twice, the later section replaces the earlier
    // one.
    for (const Section& s : src_.sections) {
      const std::string& k = s.words[0];
      if (k == "terminal" || k == "printer-type") {
        if (s.words.size() != 2)
          error(s.line, "[" + k + " <name>]");
        else
          (k == "terminal" ? terminals_ : printer_types_)[s.words[1]] = &s;
      }
    }
    // Consoles that no [station] section covers keep this name. That is why station_values refuses
    // UNDEFINED as a real station's name.
    for (int c = 0; c < kConsoles; ++c) put_c_text(image_.record(c + 1), 25, "UNDEFINED");
    for (const Section& s : src_.sections) {
      const std::string& k = s.words[0];
      if (k == "station")
        station(s);
      else if (k == "printer")
        printer(s);
      else if (k != "terminal" && k != "printer-type") {
        error(s.line,
              "unknown section [" + k + "] (expected terminal, station, printer-type, printer)");
      }
    }
    // The record count includes record 0, giving 41, while the other values are the last record
    // number, 40. The header must be set before take() hands the bytes over.
    image_.set_header(kConfigRecords, kConfigRecords - 1, kConfigRecords - 1, kConfigRecords - 1);
    *out_ = image_.take();
    return d_->messages().size() == before;
  }

 private:
  void error(int line, const std::string& m) { d_->error(src_.name, line, m); }

  // Accepts one number or a range, so "station 3" gives first and last both 3. The high limit is
  // inclusive.
  bool range_word(const Section& s, int high, int64_t* first, int64_t* last) {
    if (s.words.size() != 2 || !parse_range(s.words[1], 0, high, first, last)) {
      error(s.line, fmt::format("[{} <n>] or [{} <n>-<m>] with numbers from 0 to {}", s.words[0],
                                s.words[0], high));
      return false;
    }
    return true;
  }

  // A string property into a field of `width` bytes (zero-terminated).
  void put_string(const Property& p, uint8_t* field, int width) {
    std::string v;
    std::string why;
    if (!decode_string(p.value, &v, &why)) {
      error(p.line, why);
      return;
    }
    // One byte is kept for the terminating zero: the 25-byte printer name takes 24 bytes, and a
    // 25th is an error that leaves the field as it was.
    if (static_cast<int>(v.size()) > width - 1) {
      error(p.line, fmt::format("{} holds at most {} bytes", p.key, width - 1));
      return;
    }
    put_c_text(field, width, v);
  }

  void station(const Section& s) {
    int64_t first, last;
    if (!range_word(s, kConsoles - 1, &first, &last)) return;
    const Property* t = s.find("terminal");
    // Checked before the loop, because terminals_[...] on an unknown name would add a null pointer
    // to the map, which is dereferenced there.
    if (t == nullptr || !terminals_.count(t->value)) {
      error(t ? t->line : s.line, "terminal = the name of a [terminal] section");
      return;
    }
    for (int64_t c = first; c <= last; ++c) {
      uint8_t* r = image_.record(static_cast<int32_t>(c) + 1);
      // Clears the UNDEFINED name and whatever an earlier section with an overlapping range wrote,
      // so the last section for a console decides its whole record.
      std::memset(r, 0, kStationRecordSize);
      terminal(*terminals_[t->value], r);
      station_values(s, static_cast<int>(c), r);
    }
  }

  void station_values(const Section& s, int console, uint8_t* r) {
    // The name used when the section gives none: console 5 becomes "Console 05".
    std::string name = fmt::format("Console {:02}", console);
    if (const Property* p = s.find("name")) {
      std::string pattern;
      std::string why;
      if (!decode_string(p->value, &pattern, &why)) error(p->line, why);
      if (!station_name(pattern, console, &name)) {
        error(p->line, "a station's name takes the console number at most once, as %d");
      }
    }
    if (name.empty() || name.size() > 24 || name.find_first_not_of(' ') == std::string::npos ||
        name == "UNDEFINED") {
      error(s.line, "a station's name holds 1 to 24 characters, not blanks or UNDEFINED");
    }
    put_c_text(r + kStationName, kStationStringSize, name);
    // Without the property, or with the value today, the station gets the date handed to
    // parse_stations. Either way it must pass valid_date.
    std::string date = today_;
    if (const Property* p = s.find("working date")) {
      if (p->value != "today") date = p->value;
    }
    if (!valid_date(date))
      error(s.line, "working date = today, MM/DD/YY (1900s) or MM.DD.YY (2000s)");
    // Nine bytes hold the eight characters of the date and a zero. A new station starts with the
    // same date as its last update.
    put_c_text(r + kStationWorkingDate, 9, date);
    put_c_text(r + kStationLastUpdate, 9, date);
    for (const Property& p : s.properties) {
      if (p.key != "terminal" && p.key != "name" && p.key != "working date") {
        error(p.line, "unknown property " + p.key);
      }
    }
  }

  static bool valid_date(const std::string& d) {
    // Both separators must be the same character, so 04/08.26 is refused. The size test comes
    // first, as the indexes below rely on eight characters.
    if (d.size() != 8 || (d[2] != '/' && d[2] != '.') || d[5] != d[2]) return false;
    for (int i : {0, 1, 3, 4, 6, 7}) {
      if (d[i] < '0' || d[i] > '9') return false;
    }
    int m = (d[0] - '0') * 10 + d[1] - '0';
    int day = (d[3] - '0') * 10 + d[4] - '0';
    // The zero date 00/00/00 passes as a special case in its slash form; 00.00.00 does not.
    return (m >= 1 && m <= 12 && day >= 1 && day <= 31) || d == "00/00/00";
  }

  void terminal(const Section& s, uint8_t* r) {
    for (const Property& p : s.properties) {
      if (!terminal_property(p, r)) error(p.line, "unknown terminal property " + p.key);
    }
  }

  // False means that the property name is unknown. A known property with a bad value returns true
  // after noting its error, so that terminal() does not report it a second time.
  bool terminal_property(const Property& p, uint8_t* r) {
    for (const StringField& f : kStringFields) {
      if (p.key == f.key) {
        put_string(p, r + f.offset, kStationStringSize);
        return true;
      }
    }
    // The position in kKeyNames decides where the sequence is stored: "key up" fills the first
    // slot and "key down" the next. Reordering the names would move the stored sequences.
    for (int k = 0; k < 16; ++k) {
      if (p.key == std::string("key ") + kKeyNames[k]) {
        put_string(p, r + kStationKeys + kStationStringSize * k, kStationStringSize);
        return true;
      }
    }
    for (int a = 0; a < 7; ++a) {
      if (p.key == fmt::format("attribute {}", a)) {
        put_string(p, r + kStationAttributes + kStationStringSize * a, kStationStringSize);
        return true;
      }
    }
    std::string v;
    std::string why;
    if (!decode_string(p.value, &v, &why)) {
      error(p.line, why);
      return true;
    }
    int64_t n;
    if (p.key == "fill") {
      if (v.size() != 1)
        error(p.line, "fill is one character");
      else
        r[kStationFillChar] = static_cast<uint8_t>(v[0]);
    } else if (p.key == "box") {
      // The six characters are copied without a terminating zero, in the order the message lists,
      // so the length must be exact.
      if (v.size() != 6)
        error(p.line,
              "box is six characters: vertical, horizontal, top-left, top-right, bottom-right, "
              "bottom-left");
      else
        std::memcpy(r + kStationBoxChars, v.data(), 6);
    } else if (p.key == "row offset" || p.key == "column offset") {
      if (!parse_number(v, 0, 255, &n))
        error(p.line, p.key + " is a number from 0 to 255");
      else
        r[p.key == "row offset" ? kStationRowOffset : kStationColumnOffset] =
            static_cast<uint8_t>(n);
    } else if (p.key == "row first") {
      // Stored as the letter itself, unlike the coordinate format and video method below, which
      // are stored as small binary numbers.
      if (v != "Y" && v != "N")
        error(p.line, "row first is Y or N");
      else
        r[kStationRowFirst] = static_cast<uint8_t>(v[0]);
    } else if (p.key == "coordinates") {
      if (!parse_number(v, 1, 3, &n))
        error(p.line, "coordinates: 1 binary, 2 two digits, 3 three digits");
      else
        r[kStationCoordinateFormat] = static_cast<uint8_t>(n);
    } else if (p.key == "video") {
      if (!parse_number(v, 0, 3, &n))
        error(p.line, "video: 0 terminal, 1 monochrome, 2 colour, 3 BIOS");
      else
        r[kStationVideoMethod] = static_cast<uint8_t>(n);
    } else {
      return false;
    }
    return true;
  }

  void printer(const Section& s) {
    int64_t first, last;
    if (!range_word(s, kPrinters - 1, &first, &last)) return;
    const Property* t = s.find("type");
    if (t == nullptr || !printer_types_.count(t->value)) {
      error(t ? t->line : s.line, "type = the name of a [printer-type] section");
      return;
    }
    const Section& type = *printer_types_[t->value];
    for (int64_t p = first; p <= last; ++p) {
      uint8_t* r = image_.record(kPrinterRecordBase + static_cast<int32_t>(p));
      // As with stations, a printer covered by two sections keeps nothing from the first. Each
      // printer in the range gets its own copy of the type's strings.
      std::memset(r, 0, kStationRecordSize);
      for (const Property& prop : type.properties) printer_property(prop, r);
    }
  }

  void printer_property(const Property& p, uint8_t* r) {
    if (p.key == "name") {
      put_string(p, r, 25);
      return;
    }
    std::vector<std::string> w = split_words(p.key);
    int64_t m;
    if (w.size() == 3 && w[0] == "mode" && parse_number(w[1], 0, 9, &m) &&
        (w[2] == "start" || w[2] == "end")) {
      // Ten start strings begin at byte 25, after the name, and ten end strings at byte 175. The
      // 150 bytes between leave room for 15 bytes per mode, so a wider kModeStringSize would run
      // the start strings into the end strings.
      int base = w[2] == "start" ? 25 : 175;
      put_string(p, r + base + kModeStringSize * m, kModeStringSize);
      return;
    }
    error(p.line, "printer properties: name, mode <0-9> start, mode <0-9> end");
  }

  const SourceFile& src_;
  std::string today_;
  std::vector<uint8_t>* out_;
  Diagnostics* d_;
  RecordImage image_;
  std::map<std::string, const Section*> terminals_;
  std::map<std::string, const Section*> printer_types_;
};

// Accepts 00; parse_company refuses that code itself.
bool company_code(const std::string& s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

}  // namespace

std::string date_text(const LocalTime& t) {
  // The separator carries the century that two digits lose: month 3, day 4 gives 03/04/98 for 1998
  // and 03.04.26 for 2026. valid_date accepts both forms.
  char sep = t.year >= 2000 ? '.' : '/';
  return fmt::format("{:02}{}{:02}{}{:02}", t.month, static_cast<char>(sep), t.day,
                     static_cast<char>(sep), t.year % 100);
}

bool parse_stations(const SourceFile& source, const std::string& working_date,
                    std::vector<uint8_t>* image, Diagnostics* d) {
  return StationParser(source, working_date, image, d).run();
}

bool parse_applications(const SourceFile& source, std::vector<uint8_t>* image,
                        std::vector<std::string>* modules, Diagnostics* d) {
  size_t before = d->messages().size();
  modules->clear();
  // Records are collected first because RecordImage needs the number of records when it is made.
  std::vector<std::vector<uint8_t>> records;
  for (const Section& s : source.sections) {
    if (s.words[0] != "module" || s.words.size() != 2 || s.words[1].size() != 4) {
      d->error(source.name, s.line, "expected [module <four-letter code>]");
      continue;
    }
    std::vector<uint8_t> r(kApplicationRecordSize, 0);
    put_c_text(r.data(), 5, s.words[1]);
    std::vector<std::string> codes(kConsoles);
    for (const Property& p : s.properties) {
      std::vector<std::string> w = split_words(p.key);
      // The plain company property keeps this full range and so applies to all consoles; console
      // <n> narrows it.
      int64_t first = 0, last = kConsoles - 1;
      bool ok = company_code(p.value);
      if (w.size() == 1 && w[0] == "company") {
      } else if (w.size() == 2 && w[0] == "console") {
        ok = ok && parse_range(w[1], 0, kConsoles - 1, &first, &last);
      } else {
        ok = false;
      }
      if (!ok) {
        d->error(source.name, p.line, "company = <two digits>, or console <n> = <two digits>");
        continue;
      }
      // Properties apply in the order written: company = 01 followed by console 5 = 02 leaves
      // console 5 with 02, while the reverse order gives it 01.
      for (int64_t c = first; c <= last; ++c) codes[c] = p.value;
    }
    // Each console needs a code, from a company line or its own. The codes follow the five-byte
    // module name, three bytes apiece with the zero, so console 2 is at byte 5 + 6 = 11.
    for (int c = 0; c < kConsoles; ++c) {
      if (codes[c].empty())
        d->error(source.name, s.line, fmt::format("console {} has no company", c));
      else
        put_c_text(&r[5 + 3 * c], 3, codes[c]);
    }
    modules->push_back(s.words[1]);
    records.push_back(std::move(r));
  }
  // Two modules make an image of three records, numbered 0 to 2, and the last one in use is 2.
  int32_t last = static_cast<int32_t>(records.size());
  RecordImage img(kApplicationRecordSize, last + 1);
  for (int32_t i = 0; i < last; ++i)
    std::memcpy(img.record(i + 1), records[i].data(), kApplicationRecordSize);
  img.set_header(last + 1, last, last, last);
  *image = img.take();
  return d->messages().size() == before;
}

// Function names must match exactly, in lower case and with blanks, so callers convert their text
// beforehand. A number may reach a function too: 103 is the same entry as reprint. Returns -1 for
// anything else.
int authorization_entry(const std::string& key) {
  for (int i = 0; i < 5; ++i) {
    if (key == kAuthorizationFunctions[i]) return kFirstAuthorizedFunction + i;
  }
  int64_t n;
  if (parse_number(key, 0, kAuthorizationEntries - 1, &n)) return static_cast<int>(n);
  return -1;
}

bool parse_company(const SourceFile& source, Company* out, Diagnostics* d) {
  size_t before = d->messages().size();
  *out = Company{};
  // Three records in one block: the company's descriptor, one location byte per program, and the
  // codes that read_codes later finds as record 2. The pointers below stay valid because the block
  // is not resized.
  out->image.assign(3 * kCompanyRecordSize, 0);
  uint8_t* descriptor = out->image.data();
  uint8_t* locations = descriptor + kCompanyRecordSize;
  uint8_t* codes = locations + kCompanyRecordSize;
  bool have_company = false;
  // width is the field with its terminating zero, shown the number of characters allowed. They are
  // separate because the title takes 25 characters in a field of 27 bytes. A refused value leaves
  // its field zero.
  auto text_into = [&](const Property& p, uint8_t* field, int width, int shown) {
    std::string v;
    std::string why;
    if (!decode_string(p.value, &v, &why))
      d->error(source.name, p.line, why);
    else if (static_cast<int>(v.size()) > shown) {
      d->error(source.name, p.line, fmt::format("{} holds at most {} characters", p.key, shown));
    } else {
      put_c_text(field, width, v);
    }
  };
  for (const Section& s : source.sections) {
    const std::string& k = s.words[0];
    if (k == "company") {
      if (s.words.size() != 2 || !company_code(s.words[1]) || s.words[1] == "00") {
        d->error(source.name, s.line, "[company <two digits other than 00>]");
        continue;
      }
      have_company = true;
      out->code = s.words[1];
      std::memcpy(descriptor, out->code.data(), 2);
      for (const Property& p : s.properties) {
        // The texts follow the name, which occupies bytes 3 to 33. They lie 31 bytes apart, so
        // "text 3" uses index 2 and starts at byte 96.
        static const int kTextOffsets[4] = {34, 65, 96, 127};
        if (p.key == "name")
          text_into(p, descriptor + 3, 31, 30);
        else if (p.key == "title")
          text_into(p, descriptor + 189, 27, 25);
        else if (p.key.size() == 6 && p.key.compare(0, 5, "text ") == 0 && p.key[5] >= '1' &&
                 p.key[5] <= '4') {
          text_into(p, descriptor + kTextOffsets[p.key[5] - '1'], 31, 30);
        } else {
          d->error(source.name, p.line, "company properties: name, title, text 1 to text 4");
        }
      }
    } else if (k == "programs") {
      for (const Property& p : s.properties) {
        int64_t program, path;
        if (!parse_number(p.key, 0, 99, &program) || !parse_number(p.value, 0, 255, &path)) {
          d->error(source.name, p.line, "<program 0-99> = <path-table index, 0 = not installed>");
          continue;
        }
        locations[program] = static_cast<uint8_t>(path);
        // Path 0 marks a program that is not installed, so it stays out of both lists. They are
        // parallel: the same index gives a program and its location.
        if (path != 0) {
          out->programs.push_back(static_cast<int>(program));
          out->locations.push_back(static_cast<uint8_t>(path));
        }
      }
    } else if (k == "authorization") {
      for (const Property& p : s.properties) {
        int entry = authorization_entry(p.key);
        int64_t code;
        if (entry < 0 || !parse_number(p.value, 0, 32767, &code)) {
          d->error(source.name, p.line,
                   "<program 0-99, clear, purge, delete, reprint or system "
                   "manager> = <code 0 to 32767, 0 = none>");
          continue;
        }
        put_be16(codes + 2 * entry, static_cast<uint16_t>(code));
        // Kept beside the image so that users of the Company need not decode the table to get it.
        if (entry == kReprintAuthorization) out->reprint_code = static_cast<int>(code);
      }
    } else {
      d->error(source.name, s.line,
               "unknown section [" + k + "] (expected company, programs, authorization)");
    }
  }
  if (!have_company) d->error(source.name, 1, "the company file needs a [company <code>] section");
  return d->messages().size() == before;
}

bool parse_paths(const SourceFile& source, std::vector<PathEntry>* out, Diagnostics* d) {
  size_t before = d->messages().size();
  out->clear();
  for (const Section& s : source.sections) {
    if (s.words[0] != "paths" || s.words.size() != 1) {
      d->error(source.name, s.line, "expected [paths]");
      continue;
    }
    for (const Property& p : s.properties) {
      int64_t n;
      PathEntry e;
      std::string why;
      // The number is tested first, so the pattern is decoded only for a valid entry, and a bad
      // line adds a single error.
      if (!parse_number(p.key, 1, 255, &n) || !decode_string(p.value, &e.pattern, &why)) {
        d->error(source.name, p.line, "<entry 1-255> = <directory prefix ending with />");
        continue;
      }
      e.index = static_cast<int>(n);
      e.at = source.place(p.line);
      out->push_back(e);
    }
  }
  // Entries may be written in any order in the source; sorting puts them in index order for the
  // check below.
  std::sort(out->begin(), out->end(),
            [](const PathEntry& a, const PathEntry& b) { return a.index < b.index; });
  for (size_t i = 0; i < out->size(); ++i) {
    // Catches a gap, a duplicate and a table that does not start at 1: with 1, 2, 2 the third
    // place expects 3 and finds 2. The loop stops there because the entries after a gap would
    // mostly fail as well.
    if ((*out)[i].index != static_cast<int>(i) + 1) {
      d->error(source.name, (*out)[i].at.line, "path entries run 1, 2, 3 ... without a gap");
      break;
    }
  }
  return d->messages().size() == before;
}

// The first entry goes into record 1, so a path index is also its record number. An empty list
// gives an image with the header record alone.
std::vector<uint8_t> path_table_image(const std::vector<std::string>& entries) {
  int32_t last = static_cast<int32_t>(entries.size());
  RecordImage image(kPathRecordSize, last + 1);
  for (int32_t i = 0; i < last; ++i) put_c_text(image.record(i + 1), kPathRecordSize, entries[i]);
  image.set_header(last + 1, last, last, last);
  return image.take();
}

}  // namespace qx::kit

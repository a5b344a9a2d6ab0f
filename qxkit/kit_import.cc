/*
 * Imports payroll data from CSV files into a company, checking every row before anything is
 * written. import_csv_files opens the company, takes the change journal, parses each file with
 * read_input and loads what the company holds into Known. Checker then goes through the files by
 * kind; each row is read through a Row, which keeps its first refusal, and a file that passes is
 * accepted into Known so that later files can refer to it. write_inputs writes the passed files as
 * one change, which is put back if any step fails. A refused file does not hold back the others,
 * but files that depend on its records are refused with it. import_columns_text prints the column
 * table that the header check uses.
 */
#include "qxkit/kit_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "data/field_values.h"
#include "data/record_file.h"
#include "platform/platform.h"
#include "qxkit/change_journal.h"
#include "qxkit/company_session.h"
#include "qxkit/csv_file.h"
#include "qxkit/fill_warnings.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_sample.h"
#include "qxkit/payroll_writer.h"
#include "values/calendar.h"

namespace qx::kit {

namespace {

// The order is the order of checking and writing: types before the lines that use them, employees
// before their checks, checks before their lines. The values also index the tables below, and
// kKindCount must stay last because it sizes them.
enum Kind { kPayTypes, kDeductionTypes, kEmployees, kChecks, kCheckLines, kKindCount };
const char* const kKindNames[kKindCount] = {"pay_types", "deduction_types", "employees", "checks",
                                            "check_lines"};
const char* const kKindWords[kKindCount] = {"pay types", "deduction types", "employees", "checks",
                                            "check lines"};
// The data file whose free records each kind uses up; Checker counts room against it.
const int kKindFile[kKindCount] = {kPayTypeFile, kDeductionTypeFile, kEmployeeFile, kCheckFile,
                                   kDetailFile};
constexpr size_t kRefusalsShown = 50;
constexpr size_t kValueShown = 40;  // characters of a refused value that a message shows

// A value of the file as a message shows it: control bytes escaped, a long one cut.
std::string shown(const std::string& value) { return printable_text(value, kValueShown); }

// A control character (ESC, a line end, a NUL ...) in a text would reach the stations'
// screens and printers as it stands.
bool has_control_character(const std::string& t) {
  // The cast matters where char is signed: a byte from 128 up would be negative and pass for a
  // control character.
  for (char ch : t) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) return true;
  }
  return false;
}

// The columns of each kind, as the usage text shows them and the header row is read:
// the required ones first; a note (the values a column takes) follows the column it is
// given with. A series gives a column for each prefix with each name (sick_balance, ...).
struct Column {
  const char* name;
  const char* note = nullptr;
};
// Every prefix is joined to every name. The three leave prefixes with five names make 15 columns,
// the three periods with four names make 12.
struct ColumnSeries {
  std::vector<const char*> prefixes;
  std::vector<const char*> names;
};
struct KindColumns {
  std::vector<Column> required;
  std::vector<Column> optional;
  std::vector<ColumnSeries> series;
};

// Rows stand in the order of Kind. A name listed here is accepted in a header row, but its values
// reach the company only if Checker reads a column of exactly that name, so the two must change
// together.
const KindColumns kColumns[kKindCount] = {
    {{{"number"}, {"name"}},
     {{"class", "(T or blank)"},
      {"memo"},
      {"memo_paid", "(Y/N)"},
      {"union_class", "(0-2)"},
      {"standard_rate"}},
     {}},
    {{{"number"}, {"name"}}, {{"kind", "(F, S or O)"}, {"standard_percent"}}, {}},
    {{{"number"}, {"name"}},
     {{"street"},
      {"city"},
      {"hire_date"},
      {"last_pay_date"},
      {"pay_kind", "(1-4)"},
      {"status"},
      {"department"},
      {"division"},
      {"job_class"},
      {"deposit_group", "(0-255)"}},
     {{{"sick_", "vacation_", "other_"}, {"balance", "used", "rate", "maximum", "class"}},
      {{"month_", "quarter_", "year_"}, {"hours", "gross", "direct_deposit", "taxable"}}}},
    {{{"check"}, {"employee"}, {"period_date"}},
     {{"number"},
      {"check_date"},
      {"manual"},
      {"printed"},
      {"ready", "(Y/N)"},
      {"posted"},
      {"regular_hours"},
      {"overtime_hours"},
      {"other_hours"},
      {"gross"},
      {"taxable"},
      {"deductions"},
      {"net"},
      {"direct_deposit"},
      {"memo"}},
     {}},
    {{{"check"}, {"kind", "(pay or deduction)"}, {"type"}},
     {{"hours"},
      {"regular_hours"},
      {"overtime_hours"},
      {"rate"},
      {"amount"},
      {"extra_hours"},
      {"extra_rate"},
      {"union", "(0-255)"},
      {"work_code"},
      {"job"},
      {"merge", "(0/1)"},
      {"employer"}},
     {}},
};

// The names a header row may give for a kind; the first `required` must be there.
struct ColumnList {
  int required;
  std::vector<std::string> names;
};

// Flattens one kind's table. The required names go in first because read_input finds them by
// position, as the first `required` entries.
ColumnList column_list(Kind k) {
  const KindColumns& c = kColumns[k];
  ColumnList list{static_cast<int>(c.required.size()), {}};
  for (const Column& col : c.required) list.names.emplace_back(col.name);
  for (const Column& col : c.optional) list.names.emplace_back(col.name);
  for (const ColumnSeries& s : c.series) {
    for (const char* prefix : s.prefixes) {
      for (const char* name : s.names) list.names.push_back(std::string(prefix) + name);
    }
  }
  return list;
}

const ColumnList& columns(Kind k) {
  // Built once, at the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const ColumnList lists[kKindCount] = {column_list(kPayTypes), column_list(kDeductionTypes),
                                               column_list(kEmployees), column_list(kChecks),
                                               column_list(kCheckLines)};
  return lists[k];
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can be; hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  // Takes off blanks and tabs only. Other control characters stay in the value, where the text
  // readers find and refuse them.
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string money(Cents c) {
  // The sign is written apart because integer division loses it for small amounts: -5 cents
  // divides to 0, and still comes out as "-0.05".
  return fmt::format("{}{}.{:02}", c < 0 ? "-" : "", static_cast<int32_t>(std::llabs(c) / 100),
                     static_cast<int32_t>(std::llabs(c) % 100));
}

// ---- One row's values -------------------------------------------------------------

class Row {
 public:
  // Pairs header names with values up to the shorter of the two, then refuses the row if the
  // counts differ. A missing or extra comma shifts values into wrong columns, so such a row is not
  // read any further.
  Row(const std::vector<std::string>& header, const CsvRow& row) : number_(row.number) {
    for (size_t i = 0; i < header.size() && i < row.fields.size(); ++i) {
      values_[header[i]] = trim(row.fields[i]);
    }
    if (row.fields.size() != header.size()) {
      refuse(fmt::format("{} values for the {} columns of the header",
                         static_cast<int>(row.fields.size()), static_cast<int>(header.size())));
    }
  }
  int number() const { return number_; }
  bool ok() const { return reason_.empty(); }
  const std::string& reason() const { return reason_; }
  void refuse(const std::string& why) {
    // Only the first reason is kept. The readers can be called one after another without testing
    // each, and the message names the earliest problem.
    if (reason_.empty()) reason_ = why;
  }

  bool has(const std::string& column) const {
    // A column the header does not have and a value left blank count the same, so a default
    // applies to both.
    auto it = values_.find(column);
    return it != values_.end() && !it->second.empty();
  }
  std::string text(const std::string& column) const {
    auto it = values_.find(column);
    return it == values_.end() ? "" : it->second;
  }
  // A required column that is blank refuses the row.
  bool need(const std::string& column) {
    if (has(column)) return true;
    refuse("column " + column + " is empty");
    return false;
  }

  // Each reader leaves *out as it is when the column is blank; a value that does not
  // read refuses the row.
  void integer(const std::string& column, int64_t low, int64_t high, int64_t* out) {
    // The limits are printed as 32-bit numbers in the refusal, so callers must pass limits that
    // fit.
    if (!has(column)) return;
    if (!parse_number(text(column), low, high, out)) {
      bad(column, fmt::format("a whole number from {} to {}", static_cast<int32_t>(low),
                              static_cast<int32_t>(high)));
    }
  }
  template <typename T>
  void small(const std::string& column, int64_t low, int64_t high, T* out) {
    // Reads through 64 bits so that the limits are tested on the whole number before it is
    // narrowed: 300 for a 0-255 field is refused, not wrapped to 44. The limits must fit T.
    // Starting from *out keeps the default when the column is blank.
    int64_t v = *out;
    integer(column, low, high, &v);
    *out = static_cast<T>(v);
  }
  // A number with at most `decimals` decimals.
  void real(const std::string& column, int decimals, double* out) {
    if (!has(column)) return;
    const std::string t = text(column);
    // A value that has() accepts is not empty, so t[0] exists. One leading minus is allowed; a
    // plus sign is not.
    size_t i = t[0] == '-' ? 1 : 0;
    size_t digits = 0, after = 0;
    bool point = false;
    // Counts digits before and after the first point and stops at anything else, so "1e5" and
    // "1.2.3" end early and are refused below. "-12.50" gives 2 and 2.
    for (; i < t.size(); ++i) {
      if (t[i] == '.' && !point) {
        point = true;
      } else if (t[i] >= '0' && t[i] <= '9') {
        (point ? after : digits) += 1;
      } else {
        break;
      }
    }
    // There must be a digit somewhere: ".5" reads, "-" and "." do not. At most 9 digits may stand
    // before the point, which bounds the values that later go into cents.
    if (i != t.size() || digits + after == 0 || digits > 9 ||
        after > static_cast<size_t>(decimals)) {
      bad(column, fmt::format("a number with at most {} decimals", decimals));
      return;
    }
    *out = std::strtod(t.c_str(), nullptr);
  }
  void amount(const std::string& column, Cents* out) {
    // Starts from the present amount, so a blank column gives back the caller's default. More than
    // two decimals are refused rather than rounded.
    double v = from_cents(*out);
    real(column, 2, &v);
    *out = to_cents(v);
  }
  // MM.DD.YY (2000 to 2099), MM/DD/YY (1900 to 1999) or YYYY-MM-DD.
  void date(const std::string& column, int32_t* out) {
    if (!has(column)) return;
    const std::string t = text(column);
    int m = 0, d = 0, y = 0;
    char sep = 0;
    // Reads exactly n digits at a position, and fails on any other character or past the end of
    // the text.
    auto digits = [&](size_t at, size_t n, int* v) {
      *v = 0;
      for (size_t k = at; k < at + n; ++k) {
        if (k >= t.size() || !std::isdigit(static_cast<unsigned char>(t[k]))) return false;
        *v = *v * 10 + (t[k] - '0');
      }
      return true;
    };
    bool read = false;
    // Both separators must be the same, so "01.15/26" is refused.
    if (t.size() == 8 && (t[2] == '.' || t[2] == '/') && t[5] == t[2]) {
      sep = t[2];
      read = digits(0, 2, &m) && digits(3, 2, &d) && digits(6, 2, &y);
    } else if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
      int year = 0;
      read = digits(0, 4, &year) && digits(5, 2, &m) && digits(8, 2, &d) && year >= 1900 &&
             year <= 2099;
      // The short form has no century, so the separator carries it: "2026-01-15" becomes 01, 15,
      // 26 with '.', and "1999-12-31" becomes 12, 31, 99 with '/'. Years outside 1900 to 2099 have
      // no such form and are refused.
      sep = year >= 2000 ? '.' : '/';
      y = year % 100;
    }
    char checked[kDateTextSize];
    // The digits alone do not make a date; write_valid_date also decides whether the day exists,
    // and its text is what parse_date turns into the stored number.
    if (!read || !write_valid_date(m, d, y, sep, checked)) {
      bad(column, "a date (MM.DD.YY, MM/DD/YY or YYYY-MM-DD)");
      return;
    }
    *out = parse_date(checked);
  }
  void flag(const std::string& column, bool* out) {
    if (!has(column)) return;
    // Upper and lower case count the same here, unlike in letter(), which compares as written.
    const std::string t = lower(text(column));
    if (t == "y" || t == "yes" || t == "1") {
      *out = true;
    } else if (t == "n" || t == "no" || t == "0") {
      *out = false;
    } else {
      bad(column, "Y or N");
    }
  }
  void letter(const std::string& column, const char* allowed, char* out) {
    if (!has(column)) return;
    const std::string t = text(column);
    // An empty `allowed` admits any single character that is not a control character. The control
    // test has to come before strchr, which would find a NUL in the string's own terminator.
    if (t.size() != 1 || has_control_character(t) || (allowed[0] && !std::strchr(allowed, t[0]))) {
      bad(column,
          allowed[0] ? fmt::format("one of the letters {}", allowed) : std::string("one letter"));
      return;
    }
    *out = t[0];
  }
  void words(const std::string& column, int width, std::string* out) {
    if (!has(column)) return;
    const std::string t = text(column);
    // The width is compared with bytes, as the field stores them. A width of 0, for a field the
    // dictionary lacks, refuses every text that is not blank.
    if (static_cast<int>(t.size()) > width) {
      refuse(fmt::format("column {}: \"{}\" is longer than the field's {} characters", column,
                         shown(t), width));
      return;
    }
    if (has_control_character(t)) {
      refuse(fmt::format("column {}: \"{}\" holds a control character", column, shown(t)));
      return;
    }
    *out = t;
  }

 private:
  void bad(const std::string& column, const std::string& wanted) {
    refuse("column " + column + ": \"" + shown(text(column)) + "\" is not " + wanted);
  }

  int number_;
  std::map<std::string, std::string> values_;
  // Empty means that the row is still good, so a refusal must always carry some text.
  std::string reason_;
};

// ---- The files and what the company holds ----------------------------------------

struct PlannedCheck {
  // The check's name within the CSV files, by which the check lines find it. It is not the check
  // number, which may be blank.
  std::string id;
  std::string employee;
  Check check;
  int row = 0;
};

// One CSV file on its way through the import. read_input fills the header and rows, Checker the
// records or the refusals; a single refusal keeps the whole file out.
struct Input {
  std::string path, name;
  // A file whose name tells no kind keeps this default. It still gets a place in the order of
  // work, and so its refusal is reported.
  Kind kind = kPayTypes;
  std::vector<std::string> header;
  std::vector<CsvRow> rows;
  std::vector<std::string> refusals;
  // What its rows bring, when they all pass.
  std::vector<PayType> pay_types;
  std::vector<DeductionType> deduction_types;
  std::vector<Employee> employees;
  std::vector<PlannedCheck> checks;
  // Only the pay and deduction lines of these Check objects are filled; the rest of the check
  // comes from its own row.
  std::map<std::string, Check> lines;  // check id -> its lines (pay and deduction)
};

// What a row may refer to: first the company's own records, then those of each file that passed.
// Checker adds to it between files, so its content depends on the order in which they are checked.
struct Known {
  std::map<int, char> pay_types;  // number -> class letter
  std::set<int> deduction_types;
  std::map<std::string, int32_t> company_employees;  // number -> record
  std::set<std::string> new_employees;
  // Points into the `checks` vector of an accepted Input, which must neither move nor change its
  // size afterwards.
  std::map<std::string, const PlannedCheck*> checks;  // id -> check of a passed file
  std::set<std::string> checks_with_lines;
  std::map<int, int32_t> room;      // file -> records still free
  std::map<int, int32_t> capacity;  // file -> capacity
};

int width(const Kit& kit, const PayrollField& field) {
  // Gives 0 when the dictionary lacks the file or the field.
  const FileDef* f = kit.dictionary.file(field.file);
  const FieldDef* d = f ? f->field(field.record_type, field.number) : nullptr;
  return d ? d->length : 0;
}

// Loads the types, employee numbers and free room that the checks need. It goes through the files
// before any copy is taken and changes nothing in them.
bool read_company(CompanySession* s, Known* k, std::string* why) {
  if (!s->open(payroll_files_with_indexes(*s), why)) return false;
  for (int file : {kEmployeeFile, kPayTypeFile, kDeductionTypeFile, kCheckFile, kDetailFile}) {
    FileHeader h;
    if (!s->header(file, &h, why)) return false;
    // Records freed below the high-water mark count as room too, since the difference is taken
    // from the number in use and not from the last record.
    k->room[file] = h.capacity - h.in_use;
    k->capacity[file] = h.capacity;
    const int16_t handle = s->handle(file);
    // Of the check and detail files only the room is needed; their records are not read.
    if (file == kCheckFile || file == kDetailFile) continue;
    for (int32_t r = 1; r <= h.high_water; ++r) {
      // Free records lie among the used ones up to the high-water mark and hold nothing to import
      // against.
      if (record_in_use(r, handle) != kRecordInUse) continue;
      int32_t record = r;
      if (Status st = record_op(2, &record, handle, kRecordGet); st != kOk) {
        *why = status_text(st, fmt::format("reading record {} of file {}", r, file));
        return false;
      }
      if (file == kPayTypeFile) {
        char c[4] = "";
        ignore_status(get_text_field(kDataRecordType, kPayTypeClass.number, handle, c, sizeof c));
        // A pay type's number is its record number, so r is the key. Its class letter is kept
        // because line() prices class T differently.
        k->pay_types[r] = c[0];
      } else if (file == kDeductionTypeFile) {
        k->deduction_types.insert(r);
      } else {
        char number[16] = "";
        ignore_status(get_text_field(kDataRecordType, kEmployeeNumber.number, handle, number,
                                     sizeof number));
        // Trimmed as the CSV values are, so that a number padded in the file equals the same
        // number in a row.
        k->company_employees[trim(number)] = r;
      }
    }
  }
  // The files are closed between reading and writing: the import first copies them, and
  // write_inputs opens them again.
  s->close();
  return true;
}

bool kind_of(const std::string& path, Kind* kind) {
  // For a path without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path
  // is the name. Case does not matter: "Employees_May.csv" is an employees file.
  std::string name = lower(path.substr(path.find_last_of('/') + 1));
  // The longest kind name that begins the file's name (check_lines before checks).
  int best = -1;
  for (int k = 0; k < kKindCount; ++k) {
    const std::string n = kKindNames[k];
    if (name.compare(0, n.size(), n) == 0 && (best < 0 || n.size() > std::strlen(kKindNames[best])))
      best = k;
  }
  if (best < 0) return false;
  *kind = static_cast<Kind>(best);
  return true;
}

bool read_input(const std::string& path, Input* in, std::string* why) {
  in->path = path;
  // Escaped once here, because this name goes into messages as it stands.
  in->name = printable_text(path.substr(path.find_last_of('/') + 1));
  if (!kind_of(path, &in->kind)) {
    *why =
        "the name does not tell what it holds (pay_types, deduction_types, employees, "
        "checks or check_lines, then anything, then .csv)";
    return false;
  }
  std::string text;
  if (!read_whole_file(path, &text, why)) return false;
  std::string bad;
  if (!parse_csv(text, &in->rows, &bad)) {
    *why = bad;
    return false;
  }
  if (in->rows.empty()) {
    *why = "no header row";
    return false;
  }
  const ColumnList& known = columns(in->kind);
  std::set<std::string> seen;
  for (const std::string& raw : in->rows.front().fields) {
    std::string c = lower(trim(raw));
    // An unknown column refuses the file; if it were skipped, a misspelled optional name would
    // lose its values unnoticed.
    if (std::find(known.names.begin(), known.names.end(), c) == known.names.end()) {
      *why = "row 1: unknown column \"" + shown(raw) + "\"";
      return false;
    }
    // Row keeps values by column name, so a second column of the same name would overwrite the
    // first.
    if (!seen.insert(c).second) {
      *why = "row 1: column " + c + " is named twice";
      return false;
    }
    in->header.push_back(c);
  }
  for (int i = 0; i < known.required; ++i) {
    if (!seen.count(known.names[static_cast<size_t>(i)])) {
      *why = "row 1: the column " + known.names[static_cast<size_t>(i)] + " is required";
      return false;
    }
  }
  // From here on the rows are data only. Each keeps its own number, so messages still count the
  // header as a row.
  in->rows.erase(in->rows.begin());
  return true;
}

// ---- Checking the rows of each kind -------------------------------------------------

class Checker {
 public:
  Checker(const Kit& kit, Known* known) : kit_(kit), k_(*known) {}

  void check(Input* in) {
    // A working copy of the room. Rows draw on room_, and Known's figure falls only in accept(),
    // so a refused file leaves the room to the next one.
    room_ = k_.room[kKindFile[in->kind]];
    // Keys need to be unique within one file only; clashes with earlier files are found through
    // Known. last_row_ needs no clearing, since a line sets its check's entry before the totals
    // read it.
    seen_.clear();
    for (const CsvRow& raw : in->rows) {
      Row r(in->header, raw);
      if (r.ok()) {
        switch (in->kind) {
          case kPayTypes:
            pay_type(in, &r);
            break;
          case kDeductionTypes:
            deduction_type(in, &r);
            break;
          case kEmployees:
            employee(in, &r);
            break;
          case kChecks:
            check_row(in, &r);
            break;
          case kCheckLines:
            line(in, &r);
            break;
          default:
            break;
        }
      }
      if (!r.ok()) in->refusals.push_back(fmt::format("row {}: ", r.number()) + r.reason());
    }
    // The sums need all the rows, so this comes last. It runs even after refusals, so one refused
    // line can bring a second message about its check's totals.
    if (in->kind == kCheckLines) lines_add_up(in);
  }

  // Takes a passed file's records into what later files may name.
  void accept(Input* in) {
    // Call this only for a file without refusals, and before the next file is checked: checks look
    // for the employees accepted here, and lines for the types and checks.
    int32_t used = 0;
    for (const PayType& p : in->pay_types) k_.pay_types[p.number] = p.class_letter, ++used;
    for (const DeductionType& d : in->deduction_types) k_.deduction_types.insert(d.number), ++used;
    for (const Employee& e : in->employees) k_.new_employees.insert(e.number), ++used;
    // Stores the address of the planned check, not a copy.
    for (const PlannedCheck& c : in->checks) k_.checks[c.id] = &c, ++used;
    for (const auto& [id, lines] : in->lines) {
      k_.checks_with_lines.insert(id);
      used += static_cast<int32_t>(lines.pay.size() + lines.deduction_lines.size());
    }
    k_.room[kKindFile[in->kind]] -= used;
  }

 private:
  bool take_room(Row* r, int file) {
    // Asked last, when the row has passed everything else, so a refused row takes no place. With
    // room for 1, the first row is taken and the second refused.
    if (room_-- > 0) return true;
    r->refuse(fmt::format("the company's file {} holds {} records and has no room for more", file,
                          k_.capacity[file]));
    return false;
  }

  void pay_type(Input* in, Row* r) {
    PayType p;
    int64_t number = 0;
    if (!r->need("number") || !r->need("name")) return;
    // A type's number is the record it will be written to, so it cannot exceed the file's
    // capacity.
    r->integer("number", 1, k_.capacity[kPayTypeFile], &number);
    // The number as read, so that "1" and "01" are the same type.
    if (!r->ok() || !once(r, "pay type", std::to_string(number))) return;
    p.number = static_cast<int>(number);
    r->words("name", width(kit_, kPayTypeName), &p.name);
    r->letter("class", "T", &p.class_letter);
    bool memo = false, memo_paid = false;
    r->flag("memo", &memo);
    r->flag("memo_paid", &memo_paid);
    // The flags are read as bool and stored as letters, so a blank column becomes 'N'.
    p.memo = memo ? 'Y' : 'N';
    p.memo_paid = memo_paid ? 'Y' : 'N';
    r->small("union_class", 0, 2, &p.union_class);
    r->real("standard_rate", 4, &p.standard_rate);
    if (!r->ok()) return;
    // Known holds the company's types and those of earlier files alike, so a number clashing with
    // either is refused here.
    if (k_.pay_types.count(p.number)) {
      r->refuse(fmt::format("pay type {} is in the company already", p.number));
    }
    if (r->ok() && take_room(r, kPayTypeFile)) in->pay_types.push_back(p);
  }

  void deduction_type(Input* in, Row* r) {
    DeductionType d;
    int64_t number = 0;
    if (!r->need("number") || !r->need("name")) return;
    r->integer("number", 1, k_.capacity[kDeductionTypeFile], &number);
    // Compared as a number, as for pay types: "7" and "007" clash.
    if (!r->ok() || !once(r, "deduction type", std::to_string(number))) return;
    d.number = static_cast<int>(number);
    r->words("name", width(kit_, kDeductionTypeName), &d.name);
    r->letter("kind", "FSO", &d.kind);
    r->real("standard_percent", 4, &d.standard_percent);
    if (!r->ok()) return;
    if (k_.deduction_types.count(d.number)) {
      r->refuse(fmt::format("deduction type {} is in the company already", d.number));
    }
    if (r->ok() && take_room(r, kDeductionTypeFile)) in->deduction_types.push_back(d);
  }

  void leave(Row* r, const std::string& prefix, const LeaveFields& fields, Leave* l) {
    // The column names are put together from the prefix, giving sick_balance, vacation_balance and
    // so on; they must match the series in kColumns.
    r->real(prefix + "balance", 4, &l->balance);
    r->real(prefix + "used", 4, &l->used);
    r->real(prefix + "rate", 4, &l->rate);
    r->real(prefix + "maximum", 4, &l->maximum);
    r->words(prefix + "class", width(kit_, fields.class_code), &l->class_code);
  }

  void employee(Input* in, Row* r) {
    Employee e;
    // Employee numbers are compared as text, so "42" and "042" are two employees.
    if (!r->need("number") || !r->need("name") || !once(r, "employee", r->text("number"))) return;
    r->words("number", width(kit_, kEmployeeNumber), &e.number);
    r->words("name", width(kit_, kEmployeeName), &e.name);
    r->words("street", width(kit_, kEmployeeStreet), &e.street);
    r->words("city", width(kit_, kEmployeeCityStateZip), &e.city);
    r->date("hire_date", &e.hire_date);
    r->date("last_pay_date", &e.last_pay_date);
    r->small("pay_kind", 1, 4, &e.pay_kind);
    r->letter("status", "", &e.status);
    r->small("department", 0, 32767, &e.department);
    r->small("division", 0, 32767, &e.division);
    r->small("job_class", 0, 32767, &e.job_class);
    r->small("deposit_group", 0, 255, &e.deposit_group);
    leave(r, "sick_", kLeaveFields[0], &e.sick);
    leave(r, "vacation_", kLeaveFields[1], &e.vacation);
    leave(r, "other_", kLeaveFields[2], &e.other);
    PeriodHours* hours = &e.hours;
    PeriodValues* values[] = {&e.gross, &e.direct_deposit, &e.taxable};
    const char* names[] = {"gross", "direct_deposit", "taxable"};
    const char* periods[] = {"month_", "quarter_", "year_"};
    // Period p and measure m choose both the column and its target: p = 1 and m = 2 read
    // quarter_taxable into e.taxable.quarter. The name arrays and the pointer arrays must
    // therefore keep the same order.
    for (int p = 0; p < 3; ++p) {
      double* h[] = {&hours->month, &hours->quarter, &hours->year};
      r->real(std::string(periods[p]) + "hours", 4, h[p]);
      for (int m = 0; m < 3; ++m) {
        Cents* c[] = {&values[m]->month, &values[m]->quarter, &values[m]->year};
        r->amount(std::string(periods[p]) + names[m], c[p]);
      }
    }
    if (!r->ok()) return;
    // Company employees and newly imported ones are held apart, because only the former have a
    // record number yet; both make the number taken.
    if (k_.company_employees.count(e.number) || k_.new_employees.count(e.number)) {
      r->refuse("employee " + e.number + " is in the company already");
    }
    if (r->ok() && take_room(r, kEmployeeFile)) in->employees.push_back(e);
  }

  void check_row(Input* in, Row* r) {
    PlannedCheck p;
    Check& c = p.check;
    p.row = r->number();
    if (!r->need("check") || !r->need("employee") || !r->need("period_date") ||
        !once(r, "check", r->text("check")))
      return;
    p.id = r->text("check");
    p.employee = r->text("employee");
    r->date("period_date", &c.period_date);
    r->date("check_date", &c.check_date);
    std::string number;
    r->words("number", 8, &number);
    // Numbers are stored right-aligned in 8 characters: "1234" gets four leading blanks. A blank
    // one stays empty instead of becoming eight blanks.
    c.number = number.empty() || number == "*VOIDED*" ? number : fmt::format("{:>8}", number);
    r->flag("manual", &c.manual);
    r->flag("printed", &c.printed);
    r->flag("ready", &c.ready);
    r->letter("posted", "", &c.posted);
    r->real("regular_hours", 4, &c.regular_hours);
    r->real("overtime_hours", 4, &c.overtime_hours);
    r->real("other_hours", 4, &c.other_hours);
    r->amount("gross", &c.gross);
    // Taxable starts as the gross and net as gross less deductions, each set just before its
    // column is read, so a blank column keeps the computed value. Gross 1000.00 with deductions
    // 250.00 and no net gives 750.00. Gross and deductions must therefore be read first.
    c.taxable = c.gross;
    r->amount("taxable", &c.taxable);
    r->amount("deductions", &c.deductions);
    c.net = c.gross - c.deductions;
    r->amount("net", &c.net);
    r->amount("direct_deposit", &c.direct_deposit);
    r->amount("memo", &c.memo);
    if (!r->ok()) return;
    // The first failing rule gives the reason. A direct deposit must lie between 0 and the net;
    // when the net is negative only the lower limit is tested.
    if (!k_.company_employees.count(p.employee) && !k_.new_employees.count(p.employee)) {
      r->refuse("employee " + shown(p.employee) +
                " is neither in the company nor among the employees imported");
    } else if (c.net != c.gross - c.deductions) {
      r->refuse("net " + money(c.net) + " is not gross " + money(c.gross) + " less deductions " +
                money(c.deductions));
    } else if (c.direct_deposit < 0 || (c.net >= 0 && c.direct_deposit > c.net)) {
      r->refuse("direct deposit " + money(c.direct_deposit) + " is not from 0 to the net " +
                money(c.net));
    } else if (k_.checks.count(p.id)) {
      r->refuse("check " + shown(p.id) + " is given in an earlier file");
    }
    if (r->ok() && take_room(r, kCheckFile)) in->checks.push_back(p);
  }

  void line(Input* in, Row* r) {
    if (!r->need("check") || !r->need("kind") || !r->need("type")) return;
    const std::string id = r->text("check");
    // Lowered for comparison only; the message shows the value as it was given.
    const std::string kind = lower(r->text("kind"));
    int64_t type = 0;
    r->integer("type", 1, 32767, &type);
    if (kind != "pay" && kind != "deduction")
      r->refuse("column kind: \"" + shown(r->text("kind")) + "\" is not pay or deduction");
    if (!r->ok()) return;
    // Only checks from a file accepted in this import count, so lines cannot be added to a check
    // the company already has.
    if (!k_.checks.count(id)) {
      r->refuse("check " + shown(id) + " is not among the checks imported");
      return;
    }
    // The totals are proved file by file, so all lines of one check must come in a single file.
    if (k_.checks_with_lines.count(id)) {
      r->refuse("check " + shown(id) + " has its lines in an earlier file");
      return;
    }
    uint8_t union_number = 0;
    std::string work_code;
    r->small("union", 0, 255, &union_number);
    r->words("work_code", width(kit_, kDetailUnionWorkCode), &work_code);
    // Makes the check's entry on its first line, even if this row is refused further on; the file
    // is then refused as a whole and the entry is not written.
    Check& lines = in->lines[id];
    last_row_[id] = r->number();
    if (kind == "deduction") {
      DeductionLine d;
      d.type = static_cast<int16_t>(type);
      d.union_number = union_number;
      d.work_code = work_code;
      if (!r->need("amount")) return;
      r->amount("amount", &d.amount);
      r->amount("employer", &d.employer);
      // Types accepted from an earlier file of this import are found here as well as the company's
      // own.
      if (r->ok() && !k_.deduction_types.count(d.type)) {
        r->refuse(fmt::format("deduction type {} is not in the company", d.type));
      }
      if (r->ok() && take_room(r, kDetailFile)) lines.deduction_lines.push_back(d);
      return;
    }
    PayLine l;
    l.type = static_cast<int16_t>(type);
    l.union_number = union_number;
    l.work_code = work_code;
    r->real("hours", 4, &l.hours);
    // "hours" is a short way to give regular hours; a value in regular_hours replaces it.
    l.regular_hours = l.hours;
    r->real("regular_hours", 4, &l.regular_hours);
    r->real("overtime_hours", 4, &l.overtime_hours);
    r->real("extra_hours", 4, &l.extra_hours);
    r->real("extra_rate", 4, &l.extra_rate);
    r->small("job", 0, 32767, &l.job);
    r->small("merge", 0, 1, &l.merge);
    if (!r->ok()) return;
    auto pay_type = k_.pay_types.find(l.type);
    if (pay_type == k_.pay_types.end()) {
      r->refuse(fmt::format("pay type {} is not in the company", l.type));
      return;
    }
    // Read before the way of pricing is known, because the amount serves twice: as the line's
    // value when there is no rate, and otherwise as a figure to compare with the computed one.
    Cents given = 0;
    r->amount("amount", &given);
    if (pay_type->second == 'T') {
      // Other pay: a quantity at a rate, in the extra columns.
      l.rate_flag = 'T';
      // A class T line takes its value from extra_hours and extra_rate, so both must be nonzero
      // and a rate is refused rather than ignored.
      if (r->has("rate") || l.extra_hours == 0 || l.extra_rate == 0) {
        r->refuse(
            fmt::format("pay type {} is other pay (class T): give its quantity and rate as "
                        "extra_hours and extra_rate, and no rate",
                        l.type));
      }
    } else if (r->has("rate")) {
      l.rate_flag = 'Y';
      r->real("rate", 4, &l.rate_or_amount);
    } else if (r->need("amount")) {
      l.rate_flag = 'N';
      l.rate_or_amount = from_cents(given);
    }
    if (!r->ok()) return;
    // Tested before the amount is computed, so that a product too large for a line does not reach
    // pay_line_amount.
    if (!pay_line_amount_fits(l)) {
      r->refuse("the line's hours at its rate come to more than " +
                money(to_cents(kLargestLineAmount)));
      return;
    }
    l.amount = pay_line_amount(l);
    // A stated amount must equal the computed one to the cent. Flag 'N' is left out because there
    // the amount was itself the source.
    if (r->has("amount") && l.rate_flag != 'N' && given != l.amount) {
      r->refuse("amount " + money(given) + " is not the hours at the rate, " + money(l.amount));
      return;
    }
    if (take_room(r, kDetailFile)) lines.pay.push_back(l);
  }

  // The lines of each check add up to its gross and its deductions.
  void lines_add_up(Input* in) {
    // Goes by the lines, so a check that is given without any keeps the totals of its own row
    // unproved. Sums are exact, in cents: pay lines of 400.00 and 100.00 need a gross of 500.00.
    for (const auto& [id, lines] : in->lines) {
      auto it = k_.checks.find(id);
      if (it == k_.checks.end()) continue;
      const Check& c = it->second->check;
      Cents pay = 0, deducted = 0;
      for (const PayLine& l : lines.pay) pay += l.amount;
      for (const DeductionLine& d : lines.deduction_lines) deducted += d.amount;
      // A wrong sum has no single row to blame, so the message names the last row seen for the
      // check.
      const int row = last_row_[id];
      if (pay != c.gross) {
        in->refusals.push_back(
            fmt::format("row {}: the pay lines of check {} add up to {}, its gross "
                        "is {}",
                        row, shown(id), money(pay), money(c.gross)));
      }
      if (deducted != c.deductions) {
        in->refusals.push_back(
            fmt::format("row {}: the deduction lines of check {} add up to {}, its "
                        "deductions are {}",
                        row, shown(id), money(deducted), money(c.deductions)));
      }
    }
  }

  // A key (a number or a check id) given once in the file; a second row giving it is
  // refused, whether the first was taken or not.
  bool once(Row* r, const std::string& what, const std::string& key) {
    // emplace leaves an existing entry alone, so each repetition names the row that gave the key
    // first.
    auto [it, fresh] = seen_.emplace(key, r->number());
    if (!fresh)
      r->refuse(fmt::format("{} {} is given twice (row {})", what, shown(key), it->second));
    return fresh;
  }

  const Kit& kit_;
  Known& k_;
  int32_t room_ = 0;
  std::map<std::string, int> seen_;
  std::map<std::string, int> last_row_;
};

// ---- Writing ------------------------------------------------------------------------

bool write_inputs(CompanySession* s, const std::vector<Input*>& passed, const Known& known,
                  std::string* why) {
  if (!s->open(payroll_files_with_indexes(*s), why)) return false;
  PayrollWriter w(s);
  // Starts with the company's employees and gains the record of each one added below; checks need
  // that number whether their employee is old or new.
  std::map<std::string, int32_t> records = known.company_employees;
  // Gathered from every file beforehand, because the check-line files come after the checks in the
  // order of work while add_check wants the lines together with the check.
  std::map<std::string, Check> lines;
  for (const Input* in : passed) {
    for (const auto& [id, l] : in->lines) lines[id] = l;
  }
  for (const Input* in : passed) {
    for (const PayType& p : in->pay_types) {
      if (!w.add_pay_type(p, why)) return false;
    }
    for (const DeductionType& d : in->deduction_types) {
      if (!w.add_deduction_type(d, why)) return false;
    }
    for (const Employee& e : in->employees) {
      // Indexing makes the entry and add_employee receives its address to fill in the new record.
      if (!w.add_employee(e, &records[e.number], why)) return false;
    }
    for (const PlannedCheck& p : in->checks) {
      Check c = p.check;
      if (auto l = lines.find(p.id); l != lines.end()) {
        c.pay = l->second.pay;
        c.deduction_lines = l->second.deduction_lines;
      }
      // at() would throw for an unknown employee; check_row has refused such checks, and employees
      // are written before checks.
      if (!w.add_check(records.at(p.employee), p.employee, c, why)) return false;
    }
  }
  return true;
}

int written_count(const Input& in) {
  switch (in.kind) {
    case kPayTypes:
      return static_cast<int>(in.pay_types.size());
    case kDeductionTypes:
      return static_cast<int>(in.deduction_types.size());
    case kEmployees:
      return static_cast<int>(in.employees.size());
    case kChecks:
      return static_cast<int>(in.checks.size());
    default: {
      // Lines are written together with their checks but reported under the file that brought
      // them.
      int n = 0;
      for (const auto& [id, l] : in.lines)
        n += static_cast<int>(l.pay.size() + l.deduction_lines.size());
      return n;
    }
  }
}

}  // namespace

// Returns 0 only if every file passed and was written. 1 can also mean that some files were
// written and others refused, so the messages tell which.
int import_csv_files(const Kit& kit, const std::string& folder,
                     const std::vector<std::string>& files, std::string* out, std::string* err) {
  CompanySession s;
  std::string why;
  if (!s.begin(folder, kit.module, kit.company, &why)) {
    *err += "qxkit import: " + why + "\n";
    return 1;
  }
  // Held to the end: no other import runs meanwhile, and one cut short is put back.
  ChangeJournal journal;
  std::string said;
  bool busy = false;
  const bool began =
      journal.begin(s.folder() + "AUSER/", kit.module, kit.company, &said, &busy, &why);
  // The journal may have something to say even when it begins well, so this is printed before the
  // result is tested.
  if (!said.empty()) *err += "qxkit import: " + said;
  if (!began) {
    *err += "qxkit import: " + why + "\n";
    return 1;
  }
  // Sized once and not resized afterwards: the order of work, the passed list and Known's checks
  // all hold pointers into it.
  std::vector<Input> inputs(files.size());
  bool all = true;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!read_input(files[i], &inputs[i], &why)) {
      // Reading goes on after a bad file, so one run reports the problems of all of them.
      inputs[i].refusals.push_back(why);
      inputs[i].rows.clear();
    }
  }
  Known known;
  // Has to follow journal.begin, which may first put back an import that was cut short and so
  // change what the files hold.
  if (!read_company(&s, &known, &why)) {
    *err += "qxkit import: " + why + "\n";
    return 1;
  }
  // Kinds in their order, files of one kind in the order given.
  std::vector<Input*> order;
  for (int k = 0; k < kKindCount; ++k) {
    for (Input& in : inputs) {
      if (in.kind == k) order.push_back(&in);
    }
  }
  Checker checker(kit, &known);
  std::vector<Input*> passed;
  for (Input* in : order) {
    // A file that could not be read already has its refusal, and its rows are not checked.
    if (in->refusals.empty()) checker.check(in);
    if (!in->refusals.empty()) {
      all = false;
      *err += fmt::format("qxkit import: {} refused, nothing of it is written:\n", in->name);
      for (size_t i = 0; i < in->refusals.size() && i < kRefusalsShown; ++i) {
        *err += "  " + in->refusals[i] + "\n";
      }
      if (in->refusals.size() > kRefusalsShown) {
        *err += fmt::format("  ... and {} more\n",
                            static_cast<int>(in->refusals.size() - kRefusalsShown));
      }
      continue;
    }
    checker.accept(in);
    passed.push_back(in);
  }
  // Leaves before anything is copied or saved, since there is nothing to write.
  if (passed.empty()) return 1;
  // The files as they are go into the journal before the first write; the import is
  // then all or nothing, whatever cuts it short.
  std::vector<int> kept = payroll_files_with_indexes(s);
  const LocalTime t = platform().local_time();
  const std::string what =
      fmt::format("the import into company {} of {} begun {}-{:02}-{:02} {:02}:{:02}:{:02}",
                  kit.company, s.folder(), t.year, t.month, t.day, t.hour, t.minute, t.second);
  bool saved = false;
  // The order is the protection: keep copies the files, the journal stores the copies, and only
  // then does writing begin. Each step runs only if the one before succeeded, and `saved` records
  // whether the company's files can have been touched.
  bool written = s.keep(kept, &why) && (saved = journal.save(what, s.kept_files(), &why)) &&
                 write_inputs(&s, passed, known, &why);
  s.close();
  // The import counts as done only once the journal is committed; a failed commit is treated like
  // a failed write and the files are put back.
  written = written && journal.commit(&why);
  if (!saved) {  // nothing was written yet
    *err +=
        "qxkit import: " + why + "; nothing was written, the company's files are as they were\n";
    return 1;
  }
  if (!written) {
    std::string restored;
    // If the files cannot be put back, the journal is kept, because it then holds the copies from
    // which the next import restores them.
    if (!s.restore(&restored)) {
      *err += "qxkit import: " + why + "; putting the files back failed too: " + restored +
              (saved ? "; the next qxkit import puts them back from " + journal.path() : "") + "\n";
      return 1;
    }
    // Only after a successful restore, when the stored copies are no longer needed.
    journal.discard();
    *err +=
        "qxkit import: " + why + "; nothing was written, the company's files are as they were\n";
    return 1;
  }
  for (const Input* in : passed) {
    *out += fmt::format("{}: {} {} written\n", in->name, written_count(*in), kKindWords[in->kind]);
  }
  *err += fill_warnings(folder, kit.module, kit.company);
  // A refused file makes the result 1 although the others have been written.
  return all ? 0 : 1;
}

std::string import_columns_text() {
  constexpr size_t kWidth = 86;
  // 19 blanks match the two blanks and the 17-character name column that begin each kind, so
  // continued lines stand under its first column.
  const std::string indent(19, ' ');
  std::string text;
  for (int k = 0; k < kKindCount; ++k) {
    const KindColumns& c = kColumns[k];
    // The words of the kind's columns (a column with its note is one); a series begins
    // a line of its own.
    std::vector<std::vector<std::string>> groups(1);
    auto add = [&](const std::vector<Column>& list) {
      for (const Column& col : list) {
        // A note is joined to its column as one word, so a line break cannot part them.
        groups.back().push_back(col.note ? std::string(col.name) + " " + col.note : col.name);
      }
    };
    add(c.required);
    groups.back().emplace_back("|");
    add(c.optional);
    for (const ColumnSeries& series : c.series) {
      // The semicolon goes onto the last word of the group before, and the series then opens a new
      // group, such as "sick_, vacation_, other_ + balance used rate maximum class".
      groups.back().back() += ";";
      groups.emplace_back();
      for (size_t i = 0; i < series.prefixes.size(); ++i) {
        const bool last = i + 1 == series.prefixes.size();
        groups.back().push_back(std::string(series.prefixes[i]) + (last ? "" : ","));
      }
      groups.back().emplace_back("+");
      for (const char* name : series.names) groups.back().emplace_back(name);
    }
    std::string line = fmt::format("  {:<17}", kKindNames[k]);
    bool first_word = true;
    for (const std::vector<std::string>& group : groups) {
      // The line in hand is finished before a new group starts; at the first group there is only
      // the kind's name, and the words follow it.
      if (!first_word) {
        text += line + "\n";
        line = indent;
        first_word = true;
      }
      for (const std::string& word : group) {
        // The added 1 is the blank before the word. A word that is first on its line is placed
        // whatever its length, so a very long one cannot cause endless breaking.
        if (!first_word && line.size() + 1 + word.size() > kWidth) {
          text += line + "\n";
          line = indent;
          first_word = true;
        }
        line += (first_word ? "" : " ") + word;
        first_word = false;
      }
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace qx::kit

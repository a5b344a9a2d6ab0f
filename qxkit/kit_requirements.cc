/*
 * Compares a compiled kit with constant tables of what the payroll programs need and reports the
 * mismatches to a Diagnostics. RequirementChecker goes through the kit group by group: dictionary,
 * screens, print layouts, messages, help and company data. Most rules sit in the table rows and
 * the methods interpret them, so a changed need is usually a changed row. Screens and layouts are
 * both vectors of LayoutItem numbered by set, which is why they share the same lookups. Checking
 * mostly goes on after an error, so that one run lists many problems.
 */
#include "qxkit/kit_requirements.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "base/byte_order.h"
#include "base/status.h"
#include "payroll/payroll_fields.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_screens.h"

namespace qx::kit {

namespace {

// ---------------------------------------------------------------- dictionary

// The payroll files' fields (payroll/payroll_fields.h) must be in the dictionary with
// the forms the programs rely on.

bool raw_letter(char t) { return std::strchr("DFIJLT", t) == nullptr; }

// Tests a dictionary field against a form code. L and J stand in for each other, R takes D or F,
// and N takes D, F, I, J or L of any length, or a raw letter of length 1. The numbered text forms
// come last: "T>25" accepts T fields of length 25 or more, "T25" only 25 exactly. A code outside
// these patterns reaches std::stoi, which throws if it finds no digits.
bool has_form(const FieldDef& f, const std::string& form) {
  char t = f.type;
  int n = f.length;
  if (form == "L" || form == "J") return t == 'L' || t == 'J';
  if (form == "R") return t == 'D' || t == 'F';
  if (form == "I") return t == 'I';
  if (form == "B1") return raw_letter(t) && n == 1;
  if (form == "T1") return (t == 'T' || raw_letter(t)) && n == 1;
  if (form == "R2") return raw_letter(t) && n == 2;
  if (form == "N") return !raw_letter(t) ? t != 'T' : n == 1;
  if (form == "T") return t == 'T';
  // Must come before the exact test, which would hand ">25" to std::stoi and throw.
  if (form.size() > 2 && form[1] == '>') return t == 'T' && n >= std::stoi(form.substr(2));
  return t == 'T' && n == std::stoi(form.substr(1));
}

// One index the kit must define. With no fields listed and union_key false, an index over the
// right file passes whatever its key is.
struct IndexNeed {
  uint8_t index;
  uint8_t of;
  uint16_t fields[2];  // 0 ends; {0, 0} with `union_key`: one T6 field
  bool union_key;
};

// Field order counts: the check index is keyed on employee number first and period date second.
constexpr IndexNeed kIndexNeeds[] = {
    {kEmployeeNumberIndex, kEmployeeFile, {kEmployeeNumber.number, 0}, false},
    {kEmployeeNameIndex, kEmployeeFile, {0, 0}, false},
    {kEmployeeDepartmentIndex, kEmployeeFile, {0, 0}, false},
    {kUnionIndex, kUnionFile, {0, 0}, true},
    {kCheckIndex, kCheckFile, {kCheckEmployeeNumber.number, kCheckPeriodDate.number}, false},
};

constexpr uint8_t kRecordFiles[] = {kEmployeeFile, kPayTypeFile,    kDeductionTypeFile,
                                    kUnionFile,    kCheckFile,      kCheckDetailFile,
                                    kPtdDeductionFile, kPtdPayFile};

// ---------------------------------------------------------------- screens

// How a screen variable is used: 'E' edited, 'S' shown only, 'R' edited and
// right-aligned, 'h' edited and reaching the program as typed (no upper case).
struct ScreenNeed {
  uint8_t program;
  uint8_t screen;
  uint16_t variable;
  char type;
  // Equal minimum and maximum ask for one exact width: 25, 25 refuses 24 and 26, while 1, 0 takes
  // any width from 1 up.
  uint8_t min_width;
  uint8_t max_width;  // 0: any
  char use;
};

// Program 0 is a placeholder, which screens() replaces in a copy of each row.
constexpr ScreenNeed kLayoutChoice[] = {
    {0, 2, 1, 'I', 1, 0, 'S'},
    {0, 2, 2, 'T', 15, 0, 'S'},
    {0, 3, 1, 'T', 3, 3, 'E'},
};

// Extra variables on a screen are not refused, but help() asks for a help entry if they can be
// edited.
constexpr ScreenNeed kScreenNeeds[] = {
    {17, 4, 1, 'D', 1, 0, 'E'},   {17, 4, 2, 'T', 6, 6, 'E'},   {17, 4, 3, 'T', 6, 6, 'E'},
    {17, 4, 4, 'T', 25, 25, 'E'}, {17, 4, 5, 'T', 25, 25, 'E'}, {17, 4, 6, 'D', 1, 0, 'E'},
    {17, 4, 7, 'D', 1, 0, 'E'},   {17, 4, 8, 'J', 8, 8, 'E'},   {17, 4, 9, 'J', 8, 8, 'E'},
    {17, 4, 10, 'T', 1, 1, 'E'},  {17, 5, 1, 'T', 8, 8, 'R'},   {17, 6, 1, 'T', 8, 8, 'E'},
    {17, 6, 2, 'T', 8, 8, 'E'},   {17, 6, 3, 'J', 8, 8, 'E'},   {17, 6, 4, 'J', 8, 8, 'E'},
    {17, 7, 1, 'J', 8, 8, 'E'},   {18, 4, 1, 'J', 8, 8, 'E'},   {18, 4, 2, 'J', 8, 8, 'E'},
    {18, 4, 3, 'T', 1, 1, 'E'},   {18, 4, 4, 'T', 1, 1, 'E'},   {18, 4, 5, 'T', 1, 1, 'E'},
    {18, 4, 6, 'T', 1, 1, 'E'},   {18, 4, 10, 'T', 1, 1, 'E'},  {23, 4, 1, 'T', 6, 6, 'E'},
    {23, 4, 2, 'T', 6, 6, 'E'},   {23, 4, 3, 'T', 25, 25, 'E'}, {23, 4, 4, 'T', 25, 25, 'E'},
    {23, 4, 5, 'D', 1, 0, 'E'},   {23, 4, 6, 'D', 1, 0, 'E'},   {23, 5, 1, 'J', 8, 8, 'E'},
    {23, 5, 2, 'J', 8, 8, 'E'},   {23, 6, 1, 'T', 1, 1, 'h'},   {24, 4, 1, 'T', 1, 1, 'E'},
    {24, 4, 2, 'T', 1, 1, 'E'},   {24, 7, 1, 'D', 1, 0, 'E'},   {24, 7, 2, 'D', 1, 0, 'E'},
    {24, 5, 1, 'J', 8, 8, 'E'},   {24, 5, 2, 'J', 8, 8, 'E'},   {24, 6, 1, 'T', 1, 1, 'h'},
    {24, 8, 1, 'T', 1, 1, 'E'},   {24, 9, 1, 'T', 3, 3, 'E'},   {51, 1, 1, 'T', 6, 6, 'E'},
    {51, 1, 2, 'T', 6, 6, 'E'},   {51, 1, 3, 'D', 1, 0, 'E'},   {51, 1, 4, 'D', 1, 0, 'E'},
    {51, 1, 5, 'D', 1, 0, 'E'},   {51, 1, 6, 'D', 1, 0, 'E'},   {51, 1, 7, 'D', 1, 0, 'E'},
    {51, 1, 8, 'D', 1, 0, 'E'},   {51, 1, 9, 'J', 8, 8, 'E'},   {51, 1, 10, 'J', 8, 8, 'E'},
    {51, 1, 11, 'T', 4, 4, 'E'},  {51, 1, 12, 'T', 4, 4, 'E'},  {51, 1, 13, 'T', 1, 1, 'E'},
    {51, 1, 14, 'T', 1, 1, 'E'},  {51, 1, 15, 'T', 1, 1, 'E'},  {51, 1, 16, 'T', 1, 1, 'E'},
    {51, 1, 17, 'T', 1, 1, 'E'},  {51, 2, 1, 'T', 1, 1, 'E'},   {51, 3, 1, 'T', 6, 6, 'S'},
    {51, 4, 1, 'D', 1, 0, 'E'},   {51, 6, 1, 'T', 1, 1, 'E'},   {51, 7, 1, 'T', 1, 1, 'E'},
};

constexpr uint8_t kLayoutChoicePrograms[] = {17, 18, 23, 24};

// One demand on a whole screen. Several demands take several rows: screen 10 of program 24 needs
// both an area and value items.
struct ScreenUse {
  uint8_t program;
  uint8_t screen;
  char use;  // 'P' painted (needs texts), 'A' needs an area, 'V' needs value items
};

constexpr ScreenUse kScreenUses[] = {
    {17, 1, 'P'},  {17, 6, 'P'},  {17, 7, 'P'}, {17, 6, 'A'},  {18, 1, 'P'},
    {23, 1, 'P'},  {24, 1, 'P'},  {24, 9, 'P'}, {24, 11, 'P'}, {24, 10, 'A'},
    {24, 11, 'A'}, {24, 10, 'V'}, {51, 1, 'P'}, {51, 3, 'P'},  {51, 3, 'A'},
};

struct RepeatNeed {
  uint8_t program;
  uint8_t screen;
  uint8_t min_positions;
  uint8_t max_positions;
};

// Both bounds are inclusive. Each lower bound is at least 2, so a screen without a repetition
// item, which positions() counts as 0, is refused.
constexpr RepeatNeed kRepeatNeeds[] = {
    {17, 2, 2, 20}, {18, 2, 2, 20}, {23, 2, 2, 19}, {24, 2, 2, 20}, {24, 9, 15, 15},
};

// ---------------------------------------------------------------- layouts

// Sets and variables, one row per variable; a row with variable 0 only asks for the
// set. Variables listed for a range of numbers are expanded by `expand_sets`.
struct SetRange {
  // Style separates the alternatives of program 17, 1 for the check form and 2 for the
  // register-style layout; the other programs use 0.
  uint8_t program, style, set;
  uint16_t first, last;
  char type;
  uint8_t min_width;
};

// The union report's hours texts: the report form at width 8 grows past 8 characters
// from 100 hours on, so their fields leave room for large totals (99999 hours).
constexpr uint8_t kHoursField = 11;

// A row covers first to last inclusive: set 1 of the check form asks for variables 2 to 12 as T,
// each at least 23 wide. Numbers that no row covers, such as 47 to 59 there, are neither asked for
// nor refused.
constexpr SetRange kSetRanges[] = {
    // Program 18, check register.
    {18, 0, 1, 1, 1, 'T', 8},
    {18, 0, 1, 2, 2, 'D', 1},
    {18, 0, 1, 3, 3, 'T', 2},
    {18, 0, 1, 4, 4, 'T', 1},
    {18, 0, 2, 1, 4, 'T', 1},
    {18, 0, 3, 0, 0, 0, 0},
    {18, 0, 4, 1, 3, 'T', 1},
    {18, 0, 4, 4, 4, 'D', 1},
    {18, 0, 5, 0, 0, 0, 0},
    {18, 0, 6, 1, 1, 'D', 1},
    {18, 0, 6, 2, 2, 'I', 1},
    {18, 0, 7, 0, 0, 0, 0},
    {18, 0, 8, 1, 1, 'T', 8},
    {18, 0, 8, 2, 2, 'D', 1},
    {18, 0, 8, 3, 3, 'T', 2},
    {18, 0, 8, 4, 4, 'T', 1},
    {18, 0, 8, 5, 5, 'L', 1},
    {18, 0, 9, 0, 0, 0, 0},
    {18, 0, 10, 1, 1, 'I', 1},
    {18, 0, 10, 2, 2, 'D', 1},
    {18, 0, 11, 1, 1, 'D', 1},
    {18, 0, 12, 0, 0, 0, 0},
    {18, 0, 13, 1, 1, 'I', 1},
    {18, 0, 13, 2, 2, 'D', 1},
    {18, 0, 14, 1, 1, 'D', 1},
    {18, 0, 15, 1, 5, 'D', 1},
    // Program 23, direct deposit.
    {23, 0, 1, 1, 1, 'T', 8},
    {23, 0, 1, 2, 2, 'D', 1},
    {23, 0, 1, 3, 3, 'T', 2},
    {23, 0, 1, 4, 4, 'T', 1},
    {23, 0, 1, 5, 5, 'T', 6},
    {23, 0, 1, 6, 6, 'T', 15},
    {23, 0, 2, 1, 1, 'Y', 1},
    {23, 0, 3, 1, 1, 'D', 1},
    {23, 0, 3, 2, 2, 'J', 8},
    {23, 0, 4, 1, 1, 'D', 1},
    {23, 0, 4, 2, 2, 'Y', 1},
    {23, 0, 5, 1, 1, 'D', 1},
    // Program 24, union report: Report sets, then Audit sets.
    {24, 0, 1, 1, 1, 'T', 8},
    {24, 0, 1, 2, 2, 'D', 1},
    {24, 0, 1, 3, 3, 'T', 2},
    {24, 0, 1, 4, 4, 'T', 1},
    {24, 0, 1, 5, 5, 'T', 1},
    {24, 0, 1, 6, 10, 'T', 1},
    {24, 0, 1, 11, 11, 'T', 15},
    {24, 0, 1, 12, 12, 'T', 11},
    {24, 0, 2, 0, 0, 0, 0},
    {24, 0, 3, 1, 1, 'D', 1},
    {24, 0, 3, 2, 2, 'T', kHoursField},
    {24, 0, 3, 3, 5, 'I', 1},
    {24, 0, 3, 6, 7, 'D', 1},
    {24, 0, 4, 1, 1, 'D', 1},
    {24, 0, 4, 2, 2, 'T', kHoursField},
    {24, 0, 4, 3, 4, 'I', 1},
    {24, 0, 5, 5, 5, 'I', 1},
    {24, 0, 5, 6, 7, 'D', 1},
    {24, 0, 6, 1, 3, 'D', 1},
    {24, 0, 6, 4, 6, 'T', kHoursField},
    {24, 0, 6, 10, 10, 'T', kHoursField},
    {24, 0, 6, 11, 16, 'D', 1},
    {24, 0, 16, 1, 3, 'D', 1},
    {24, 0, 16, 4, 6, 'T', kHoursField},
    {24, 0, 16, 10, 10, 'T', kHoursField},
    {24, 0, 16, 11, 16, 'D', 1},
    {24, 0, 16, 17, 17, 'T', 1},
    {24, 0, 18, 1, 1, 'I', 1},
    {24, 0, 20, 1, 3, 'D', 1},
    {24, 0, 20, 4, 7, 'T', kHoursField},
    {24, 0, 20, 8, 9, 'T', 1},
    {24, 0, 7, 1, 1, 'T', 8},
    {24, 0, 7, 2, 2, 'D', 1},
    {24, 0, 7, 3, 3, 'T', 2},
    {24, 0, 7, 4, 4, 'T', 1},
    {24, 0, 7, 5, 5, 'T', 1},
    {24, 0, 7, 6, 10, 'T', 1},
    {24, 0, 7, 11, 11, 'T', 15},
    {24, 0, 7, 12, 12, 'T', 11},
    {24, 0, 8, 0, 0, 0, 0},
    {24, 0, 9, 1, 1, 'D', 1},
    {24, 0, 9, 2, 2, 'T', kHoursField},
    {24, 0, 9, 3, 5, 'I', 1},
    {24, 0, 9, 6, 7, 'D', 1},
    {24, 0, 10, 1, 1, 'D', 1},
    {24, 0, 10, 2, 2, 'T', kHoursField},
    {24, 0, 10, 3, 4, 'I', 1},
    {24, 0, 11, 5, 5, 'I', 1},
    {24, 0, 11, 6, 7, 'D', 1},
    {24, 0, 12, 1, 3, 'D', 1},
    {24, 0, 12, 4, 7, 'T', kHoursField},
    {24, 0, 12, 8, 9, 'T', 1},
    {24, 0, 12, 10, 10, 'T', kHoursField},
    {24, 0, 12, 11, 16, 'D', 1},
    {24, 0, 17, 1, 3, 'D', 1},
    {24, 0, 17, 4, 7, 'T', kHoursField},
    {24, 0, 17, 8, 9, 'T', 1},
    {24, 0, 17, 10, 10, 'T', kHoursField},
    {24, 0, 17, 11, 16, 'D', 1},
    {24, 0, 17, 17, 17, 'T', 1},
    {24, 0, 19, 1, 1, 'I', 1},
    {24, 0, 21, 1, 3, 'D', 1},
    {24, 0, 21, 4, 7, 'T', kHoursField},
    {24, 0, 21, 8, 9, 'T', 1},
    // Program 17, a check form (set 1).
    {17, 1, 1, 1, 1, 'T', 11},
    {17, 1, 1, 2, 12, 'T', 23},
    {17, 1, 1, 13, 13, 'T', 19},
    {17, 1, 1, 14, 23, 'T', 11},
    {17, 1, 1, 24, 44, 'D', 1},
    {17, 1, 1, 45, 45, 'T', 19},
    {17, 1, 1, 46, 46, 'T', 21},
    {17, 1, 1, 60, 70, 'T', 11},
    {17, 1, 1, 71, 71, 'D', 1},
    {17, 1, 1, 72, 72, 'T', 11},
    {17, 1, 1, 73, 73, 'D', 1},
    // Program 17, a register-style layout.
    {17, 2, 1, 1, 2, 'D', 1},
    {17, 2, 2, 0, 0, 0, 0},
    {17, 2, 3, 1, 3, 'T', 9},
    {17, 2, 4, 0, 0, 0, 0},
    {17, 2, 5, 0, 0, 0, 0},
    {17, 2, 6, 0, 0, 0, 0},
    {17, 2, 7, 1, 1, 'T', 1},
    {17, 2, 7, 2, 3, 'D', 1},
    {17, 2, 8, 1, 1, 'D', 1},
};

// The value item of a screen or set with this variable (first such item), or null.
const LayoutItem* find_variable(const std::vector<LayoutItem>& items, int set, int variable,
                                size_t* index) {
  for (size_t i = 0; i < items.size(); ++i) {
    const LayoutItem& it = items[i];
    if (it.set() == set && it.type() == kItemValue && it.is_variable() &&
        it.variable_number() == variable) {
      *index = i;
      return &it;
    }
  }
  // The index is left untouched here, so callers preset it to 0.
  return nullptr;
}

// Finds the item that holds what belongs to a whole set, such as its area, kind or line count;
// null if the set has none.
const LayoutItem* find_header(const std::vector<LayoutItem>& items, int set) {
  for (const LayoutItem& it : items) {
    if (it.set() == set && it.type() == kItemSetHeader) return &it;
  }
  return nullptr;
}

// Holds the kit and the diagnostics without owning them, so both must outlive it. The check
// methods return nothing: a failed check shows only as a new message in d_, from which run()
// derives its result.
class RequirementChecker {
 public:
  RequirementChecker(const Kit& kit, Diagnostics* d) : kit_(kit), d_(d) {}

  bool run() {
    // Messages that d held before are not counted, so an earlier complaint does not make this
    // check fail.
    size_t before = d_->messages().size();
    dictionary();
    for (const ProgramScreens& p : kit_.screens) screens(p);
    for (const ProgramInfo& p : kit_.programs) {
      if (find_screens(p.number) == nullptr)
        error(p.at, fmt::format("program {} has no screens", p.number));
    }
    for (uint8_t p : {17, 18, 23, 24, 51}) {
      if (kit_.program(p) == nullptr)
        error(Place{kit_.folder + "/installation.kit", 1}, fmt::format("program {} is missing", p));
    }
    layouts();
    messages();
    help();
    company();
    return d_->messages().size() == before;
  }

 private:
  void error(const Place& at, const std::string& m) { d_->error(at.file, at.line, m); }

  Place dictionary_place(int line) const { return Place{kit_.folder + "/dictionary.kit", line}; }

  void dictionary() {
    const Dictionary& dict = kit_.dictionary;
    for (uint8_t f : kRecordFiles) {
      const FileDef* fd = dict.file(f);
      if (fd == nullptr || fd->is_index)
        error(dictionary_place(1), fmt::format("file {} is missing", f));
      else if (fd->kind != 'M')
        error(fd->at, fmt::format("file {} needs kind M (a record buffer)", f));
    }
    for (const PayrollField& n : kPayrollFields) {
      const FileDef* f = dict.file(n.file);
      // Without the file there are no fields to search; the loop above has already named any file
      // of kRecordFiles that is missing.
      if (f == nullptr) continue;
      const FieldDef* fd = f->field(n.record_type, n.number);
      if (fd == nullptr) {
        error(f->at, fmt::format("file {} needs {} field {} ({})", n.file,
                                 n.record_type == kControlRecordType ? "control" : "data", n.number,
                                 n.form));
      } else if (!has_form(*fd, n.form)) {
        error(fd->at,
              fmt::format("field {} of file {} must be of the form {}", n.number, n.file, n.form));
      }
    }
    for (const IndexNeed& n : kIndexNeeds) index_need(n);
  }

  // Checks that the index exists, is an index and covers the right file, and only then its key,
  // since the key of a wrong index tells nothing.
  void index_need(const IndexNeed& n) {
    const Dictionary& dict = kit_.dictionary;
    const FileDef* ix = dict.file(n.index);
    if (ix == nullptr || !ix->is_index || ix->indexed_file != n.of) {
      error(dictionary_place(1), fmt::format("index {} over file {} is missing", n.index, n.of));
      return;
    }
    if (n.union_key) {
      // The list must hold exactly one field before its type and length are read. Length 6 is
      // three tildes plus three digits.
      const FieldDef* k = ix->control.size() == 1 ? &ix->control[0] : nullptr;
      if (k == nullptr || k->type != 'T' || k->length != 6) {
        error(ix->at, "the union index is keyed on one T 6 field (\"~~~\" and three digits)");
      }
      return;
    }
    // Dropping the zero fillers turns {n, 0} into a list of one. It is compared with the whole
    // key, so an extra or reordered key field fails, while an empty list asks for nothing.
    std::vector<uint16_t> want;
    for (uint16_t f : n.fields) {
      if (f) want.push_back(f);
    }
    if (!want.empty() && ix->key_fields != want) {
      std::string list;
      for (uint16_t f : want) list += fmt::format(" {}", f);
      error(ix->at, fmt::format("index {} is keyed on the fields{}", n.index, list));
    }
  }

  const ProgramScreens* find_screens(int program) const {
    for (const ProgramScreens& p : kit_.screens) {
      if (p.program == program) return &p;
    }
    return nullptr;
  }

  Place item_place(const ProgramScreens& p, size_t i) const {
    return Place{p.source, i < p.lines.size() ? p.lines[i] : 1};
  }

  // Checks one variable for presence, type, width, editing and alignment. Only a missing variable
  // ends the check; other mismatches are reported side by side. The lookup takes the first
  // matching item, so a second field for the same variable is not examined here.
  void screen_need(const ProgramScreens& p, const ScreenNeed& n) {
    size_t i = 0;
    const LayoutItem* it = find_variable(p.items, n.screen, n.variable, &i);
    Place at{p.source, 1};
    if (it == nullptr) {
      error(at, fmt::format("screen {} needs a field for variable {} ({})", n.screen, n.variable,
                            static_cast<char>(n.type)));
      return;
    }
    at = item_place(p, i);
    if (it->data_type() != n.type) {
      error(at, fmt::format("screen {} variable {} is of type {}", n.screen, n.variable,
                            static_cast<char>(n.type)));
    }
    // A maximum of 0 lifts the upper limit. For a 6, 6 row, widths 5 and 7 both fail, and the
    // message gives the one permitted width instead of a minimum.
    if (it->width() < n.min_width || (n.max_width && it->width() > n.max_width)) {
      error(at, n.max_width == n.min_width
                    ? fmt::format(
                          "screen {} variable {} is {} wide (the program's text holds that much)",
                          n.screen, n.variable, n.min_width)
                    : fmt::format("screen {} variable {} is at least {} wide", n.screen, n.variable,
                                  n.min_width));
    }
    uint8_t kind = it->bytes[kItemEntryKindByte];
    bool editable = kind == 'I' || kind == 'M' || kind == 'V';
    // Compares two yes-or-no answers: a shown-only row refuses an editable field, and any other
    // row refuses one that is not editable.
    if (editable != (n.use != 'S')) {
      error(at, fmt::format("screen {} variable {} is {}", n.screen, n.variable,
                            n.use == 'S' ? "shown only" : "edited"));
    }
    if (n.use == 'R' && it->bytes[kItemAlignmentByte] != 'R') {
      error(at,
            fmt::format("screen {} variable {} is right-aligned (align=R)", n.screen, n.variable));
    }
    uint8_t c = it->bytes[kItemPrintOptionByte];
    if (n.use == 'h' && (c == 'H' || c == 'L')) {
      error(at, fmt::format("screen {} variable {} must reach the program as typed (no upper)",
                            n.screen, n.variable));
    }
  }

  // Counts the places a screen repeats at, from its first repetition item. The stored byte leaves
  // out the first place, so 14 gives the 15 places that screen 9 of program 24 needs. Without such
  // an item the result is 0.
  static int positions(const ProgramScreens& p, int screen) {
    for (const LayoutItem& it : p.items) {
      if (it.set() == screen && it.type() == kItemRepetition)
        return it.bytes[kItemRepeatCountByte] + 1;
    }
    return 0;
  }

  // Checks all screens of one program. Every table is filtered by program number, so a program
  // absent from them meets only the last rule, about texts and fills.
  void screens(const ProgramScreens& p) {
    for (const ScreenNeed& n : kScreenNeeds) {
      if (n.program == p.program) screen_need(p, n);
    }
    bool choice = std::find(std::begin(kLayoutChoicePrograms), std::end(kLayoutChoicePrograms),
                            p.program) != std::end(kLayoutChoicePrograms);
    if (choice) {
      for (ScreenNeed n : kLayoutChoice) {
        n.program = p.program;
        screen_need(p, n);
      }
    }
    // Must be complete before the scan at the end, which judges each text or fill by whether its
    // screen is in this set.
    std::set<int> painted;
    for (const ScreenUse& u : kScreenUses) {
      if (u.program != p.program) continue;
      if (u.use == 'P') painted.insert(u.screen);
      screen_use(p, u);
    }
    for (const RepeatNeed& r : kRepeatNeeds) {
      if (r.program != p.program) continue;
      int n = positions(p, r.screen);
      if (n < r.min_positions || n > r.max_positions) {
        error(Place{p.source, 1},
              r.min_positions == r.max_positions
                  ? fmt::format("screen {} repeats at {} places", r.screen, r.min_positions)
                  : fmt::format("screen {} repeats at {} to {} places", r.screen, r.min_positions,
                                r.max_positions));
      }
    }
    // Screen 10 of program 24 has A and V rows but no P row, so a text or fill on it is reported.
    for (size_t i = 0; i < p.items.size(); ++i) {
      const LayoutItem& it = p.items[i];
      if ((it.type() == kItemText || it.type() == kItemFill) && !painted.count(it.set())) {
        error(item_place(p, i),
              fmt::format("screen {} is never painted, so its texts would not show; put "
                          "them on a painted screen",
                          it.set()));
        // Stops at the first such item, so a screen full of texts gives one message and not
        // dozens.
        return;
      }
    }
  }

  void screen_use(const ProgramScreens& p, const ScreenUse& u) {
    Place at{p.source, 1};
    const LayoutItem* h = find_header(p.items, u.screen);
    if (h == nullptr) {
      error(at, fmt::format("screen {} is missing", u.screen));
      return;
    }
    // Only the bytes at offsets 2 and 3 are tested: an area that starts at 0 0 passes, and one
    // with both of these zero counts as not given.
    if (u.use == 'A' && !(h->bytes[kScreenAreaByte + 2] || h->bytes[kScreenAreaByte + 3])) {
      error(at, fmt::format("screen {} needs an area (area = top left bottom right)", u.screen));
    }
    // Fills do not count as texts here, although screens() accepts them only on painted screens.
    bool texts = false;
    bool values = false;
    for (const LayoutItem& it : p.items) {
      if (it.set() != u.screen) continue;
      texts = texts || it.type() == kItemText;
      values = values || it.type() == kItemValue;
    }
    if (u.use == 'P' && !texts)
      error(at, fmt::format("screen {} is painted and needs texts", u.screen));
    if (u.use == 'V' && !values) error(at, fmt::format("screen {} needs value items", u.screen));
  }

  // Layouts are reached through their programs, so one whose program the kit does not list is not
  // examined. Programs outside the four named here may have no layout.
  void layouts() {
    for (const ProgramInfo& p : kit_.programs) {
      bool needs = p.number == 17 || p.number == 18 || p.number == 23 || p.number == 24;
      bool any = false;
      for (const Report& r : kit_.reports) {
        if (r.program != p.number) continue;
        any = true;
        report(r);
      }
      if (needs && !any)
        error(p.at, fmt::format("program {} needs at least one print layout", p.number));
    }
  }

  // Picks the rows of kSetRanges by program and style, tests each variable they name, then the
  // headers of the sets involved.
  void report(const Report& r) {
    const LayoutItem* first = find_header(r.items, 1);
    // The layout itself shows its style: for program 17, a set 1 of kind R makes it a check form;
    // anything else, even a missing set 1, makes it register-style.
    bool check_form = r.program == 17 && first && first->bytes[kItemSetKindByte] == 'R';
    uint8_t style = r.program != 17 ? 0 : check_form ? 1 : 2;
    Place at{r.source, r.lines.empty() ? 1 : r.lines[0]};
    if (check_form) check_form_rules(r, at);
    // Collects the sets of all matching rows. For a row with variable 0 this entry is the sole
    // effect.
    std::set<int> wanted;
    for (const SetRange& s : kSetRanges) {
      if (s.program != r.program || s.style != style) continue;
      wanted.insert(s.set);
      // A row for 6 to 10 gives five lookups; a row for 0 to 0 runs once and is skipped.
      for (int v = s.first; v <= s.last; ++v) {
        if (v == 0) continue;
        size_t i = 0;
        const LayoutItem* it = find_variable(r.items, s.set, v, &i);
        Place where{r.source, i < r.lines.size() ? r.lines[i] : at.line};
        // The tests are chained, so a variable gives at most one message: its width is looked at
        // only if it is present and of the right type.
        if (it == nullptr) {
          error(at, fmt::format("layout {} ({}) needs variable {} ({}) in set {}", r.number, r.name,
                                v, static_cast<char>(s.type), s.set));
        } else if (it->data_type() != s.type) {
          error(where, fmt::format("variable {} of set {} is of type {}", v, s.set,
                                   static_cast<char>(s.type)));
        } else if (it->width() < s.min_width) {
          error(where,
                fmt::format("variable {} of set {} is at least {} wide", v, s.set, s.min_width));
        }
      }
    }
    for (int set : wanted) {
      const LayoutItem* h = find_header(r.items, set);
      if (h == nullptr) {
        error(at, fmt::format("layout {} ({}) needs set {}", r.number, r.name, set));
      } else if (!(check_form && set == 1) && h->bytes[kItemSetKindByte] != 'N') {
        // Set 1 of a check form is exempt, since kind R is what marked the layout as a check form.
        error(at, fmt::format("set {} of layout {} is printed whole: kind N", set, r.number));
      }
    }
  }

  // REQUIRES: set 1 has a header. report() ensures it by calling this only after finding that
  // header with kind R.
  void check_form_rules(const Report& r, const Place& at) {
    const LayoutItem* h = find_header(r.items, 1);
    // No byte can give -1, so a form without a repetition item fails the same test as one with a
    // wrong count.
    int count = -1;
    for (const LayoutItem& it : r.items) {
      if (it.set() == 1 && it.type() == kItemRepetition) count = it.bytes[kItemRepeatCountByte];
    }
    if (count != 1)
      error(at, "a check form's set 1 has exactly one repetition across (across = 1)");
    if (h->bytes[kItemLineCountByte] != r.page_length) {
      error(at,
            "a check form's page length is its set 1's line count (no page ends between checks)");
    }
  }

  void messages() {
    Place at{kit_.folder + "/messages.kit", 1};
    for (int n : kShownMessages) {
      if (!kit_.messages.count(n))
        error(at, fmt::format("message {} is shown by the system and missing", n));
    }
    // Only the type is tested here; an absent message is passed over.
    auto m26 = kit_.messages.find(kOutOfMemory);
    if (m26 != kit_.messages.end() && m26->second.type != 'R') {
      error(m26->second.at, "message 26 has type R, as the out-of-memory exit prints it");
    }
  }

  bool has_help(const std::vector<HelpEntry>& entries, const HelpKey& k) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const HelpEntry& e) { return e.key == k; });
  }

  // Asks for help at three levels: fixed entries in the library, menu entries for the module and
  // each of its programs, and one entry for each field that can be edited.
  void help() {
    Place lib{kit_.folder + "/help/UTILHELP.kit", 1};
    // The std::string keeps the literal's terminating zero out of the loop.
    for (char k : std::string("ACEFNPRTWXYZ")) {
      if (!has_help(kit_.library_help, HelpKey{0, 0, k, 0}))
        error(lib, fmt::format("help entry {} ({}) is missing", k, static_cast<char>(k)));
    }
    Place mod{kit_.folder + "/help/" + kit_.module + "HELP.kit", 1};
    if (!has_help(kit_.module_help, HelpKey{0, 0, 'O', 0}))
      error(mod, "the module menu's help (0 0 O 0) is missing");
    for (const ProgramInfo& p : kit_.programs) {
      if (!has_help(kit_.module_help, HelpKey{0, p.number, 'X', 0})) {
        error(mod,
              fmt::format("the menu help of program {} (0 {} X 0) is missing", p.number, p.number));
      }
    }
    // Covers all screens in the kit and not just the variables in kScreenNeeds, so a new editable
    // field needs a new help entry.
    for (const ProgramScreens& p : kit_.screens) {
      for (size_t i = 0; i < p.items.size(); ++i) {
        const LayoutItem& it = p.items[i];
        uint8_t kind = it.bytes[kItemEntryKindByte];
        if (it.type() != kItemValue || !(kind == 'I' || kind == 'M' || kind == 'V')) continue;
        // The key comes from the field itself, so renumbering a field or moving it to another
        // screen changes the help entry it needs.
        HelpKey k{p.program, it.set(), static_cast<char>(it.source()), it.variable_number()};
        if (!has_help(kit_.module_help, k)) {
          error(item_place(p, i),
                fmt::format("this field needs help: [help {} {} {} {}] in {}", k.program, k.section,
                            static_cast<char>(k.kind), k.number, mod.file));
        }
      }
    }
  }

  // Reads two raw byte images by offset without testing their sizes, so both must be complete when
  // this runs.
  void company() {
    Place at{kit_.folder + "/company.kit", 1};
    // The table follows directly after the company record, one byte per program number: program 17
    // is at offset 17. The image must reach past entry 51.
    const uint8_t* locations = kit_.company_file.image.data() + kCompanyRecordSize;
    for (int p : {0, 17, 18, 23, 24, 51}) {
      if (locations[p] == 0)
        error(at, fmt::format("program {} must have a location in [programs]", p));
    }
    for (int c = 0; c < kConsoles; ++c) {
      // Blocks are 810 bytes long and console 0 has the second one: console 0 starts at byte 810,
      // console 2 at 2430.
      const uint8_t* station = kit_.config.data() + static_cast<size_t>(c + 1) * 810;
      // Ten bytes take in the nine letters and their closing zero, so a longer name that merely
      // begins this way is not taken for an undefined station.
      if (std::memcmp(station, "UNDEFINED", 10) == 0) {
        error(Place{kit_.folder + "/stations.kit", 1}, fmt::format("console {} has no station", c));
      }
    }
  }

  const Kit& kit_;
  Diagnostics* d_;
};

}  // namespace

// d must not be null, since run() reads its message count first.
bool check_requirements(const Kit& kit, Diagnostics* d) { return RequirementChecker(kit, d).run(); }

}  // namespace qx::kit

// The union report in-process over a small company: which lines are collected in each
// mode, the report printed from the sorted work file through a test layout whose every
// set prints its variables between bars, and the work files met at entry.
#include "payroll/register/union_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "data/field_values.h"
#include "data/index_format.h"
#include "data/path_table.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/union_collect.h"
#include "payroll/register/union_fields.h"
#include "payroll/register/union_print.h"
#include "payroll/register/union_state.h"
#include "payroll/register/union_work_file.h"
#include "payroll/register/work_file.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_device.h"
#include "report/print_state.h"
#include "services/company_file.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/next_program.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "sort/sort_utility.h"
#include "tests/support/layout_files.h"
#include "tests/support/payroll_company.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/union_company.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::PayrollCompany;

namespace uf = union_fields;

// ---- The company ----------------------------------------------------------------

kit::PayLine hours_line(int16_t type, double hours, double rate, uint8_t union_number,
                        const char* work_code = "SHOP") {
  kit::PayLine l;
  l.type = type;
  l.hours = hours;
  l.regular_hours = hours;
  l.rate_or_amount = rate;
  l.rate_flag = 'Y';
  l.union_number = union_number;
  l.work_code = work_code;
  l.job = 100;
  return l;
}

// A class-T line: its quantity and rate in the extra fields.
kit::PayLine quantity_line(int16_t type, double quantity, double rate, uint8_t union_number) {
  kit::PayLine l = hours_line(type, 0, 0, union_number);
  l.rate_flag = 'T';
  l.extra_hours = quantity;
  l.extra_rate = rate;
  return l;
}

kit::DeductionLine deduction(int16_t type, double amount, double employer, uint8_t union_number,
                             const char* work_code = "SHOP") {
  kit::DeductionLine d;
  d.type = type;
  d.amount = kit::to_cents(amount);
  d.employer = kit::to_cents(employer);
  d.union_number = union_number;
  d.work_code = work_code;
  return d;
}

kit::Check check(const char* date, std::vector<kit::PayLine> pay,
                 std::vector<kit::DeductionLine> deductions) {
  kit::Check c;
  c.period_date = parse_date(date);
  c.number = "    1001";
  c.printed = true;
  c.pay = std::move(pay);
  c.deduction_lines = std::move(deductions);
  return c;
}

kit::PeriodPay period_pay(int16_t type, uint8_t union_number, kit::PeriodHours quantity,
                          kit::PeriodValues amount, kit::PeriodHours other = {}) {
  return {type, union_number, quantity, amount, other};
}

kit::Employee employee(const char* number, const char* name) {
  kit::Employee e;
  e.number = number;
  e.name = name;
  return e;
}

// Pay types 1 Regular (class 0), 2 Overtime (1), 3 Vacation (2), 4 Mileage (class T,
// pay class 1), 5 Shift (pay class 7, which counts as 0); deduction types 1 Federal, 5
// Dues, 6 Fees; unions 1 Alpha (code M, class 1, dues), 2 Beta (M, 2, fees), 3 Gamma
// (T, 1, dues), 4 Delta (M, class 12), 5 Tilde (code ~), 255 Top (M, 3, dues). No union
// 9. Three employees:
//   000101  a check of 02.06.26 with lines of most unions, and period records
//   000102  a check of 02.20.26 of union 3 (code T)
//   000103  a check of 02.06.26 with a union deduction alone
kit::Payroll small_company() {
  kit::Payroll p;
  p.pay_types = {{1, "Regular", ' ', 'N', 'N', 0, 0},
                 {2, "Overtime", ' ', 'N', 'N', 1, 0},
                 {3, "Vacation", ' ', 'N', 'N', 2, 0},
                 {4, "Mileage", 'T', 'N', 'N', 1, 0},
                 {5, "Shift", ' ', 'N', 'N', 7, 0}};
  p.deduction_types = {{1, "Federal", 'F', 0}, {5, "Dues", 'O', 0}, {6, "Fees", 'O', 0}};
  p.unions = {{1, "Alpha", 5, 'M', 1},  {2, "Beta", 6, 'M', 2},  {3, "Gamma", 5, 'T', 1},
              {4, "Delta", 5, 'M', 12}, {5, "Tilde", 5, '~', 1}, {255, "Top", 5, 'M', 3}};

  kit::Employee a = employee("000101", "ABLE,ANN");
  a.checks.push_back(
      check("02.06.26",
            {hours_line(1, 40, 20, 1), hours_line(2, 2, 30, 1), quantity_line(4, 100, 0.5, 1),
             hours_line(5, 8, 10, 1), hours_line(1, 8, 20, 0), hours_line(1, 4, 20, 1, ""),
             hours_line(1, 1, 20, 9), hours_line(1, 2, 20, 4), hours_line(1, 3, 20, 5),
             hours_line(1, 5, 20, 255)},
            {deduction(1, 100, 0, 0), deduction(5, 28, 100, 1), deduction(6, 7, 0, 1),
             deduction(5, 9, 1, 2), deduction(6, 12, 3, 2), deduction(5, 0, 0, 1),
             deduction(5, 5, 4, 255)}));
  a.period_pay = {
      period_pay(1, 1, {40, 120, 400}, {80000, 240000, 800000}),
      period_pay(4, 1, {}, {5000, 15000, 45000}, {100, 300, 900}),
      period_pay(2, 1, {}, {}),                            // nothing in any period
      period_pay(3, 1, {0, 0, 16}, {0, 0, 32000}),         // the year only
      period_pay(1, 0, {8, 8, 8}, {16000, 16000, 16000}),  // no union
  };
  a.period_deductions = {{5, 1, {2800, 8400, 28000}, {10000, 30000, 100000}},
                         {1, 0, {10000, 30000, 100000}, {}}};

  kit::Employee b = employee("000102", "BAKER,BOB");
  b.checks.push_back(check("02.20.26", {hours_line(1, 10, 25, 3)}, {deduction(5, 11, 2, 3)}));

  kit::Employee c = employee("000103", "CRANE,CY");
  c.checks.push_back(check("02.06.26", {}, {deduction(5, 28, 50, 1)}));
  c.period_deductions = {{5, 1, {2800, 8400, 28000}, {5000, 15000, 50000}}};

  p.employees = {a, b, c};
  return p;
}

// ---- The test layout ---------------------------------------------------------------

struct Column {
  uint16_t variable;  // 0: a data field
  char type;
  uint8_t width;
  uint8_t flags = 0;
  int16_t file = 0;
  int16_t field = 0;
};

LayoutItem field_item(uint8_t set, uint8_t column, const Column& c) {
  LayoutItem item =
      testing::value_item(set, 1, column, static_cast<uint16_t>(c.field), c.width, c.type, c.flags);
  item.bytes[kItemSourceByte] = ' ';
  std::memcpy(item.bytes + kItemModuleByte, "QXPY", 4);
  item.bytes[kItemFileNumberByte] = static_cast<uint8_t>(c.file);
  item.bytes[kItemRecordTypeByte] = static_cast<uint8_t>(uf::kDataRecord);
  return item;
}

// One line: the tag, then each column after a bar.
void add_set(std::vector<LayoutItem>& items, uint8_t set, const std::string& tag,
             const std::vector<Column>& columns) {
  items.push_back(testing::set_header(set, 'N', 1));
  items.push_back(testing::text_item(set, 1, 1, tag));
  auto column = static_cast<uint8_t>(1 + tag.size());
  for (const Column& c : columns) {
    items.push_back(testing::text_item(set, 1, column, "|"));
    ++column;
    items.push_back(c.variable != 0
                        ? testing::value_item(set, 1, column, c.variable, c.width, c.type, c.flags)
                        : field_item(set, column, c));
    column = static_cast<uint8_t>(column + c.width);
  }
}

std::vector<Column> totals_columns(int last, bool other_quantities) {
  std::vector<Column> c;
  for (int v = 1; v <= last; ++v) {
    if (v >= 7 && v <= 9 && !other_quantities) continue;
    bool quantity = v >= 4 && v <= 10;
    c.push_back({static_cast<uint16_t>(v), quantity ? 'T' : 'D', 12,
                 static_cast<uint8_t>(quantity ? 0 : 2)});
  }
  return c;
}

// The sets of both modes; set n of the Report mode is tagged like its Audit set.
std::string test_layout_file() {
  std::vector<LayoutItem> items;
  const std::vector<Column> page = {{1, 'T', 8}, {2, 'D', 3, 0x80}, {3, 'T', 2},   {4, 'T', 6},
                                    {5, 'T', 1}, {6, 'T', 4},       {7, 'T', 4},   {8, 'T', 4},
                                    {9, 'T', 4}, {10, 'T', 8},      {11, 'T', 16}, {12, 'T', 24}};
  const std::vector<Column> pay = {{1, 'D', 10, 2}, {2, 'T', 12}, {3, 'I', 4}, {4, 'I', 4}};
  const std::vector<Column> deduction = {{5, 'I', 4}, {6, 'D', 10, 2}, {7, 'D', 10, 2}};
  std::vector<Column> both = pay;
  both.insert(both.end(), deduction.begin(), deduction.end());
  for (bool audit : {false, true}) {
    auto s = [&](int report_set) {
      int role = report_set;
      return static_cast<uint8_t>(!audit ? role : role <= 6 ? role + 6 : role + 1);
    };
    add_set(items, s(1), "P", page);
    add_set(items, s(2), "E", {{0, 'T', 6, 0, kEmployeeFile, uf::kEmployeeNumber}});
    add_set(items, s(3), "B", both);
    add_set(items, s(4), "A", pay);
    add_set(items, s(5), "C", deduction);
    add_set(items, s(6), "ET", totals_columns(16, audit));
    std::vector<Column> code_totals = totals_columns(16, audit);
    code_totals.push_back({17, 'T', 1});
    add_set(items, s(16), "UT", code_totals);
    add_set(items, s(18), "N", {{1, 'I', 4}, {0, 'T', 8, 0, kUnionFile, uf::kUnionName}});
    add_set(items, s(20), "NT", totals_columns(9, true));
  }
  std::stable_sort(items.begin(), items.end(), [](const LayoutItem& a, const LayoutItem& b) {
    return a.bytes[kItemSetByte] < b.bytes[kItemSetByte];
  });
  return testing::print_layout_file(24, {testing::Report{1, "Union Test", 240, 200, 0, items}});
}

// A printed line: its tag and its values, blanks cut off.
struct Printed {
  std::string tag;
  std::vector<std::string> v;  // v[0] is the first value
};

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::vector<Printed> read_printed(const std::string& text) {
  std::vector<Printed> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trimmed(line).empty()) continue;
    Printed p;
    std::istringstream fields(line);
    std::string f;
    std::getline(fields, p.tag, '|');
    while (std::getline(fields, f, '|')) p.v.push_back(trimmed(f));
    out.push_back(p);
  }
  return out;
}

std::string tags_of(const std::vector<Printed>& lines) {
  std::string s;
  for (const Printed& p : lines) s += (s.empty() ? "" : " ") + p.tag;
  return s;
}

// ---- The fixture ---------------------------------------------------------------------

class UnionReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fp_.capture_console(true);
    fp_.script_console("", true);  // no key typed: the report's key check finds none
    fp_.trap_exit(true);
    fp_.trap_exec(true);
    company_ = std::make_unique<PayrollCompany>(dir_.path() + "inst/");
    ASSERT_TRUE(company_->ok()) << company_->error();
    fp_.set_env("AUSER", company_->auser().c_str());
    fp_.set_env("AFILES", company_->afiles().c_str());
    write_company(small_company());
    mark_empty_dues();
    testing::write_file(company_->auser() + "QXPY01PL.DAT", test_layout_file());
  }

  // The dues line of 000101 that has nothing gets field 279 1: the audit leaves it out.
  void mark_empty_dues() {
    int32_t empty_dues = 0;
    UnionState& s = open_report(UnionMode::kAudit);
    for (int32_t r = 1; empty_dues == 0; ++r) {
      int32_t record = r;
      ASSERT_EQ(record_op(uf::kDataRecord, &record, s.files.details, kRecordGet), kOk);
      double type = 0, amount = 0, employer = 0;
      ignore_status(get_number_field(uf::kDataRecord, uf::kDetailType, s.files.details, &type));
      ignore_status(
          get_number_field(uf::kDataRecord, uf::kDeductionValue1, s.files.details, &amount));
      ignore_status(
          get_number_field(uf::kDataRecord, uf::kDeductionValue2, s.files.details, &employer));
      // (The check's deductions are written before its pay lines.)
      if (type == 5 && amount == 0 && employer == 0) empty_dues = r;
    }
    set_field(uf::kDetailFile, empty_dues, uf::kUnionFlag, 1);
  }
  void TearDown() override {
    close_everything();
    print_state() = PrintState{};
  }

  void write_company(const kit::Payroll& p) {
    std::string why;
    ASSERT_TRUE(testing::write_payroll(company_->folder(), p, &why)) << why;
    reset_context();
  }
  void set_field(int file, int32_t record, int field, double value,
                 int16_t record_type = uf::kDataRecord) {
    std::string why;
    ASSERT_TRUE(testing::set_record_field(company_->folder(), file, record, field, value, &why,
                                          record_type))
        << why;
    reset_context();
  }
  void reset_context() {
    message_line_flag() = 0;
    reset_message_cache_for_testing();
    close_everything();
    fp_.set_env("AUSER", company_->auser().c_str());
    fp_.set_env("AFILES", company_->afiles().c_str());
    set_program_context("Union Report", "QXPY", "02.00", 24);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
  }
  void close_everything() {
    for (int16_t h = 3; h < kHandleCount; ++h) {
      if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
    }
    clear_open_file_table();
    heap_reset();
  }

  // The report's files opened as the program opens them, with the defaults of `mode`.
  UnionState& open_report(UnionMode mode) {
    close_everything();
    UnionState& state = union_state();
    state = UnionState{};
    open_union_files(state);
    set_union_defaults(state, mode);
    program_context().report_number = 1;  // as the layout choice leaves it
    return state;
  }

  std::string work_file() const { return company_->work() + "QXPY00WK.DAT"; }

  // The lines collected, in the order written: employee, P or D and the type, the
  // union, and the line's hours (Audit pay), first value (Audit deduction) or year
  // amount or first value (Report).
  std::vector<std::string> collected(UnionState& state) {
    int32_t lines = collect_union_lines(state);
    std::vector<std::string> out;
    if (lines <= 0) return out;
    std::string bytes = testing::read_file(work_file());
    EXPECT_EQ(bytes.size(), static_cast<size_t>(kUnionRecordSize) * (lines + 2));
    const UnionFiles& f = state.files;
    for (int32_t k = 1; k <= lines; ++k) {
      UnionLine l =
          decode_union_line(reinterpret_cast<const uint8_t*>(bytes.data()) + k * kUnionRecordSize);
      bool pay = l.kind == LineKind::kPay;
      bool audit = state.mode == UnionMode::kAudit;
      int16_t file = audit ? f.details : pay ? f.period_pay : f.period_deductions;
      int32_t record = l.record;
      EXPECT_EQ(record_op(uf::kDataRecord, &record, file, kRecordGet), kOk);
      double value = 0;
      int16_t field = audit ? (pay ? uf::kHours : uf::kDeductionValue1)
                            : (pay ? kPtdPayYearAmount.number : kPtdDeductionYear1.number);
      ignore_status(get_number_field(uf::kDataRecord, field, file, &value));
      if (audit && pay && value == 0) {
        ignore_status(get_number_field(uf::kDataRecord, uf::kExtraHours, file, &value));
      }
      char text[64];
      std::snprintf(text, sizeof text, "%s %c%d u%d %c %g", l.employee, pay ? 'P' : 'D', l.type,
                    l.union_number, l.code, value);
      out.push_back(text);
    }
    std::filesystem::remove(work_file());
    return out;
  }

  // The run collected, sorted by the sort utility and printed to a print file from the
  // work file, as the program does when it is entered again after the sort.
  std::vector<Printed> print(UnionState& state) {
    EXPECT_THROW(collect_and_sort(state), ReturnToDispatcher);  // on to SORT00
    SortOutcome sorted = run_sort_requests();
    EXPECT_TRUE(sorted.completed);
    EXPECT_STREQ(sorted.chain, "PQXPY24");
    // The program entered again opens its files anew.
    close_everything();
    open_union_files(state);
    return print_work_file(state);
  }

  std::vector<Printed> print_work_file(UnionState& state) {
    char name[kWorkFileNameSize];
    EXPECT_EQ(work_file_name(name), kOk);
    int16_t work = -1;
    EXPECT_EQ(svc_open_file(name, 0, &work), kOk);
    uint8_t header[kUnionRecordSize];
    EXPECT_EQ(svc_read_block(header, 0, kUnionRecordSize, work), kOk);
    std::string file = choose_print_file("UNION.PRN");
    print_union_lines(state, work, decode_union_header(header));
    EXPECT_FALSE(std::filesystem::exists(work_file()));
    return read_printed(testing::read_file(file));
  }

  // The layout loaded and the print file chosen, as the destination dialogue leaves it.
  std::string choose_print_file(const std::string& name) {
    program_context().report_number = 1;
    EXPECT_EQ(load_print_layout(), kOk);
    std::string file = dir_.file(name);
    testing::write_file(file, "");
    print_destination() = kToFile;
    std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", file.c_str());
    print_file_handle() = kNoPrintFile;
    return file;
  }

  bool shown(int location, int number) const {
    return testing::message_shown(fp_.console_output(), location, number);
  }

  testing::TempDir dir_;
  FaultPlatform fp_;
  std::unique_ptr<PayrollCompany> company_;
};

std::vector<Printed> with_tag(const std::vector<Printed>& lines, const std::string& tag) {
  std::vector<Printed> out;
  for (const Printed& p : lines) {
    if (p.tag == tag) out.push_back(p);
  }
  return out;
}

// ---- Collection ------------------------------------------------------------------------

TEST_F(UnionReportTest, WhichLinesAreCollected) {
  // Left out everywhere: union 0 (the federal tax, a regular line), a union missing from
  // the union table (9), one of class 12 (4), one whose code letter is "~" (5), a
  // deduction of another type than its union's (fees of union 1, dues of union 2).
  const std::vector<std::string> audit = {
      // Also left out: the line without a work code, and the dues line whose field
      // 279 is 1 with both values 0 (mark_empty_dues).
      "000101 D5 u1 M 28", "000101 D6 u2 M 12",  "000101 D5 u255 M 5", "000101 P1 u1 M 40",
      "000101 P2 u1 M 2",  "000101 P4 u1 M 100", "000101 P5 u1 M 8",   "000101 P1 u255 M 5",
      "000102 D5 u3 T 11", "000102 P1 u3 T 10",  "000103 D5 u1 M 28"};
  const std::vector<std::string> year = {"000101 D5 u1 M 280", "000101 P1 u1 M 8000",
                                         "000101 P4 u1 M 450", "000101 P3 u1 M 320",
                                         "000103 D5 u1 M 280"};
  struct Case {
    const char* name;
    UnionMode mode;
    void (*options)(UnionState&);
    std::vector<std::string> lines;
  } cases[] = {
      {"Audit, every check", UnionMode::kAudit, [](UnionState&) {}, audit},
      {"Audit, classes 2 to 9",
       UnionMode::kAudit,
       [](UnionState& s) { s.options.lowest_class = 2; },
       {"000101 D6 u2 M 12", "000101 D5 u255 M 5", "000101 P1 u255 M 5"}},
      {"Audit, codes N to z",
       UnionMode::kAudit,
       [](UnionState& s) { std::strcpy(s.options.lowest_code, "N"); },
       {"000102 D5 u3 T 11", "000102 P1 u3 T 10"}},
      {"Audit, the dates of the second check alone",
       UnionMode::kAudit,
       [](UnionState& s) { s.options.first_date = s.options.last_date = parse_date("02.20.26"); },
       {"000102 D5 u3 T 11", "000102 P1 u3 T 10"}},
      {"Audit, no check in the dates",
       UnionMode::kAudit,
       [](UnionState& s) { s.options.last_date = parse_date("01.31.26"); },
       {}},
      // Report: the records whose period values are all 0 are left out (overtime in every
      // period, vacation in the month and the quarter).
      {"Report, the year", UnionMode::kReport, [](UnionState&) {}, year},
      {"Report, the month",
       UnionMode::kReport,
       [](UnionState& s) { s.period = period_of("M"); },
       {"000101 D5 u1 M 280", "000101 P1 u1 M 8000", "000101 P4 u1 M 450", "000103 D5 u1 M 280"}},
      {"Report, a lower-case q is the year", UnionMode::kReport,
       [](UnionState& s) { s.period = period_of("q"); }, year},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnionState& s = open_report(c.mode);
    c.options(s);
    EXPECT_EQ(collected(s), c.lines);
    EXPECT_FALSE(std::filesystem::exists(work_file()));
  }
}

TEST_F(UnionReportTest, NothingCollectedStartsNoSort) {
  UnionState& s = open_report(UnionMode::kAudit);
  s.options.last_date = parse_date("01.31.26");
  set_next_program_name("QXPY2402.OVR");
  collect_and_sort(s);  // returns: there is nothing to sort
  EXPECT_STREQ(next_program_name(), "QXPY2402.OVR");
  EXPECT_FALSE(std::filesystem::exists(work_file()));
  EXPECT_FALSE(std::filesystem::exists(company_->work() + "WORK00.DAT"));
}

// A line that cannot be written ends the collection with the failure shown with the
// work file's name (location 0): no sort starts, and no half-written file is left for
// the next entry.
TEST_F(UnionReportTest, AFailedWriteEndsTheCollectionWithoutAWorkFile) {
  UnionState& s = open_report(UnionMode::kAudit);
  set_next_program_name("QXPY2402.OVR");
  fp_.add_console_input("\r");  // the message waits for a key
  fp_.only_paths_containing("QXPY00WK.DAT");
  fp_.fail(Call::kWriteAt, 3, ENOSPC);  // a line after the header and the first line
  collect_and_sort(s);                  // returns: nothing to sort
  fp_.clear_faults();
  fp_.only_paths_containing("");
  EXPECT_TRUE(shown(0, kDiskFull));
  EXPECT_STREQ(next_program_name(), "QXPY2402.OVR");
  EXPECT_FALSE(std::filesystem::exists(work_file()));
  EXPECT_FALSE(std::filesystem::exists(company_->work() + "WORK00.DAT"));
}

TEST_F(UnionReportTest, TheWorkFileOfARun) {
  // The hours flags of the control record go into the header as the bytes they are.
  set_field(kEmployeeFile, 0, uf::kHoursMinutes, 2, uf::kControlRecord);
  set_field(kEmployeeFile, 0, uf::kClock, 7, uf::kControlRecord);
  UnionState& s = open_report(UnionMode::kReport);
  s.period = UnionPeriod::kQuarter;
  s.union_list[0] = 1;
  s.union_list[14] = 255;
  ASSERT_EQ(collect_union_lines(s), 4);  // the vacation has nothing in the quarter
  std::string bytes = testing::read_file(work_file());
  ASSERT_EQ(bytes.size(), 34u * 6);
  auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  EXPECT_EQ(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24, 5);  // the lines and the end record
  EXPECT_EQ(b(5), 1);                                        // the report
  EXPECT_EQ(b(6), 2);                                        // the quarter
  EXPECT_EQ(b(7), 0);
  EXPECT_EQ(b(8), 2);   // control field 26
  EXPECT_EQ(b(9), 7);   // control field 27
  EXPECT_EQ(b(10), 1);  // Report mode
  EXPECT_EQ(b(11), 0);
  EXPECT_EQ(b(12), 1);
  EXPECT_EQ(b(26), 255);
  EXPECT_EQ(b(30) | b(31) << 8, 24);                         // the program that wrote it
  EXPECT_EQ(bytes.substr(34 * 5), std::string(34, '\xFF'));  // the end record
}

// ---- Index keys -------------------------------------------------------------------------

// Gives the last key of the index file at `path` (not open) the record number `record`.
void set_last_key_record(const std::string& path, int32_t record) {
  std::string bytes = testing::read_file(path);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  IndexHeader h = decode_index_header(data);
  size_t node_size = bytes.size() / static_cast<size_t>(h.capacity + 1);
  auto node = [&](int32_t n) {
    return NodeView(data + node_size * static_cast<size_t>(n), h.key_length);
  };
  NodeView v = node(h.root);
  for (int level = 1; level < h.height; ++level) v = node(v.child(v.count()));
  put_be32(v.key(v.count()) + h.key_length - kRecordNumberSize, static_cast<uint32_t>(record));
  testing::write_file(path, bytes);
}

// A check, an employee or a union whose index key names a record far past its data
// file: the index is damaged, and message 32 names it (not a short transfer of the
// data file). The collection ends there with no work file, rather than listing a
// report that misses the lines of that record.
TEST_F(UnionReportTest, AKeyPastItsDataFileEndsTheCollectionWithMessage32) {
  struct Case {
    const char* name;
    UnionMode mode;
    int16_t index;
  } cases[] = {
      {"the last check", UnionMode::kAudit, kCheckIndex},
      {"the last employee", UnionMode::kReport, kEmployeeNumberIndex},
      {"union 255", UnionMode::kAudit, kUnionIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char name[24];
    std::snprintf(name, sizeof name, "QXPY01%02d.DAT", c.index);
    const std::string index = company_->auser() + name;
    const std::string sound = testing::read_file(index);
    close_everything();
    set_last_key_record(index, 0x00FFFFFF);
    UnionState& s = open_report(c.mode);
    fp_.clear_console_output();
    message_line_flag() = 0;
    fp_.add_console_input("\r");  // the message waits for a key
    EXPECT_EQ(collected(s), std::vector<std::string>{});
    EXPECT_TRUE(shown(58, kIndexDamaged)) << fp_.console_output();
    EXPECT_FALSE(shown(58, kShortTransfer));
    EXPECT_FALSE(std::filesystem::exists(work_file()));
    close_everything();
    EXPECT_EQ(
        decode_index_header(reinterpret_cast<const uint8_t*>(testing::read_file(index).data()))
            .damaged,
        kDamagedMark);
    testing::write_file(index, sound);
  }
}

// An employee deleted after the walk found its key: its record is free and passed over
// without a word, its chains not followed.
TEST_F(UnionReportTest, AnEmployeeWhoseRecordIsFreeIsPassedOver) {
  UnionState& s = open_report(UnionMode::kReport);
  int16_t employees = s.files.employees;
  const int32_t length = open_file_entry(employees).record_length;
  int32_t crane = 0;
  for (int32_t r = 1; crane == 0; ++r) {
    int32_t record = r;
    ASSERT_EQ(record_op(uf::kDataRecord, &record, employees, kRecordGet), kOk);
    char number[16];
    ignore_status(
        get_text_field(uf::kDataRecord, uf::kEmployeeNumber, employees, number, sizeof number));
    if (std::strncmp(number, "000103", 6) == 0) crane = r;
  }
  close_everything();
  const std::string file = company_->auser() + "QXPY0101.DAT";
  std::string bytes = testing::read_file(file);
  bytes.replace(static_cast<size_t>(crane) * static_cast<size_t>(length), 6, 6, '\xFF');
  testing::write_file(file, bytes);
  UnionState& again = open_report(UnionMode::kReport);
  fp_.clear_console_output();
  message_line_flag() = 0;
  EXPECT_EQ(collected(again),
            (std::vector<std::string>{"000101 D5 u1 M 280", "000101 P1 u1 M 8000",
                                      "000101 P4 u1 M 450", "000101 P3 u1 M 320"}));
  EXPECT_EQ(fp_.console_output().find("58/"), std::string::npos) << fp_.console_output();
}

// ---- Printing -------------------------------------------------------------------------

TEST_F(UnionReportTest, LinesSideBySideWithTheirBreaksAndTotals) {
  UnionState& s = open_report(UnionMode::kAudit);
  s.union_list[0] = 1;    // column 1: union 1
  s.union_list[3] = 255;  // column 2: union 255
  s.union_list[6] = 2;    // column 3: union 2
  std::vector<Printed> out = print(s);
  // Code M: 000101 with unions 1, 2 and 255, then 000103 with a deduction alone; code T
  // on a page of its own: 000102. The first union number prints no totals before its
  // heading; a group of four pay lines and one deduction prints one line of both and
  // three of pay alone; a group of deductions alone prints them alone.
  EXPECT_EQ(tags_of(out), "P E N B A A A NT N C NT N B NT ET E N C NT ET UT P E N B NT ET UT");
  std::vector<Printed> pages = with_tag(out, "P");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].v[1], "1");      // page number
  EXPECT_EQ(pages[0].v[4], "M");      // code letter
  EXPECT_EQ(pages[0].v[9], "Alpha");  // the union's name
  EXPECT_EQ(pages[1].v[1], "1");      // a new code letter starts again at page 1
  EXPECT_EQ(pages[1].v[4], "T");
  EXPECT_EQ(pages[1].v[9], "Gamma");
  EXPECT_EQ(pages[0].v[2], "01");  // the company code

  // The lines: amount, quantity, pay type, job; deduction type and values.
  EXPECT_EQ(out[3].v, (std::vector<std::string>{"800.00", "40.0000", "001", "100", "005", "28.00",
                                                "100.00"}));
  EXPECT_EQ(out[5].v[1], "100.0000");  // mileage: its quantity
  EXPECT_EQ(out[5].v[0], "50.00");
  EXPECT_EQ(with_tag(out, "C")[1].v, (std::vector<std::string>{"005", "28.00", "50.00"}));

  // Totals: class 0 (with pay class 7 counted as 0 and the class-T amount), 1, 2; the
  // class-T quantity; all pay; the deduction columns.
  std::vector<Printed> et = with_tag(out, "ET");
  ASSERT_EQ(et.size(), 3u);
  const std::vector<std::string> able = {
      "1030.00", "60.00",    "0.00",    "53.0000", "2.0000", "0.0000", "100.0000", "0.0000",
      "0.0000",  "155.0000", "1090.00", "100.00",  "4.00",   "3.00",   "0.00",     "0.00"};
  EXPECT_EQ(et[0].v, able);
  // The deduction alone of 000103 counts in its own employee's columns.
  EXPECT_EQ(et[1].v[11], "50.00");
  EXPECT_EQ(et[1].v[10], "0.00");
  std::vector<Printed> nt = with_tag(out, "NT");
  EXPECT_EQ(nt[0].v, (std::vector<std::string>{"930.00", "60.00", "0.00", "48.0000", "2.0000",
                                               "0.0000", "100.0000", "0.0000", "0.0000"}));
  std::vector<Printed> ut = with_tag(out, "UT");
  ASSERT_EQ(ut.size(), 2u);
  EXPECT_EQ(ut[0].v[11], "150.00");  // column 1 of code M: 100 and 50
  EXPECT_EQ(ut[0].v[12], "4.00");
  EXPECT_EQ(ut[0].v[13], "3.00");
  EXPECT_EQ(ut[0].v[16], "M");
  EXPECT_EQ(ut[1].v[0], "250.00");  // code T, totals started afresh
  EXPECT_EQ(ut[1].v[11], "0.00");   // union 3 stands in no group
  EXPECT_EQ(ut[1].v[16], "T");
  EXPECT_EQ(with_tag(out, "E")[0].v[0], "000101");
  EXPECT_EQ(with_tag(out, "N")[2].v, (std::vector<std::string>{"255", "Top"}));
}

// Report mode as written: a class-T pay type's quantity goes to variable 7 at the union
// number and code levels only, and to variable 4 at every level.
TEST_F(UnionReportTest, ReportModeTotalsOfAClassTPayType) {
  UnionState& s = open_report(UnionMode::kReport);
  std::vector<Printed> out = print(s);
  EXPECT_EQ(tags_of(out), "P E N B A A NT ET E N C NT ET UT");
  EXPECT_EQ(out[3].v[1], "400.0000");  // the year's regular hours
  EXPECT_EQ(out[5].v[1], "900.0000");  // mileage: the class-T quantity of the year
  EXPECT_EQ(out[5].v[0], "450.00");
  Printed et = with_tag(out, "ET")[0];
  Printed nt = with_tag(out, "NT")[0];
  Printed ut = with_tag(out, "UT")[0];
  ASSERT_EQ(et.v.size(), 13u);      // the Report sets show no variables 7 to 9 ...
  ASSERT_EQ(nt.v.size(), 9u);       // ... but for the union number totals
  EXPECT_EQ(et.v[3], "1300.0000");  // class 0: 400 regular hours and 900 miles
  EXPECT_EQ(nt.v[3], "1300.0000");
  EXPECT_EQ(nt.v[6], "900.0000");   // variable 7
  EXPECT_EQ(et.v[6], "1316.0000");  // all pay: the vacation's 16 hours too
  EXPECT_EQ(ut.v[6], "1316.0000");
}

TEST_F(UnionReportTest, HoursTotalsPastAHundredInBothForms) {
  kit::Payroll p;
  p.pay_types = {{1, "Regular", ' ', 'N', 'N', 0, 0}};
  p.unions = {{1, "Alpha", 5, 'M', 1}};
  kit::Employee e = employee("000201", "DOE,JO");
  e.checks.push_back(
      check("02.06.26", {hours_line(1, 600.30, 10, 1), hours_line(1, 455.45, 10, 1)}, {}));
  p.employees = {e};
  close_everything();
  company_ = std::make_unique<PayrollCompany>(dir_.path() + "hours/");
  ASSERT_TRUE(company_->ok()) << company_->error();
  write_company(p);
  testing::write_file(company_->auser() + "QXPY01PL.DAT", test_layout_file());
  struct Case {
    bool hours_minutes, clock;
    const char *line, *total;
  } cases[] = {
      {true, false, "600.5000", "1056.2500"},  // 600:30 and 455:45 are 1056:15
      {true, true, "600:30", "1056:15"},
      {false, true, "600:18", "1055:45"},  // 600.30 and 455.45 decimal hours
      {false, false, "600.3000", "1055.7500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + c.total);
    close_everything();
    ASSERT_TRUE(company_->open());
    company_->set_control(c.hours_minutes, c.clock, 2);
    company_->close();
    reset_context();
    std::vector<Printed> out = print(open_report(UnionMode::kAudit));
    ASSERT_EQ(tags_of(out), "P E N A A NT ET UT");
    EXPECT_EQ(out[4].v[1], c.line);  // the line of 600.30 (its record follows 455.45's)
    EXPECT_EQ(with_tag(out, "ET")[0].v[3], c.total);  // class 0
    EXPECT_EQ(with_tag(out, "ET")[0].v[9], c.total);  // all pay
    EXPECT_EQ(with_tag(out, "UT")[0].v[9], c.total);
  }
}

// Work files whose lines are out of order (a deduction before its group's pay lines,
// an end record among the lines) are printed forward to their first end record, every
// line at most once.
TEST_F(UnionReportTest, TheWalkOverADamagedFileEnds) {
  UnionState& s = open_report(UnionMode::kAudit);
  EXPECT_THROW(collect_and_sort(s), ReturnToDispatcher);
  ASSERT_TRUE(run_sort_requests().completed);
  std::string bytes = testing::read_file(work_file());
  auto record = [&](int k) { return bytes.substr(static_cast<size_t>(34 * k), 34); };
  // Sorted: 1-4 the pay lines of 000101 union 1, 5 its dues; 6 union 2; 7-8 union 255;
  // 9 000103; 10-11 000102; 12 the end record.
  auto file = [&](std::vector<int> records) {
    std::string f = record(0);
    f[0] = static_cast<char>(records.size());
    for (int k : records) f += k < 0 ? std::string(34, '\xFF') : record(k);
    return f;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* printed;
  } cases[] = {
      // The dues line alone; then the pay lines, whose group's dues lie behind them.
      {"dues first", file({5, 1, 12}), "P E N C A NT ET UT"},
      {"an end record among the lines", file({5, 1, 2, -1, 3, 9, 12}), "P E N C A A NT ET UT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file(work_file(), c.bytes);
    EXPECT_EQ(tags_of(print_work_file(open_report(UnionMode::kAudit))), c.printed);
  }
}

// ---- Work files met at entry -----------------------------------------------------------

TEST_F(UnionReportTest, AWorkFileNotOfThisReportIsDeletedAtEntry) {
  UnionState& s = open_report(UnionMode::kAudit);
  EXPECT_THROW(collect_and_sort(s), ReturnToDispatcher);
  ASSERT_TRUE(run_sort_requests().completed);
  open_report(UnionMode::kAudit);  // the program entered again
  const std::string sound = testing::read_file(work_file());
  ASSERT_EQ(sound.size(), 34u * 13);
  auto with = [&](size_t at, const std::string& bytes) {
    std::string d = sound;
    d.replace(at, bytes.size(), bytes);
    return d;
  };
  std::string register_file(14 * 3, '\0');  // program 18's: 2 checks
  register_file[0] = 2;
  register_file[4] = 18;
  std::string deposit_file(16 * 2, '\0');  // program 23's: 1 employee
  deposit_file[0] = 1;
  deposit_file[8] = 23;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"the check register's", register_file},
      {"the direct deposit report's", deposit_file},
      {"no tag", with(30, std::string(2, '\0'))},
      {"cut short", sound.substr(0, 34 * 12)},
      {"no end record", sound.substr(0, 34 * 12) + sound.substr(34, 34)},
      {"lines out of order", with(34, sound.substr(34 * 10, 34))},
      {"a line of a third kind", with(34 + 10, "\x02")},
      {"the end record alone",
       with(0, std::string("\x01", 1)).substr(0, 34) + sound.substr(34 * 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file(work_file(), c.bytes);
    fp_.add_console_input("\r");  // the message waits for a key
    message_line_flag() = 0;      // as the menu leaves it
    std::string before = fp_.console_output();
    print_leftover_union_report(s);
    EXPECT_TRUE(testing::message_shown(fp_.console_output().substr(before.size()),
                                       kWorkFileLocation, kForeignWorkFile));
    EXPECT_FALSE(std::filesystem::exists(work_file()));
    // Nothing printed: no destination is asked for.
    EXPECT_EQ(fp_.console_output().find("Select- Screen", before.size()), std::string::npos);
  }
}

}  // namespace
}  // namespace qx

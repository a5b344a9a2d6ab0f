// The direct deposit report run in-process over an installed company with a handful of
// employees and checks: which employees and checks are listed and how they are
// grouped and totalled, the sort and the entry after it, the work files found at entry,
// and the failures on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string_view>

#include "data/index_format.h"
#include "data/path_table.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/direct_deposit_collect.h"
#include "payroll/register/direct_deposit_print.h"
#include "payroll/register/direct_deposit_state.h"
#include "payroll/register/work_file.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_failure.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "sort/sort_memory.h"
#include "sort/sort_utility.h"
#include "tests/support/index_file.h"
#include "tests/support/line_scan.h"
#include "tests/support/payroll_company.h"
#include "tests/support/register_output.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::CheckSpec;

// What a printed report shows, read back from the kit's layout 1 of program 23.
struct Line {
  std::string number;
  std::string name;
  std::string date;
  double amount = 0;
};
struct Group {
  int code = -1;
  std::vector<Line> lines;
  bool total_printed = false;
  double total = 0;
};
struct Printed {
  std::string text;
  std::vector<Group> groups;
  bool grand_printed = false;
  double grand = 0;
  bool sorted = false;  // the run went through the sort and the entry after it
};

// "Deposit group <code>"
bool read_heading(std::string_view line, std::string* code) {
  testing::LineScan s(line);
  return s.text("Deposit group") && s.spaces() && s.digits(1, s.kAny, code) && s.blank_to_end();
}

// Seven spaces, the check number (6), the name (25), the date (8), the amount.
bool read_detail(std::string_view line, std::string* number, std::string* name,
                 std::string* date, std::string* amount) {
  testing::LineScan s(line);
  return s.text("       ") && s.word_of(6, number) && s.text(" ") && s.chars(25, name) &&
         s.text(" ") && s.chars(8, date) && s.spaces() && s.word(amount) && s.blank_to_end();
}

// "Total of group <code> <amount>"
bool read_total(std::string_view line, std::string* code, std::string* amount) {
  testing::LineScan s(line);
  return s.spaces() && s.text("Total of group") && s.spaces() && s.digits(1, s.kAny, code) &&
         s.spaces() && s.word(amount) && s.blank_to_end();
}

// "Grand total <amount>"
bool read_grand(std::string_view line, std::string* amount) {
  testing::LineScan s(line);
  return s.spaces() && s.text("Grand total") && s.spaces() && s.word(amount) && s.blank_to_end();
}

Printed read_printed(const std::string& text) {
  Printed p;
  p.text = text;
  std::istringstream in(text);
  std::string l, code, number, name, date, amount;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (read_heading(l, &code)) {
      p.groups.push_back(Group{std::stoi(code), {}, false, 0});
    } else if (!p.groups.empty() && read_detail(l, &number, &name, &date, &amount)) {
      name.erase(name.find_last_not_of(' ') + 1);
      p.groups.back().lines.push_back({number, name, date, testing::printed_amount(amount)});
    } else if (!p.groups.empty() && read_total(l, &code, &amount)) {
      EXPECT_EQ(std::stoi(code), p.groups.back().code) << l;
      p.groups.back().total_printed = true;
      p.groups.back().total = testing::printed_amount(amount);
    } else if (read_grand(l, &amount)) {
      p.grand_printed = true;
      p.grand = testing::printed_amount(amount);
    }
  }
  return p;
}

std::vector<int> codes_of(const Printed& p) {
  std::vector<int> c;
  for (const Group& g : p.groups) c.push_back(g.code);
  return c;
}

// "number date" of every line, group after group.
std::vector<std::string> lines_of(const Printed& p) {
  std::vector<std::string> l;
  for (const Group& g : p.groups) {
    for (const Line& x : g.lines) l.push_back(x.number + " " + x.date);
  }
  return l;
}

// The fixture's employees: number, name, deposit group, month / quarter / year deposits.
struct Employee {
  const char* number;
  const char* name;
  int group;
  double month, quarter, year;
};
constexpr Employee kEmployees[] = {
    {"000101", "ADAMS,ANN", 1, 101.10, 202.20, 303.30},
    {"000102", "BAKER,BEN", 2, 11.00, 22.00, 33.00},
    {"000103", "CHEN,CAROL", 2, 12.00, 24.00, 36.00},
    {"000104", "DIAZ,DORA", 0, 0, 0, 0},
    {"000105", "EVANS,ERIC", 3, 5.00, 10.00, 15.00},
    {"ZZ0001", "YOUNG,YVES", 1, 1.00, 2.00, 3.00},
};
constexpr char kLastPay[] = "03.13.26";

class DepositTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fp_.capture_console(true);
    fp_.script_console("", true);
    fp_.trap_exit(true);
    fp_.trap_exec(true);
    message_line_flag() = 0;
    reset_message_cache_for_testing();
    heap_reset();
    clear_open_file_table();
    hand_work_file_to_sort(0);  // no sort of an earlier test is waited for
    company_ = std::make_unique<testing::PayrollCompany>(dir_.path() + "inst/");
    ASSERT_TRUE(company_->ok()) << company_->error();
    fp_.set_env("AUSER", company_->auser().c_str());
    fp_.set_env("AFILES", company_->afiles().c_str());
    set_program_context("Direct Deposit", "QXPY", "02.00", kDepositProgram);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
    ASSERT_TRUE(company_->open());
    add_fixture();
  }
  void TearDown() override {
    close_everything();
    print_state() = PrintState{};
  }
  void close_everything() {
    company_->close();
    for (int16_t h = 3; h < kHandleCount; ++h) {
      if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
    }
    clear_open_file_table();
    heap_reset();
  }

  void add_check(int employee, const char* date, double deposit) {
    CheckSpec c;
    c.employee = employees_[static_cast<size_t>(employee)];
    c.employee_number = kEmployees[employee].number;
    c.date = parse_date(date);
    c.number = std::to_string(10001 + checks_++);
    c.direct_deposit = deposit;
    c.net_pay = deposit;
    company_->add_check(c);
  }

  void add_fixture() {
    for (const Employee& e : kEmployees) {
      int32_t r = company_->add_employee(e.number, e.name);
      company_->set_employee_field(r, kEmployeeDepositGroup.number, e.group);
      company_->set_employee_field(r, kEmployeeMonthDirectDeposit.number, e.month);
      company_->set_employee_field(r, kEmployeeQuarterDirectDeposit.number, e.quarter);
      company_->set_employee_field(r, kEmployeeYearDirectDeposit.number, e.year);
      company_->set_employee_field(r, kEmployeeLastPayDate.number, parse_date(kLastPay));
      employees_.push_back(r);
    }
    // Added out of the index's order: the check index gives employee, then date.
    add_check(0, "03.13.26", 510.00);
    add_check(0, "02.27.26", 500.00);
    add_check(1, "03.13.26", 310.00);
    add_check(1, "02.27.26", 300.00);
    add_check(2, "03.13.26", 200.00);
    add_check(3, "03.13.26", 0.00);
    add_check(4, "03.13.26", 50.00);
  }

  // The report's files opened as its entry opens them, for a run in `mode` with the
  // defaults changed by `options`.
  DepositState& open_deposit(DepositMode mode,
                             const std::function<void(DepositOptions&)>& options = {}) {
    close_everything();
    DepositState& state = deposit_state();
    state = DepositState{};
    open_deposit_files(state);
    state.mode = mode;
    set_default_options(mode, &state.options);
    if (options) options(state.options);
    program_context().report_number = 1;  // as the layout choice leaves it
    return state;
  }

  // The entry of the program after the sort, or at a later start: its files opened,
  // a work file found printed.
  bool enter_again() {
    close_everything();
    DepositState& state = deposit_state();
    state = DepositState{};
    open_deposit_files(state);
    return print_leftover_deposits(state);
  }

  // The print file the destination dialogue is given: F, the name; after the keys
  // `before` (one for each message shown before the dialogue).
  std::string answer_print_file(const std::string& before = "") {
    std::string file = dir_.file("DEPOSIT.PRN");
    std::filesystem::remove(file);
    fp_.script_console(before + "F\r" + file + "\r", true);
    return file;
  }

  // Collects; when the run goes to the sort, sorts as SORT00 does and enters the
  // program again, as the dispatcher would.
  Printed run(DepositState& state) {
    std::string file = answer_print_file();
    bool sorted = false;
    try {
      ignore_status(collect_deposits(state));
    } catch (const ReturnToDispatcher&) {
      sorted = true;
      EXPECT_STREQ(next_program_name(), "SORT0002.OVR");
      SortOutcome outcome = run_sort_requests();
      EXPECT_TRUE(outcome.completed);
      EXPECT_STREQ(outcome.chain, kDepositChainName);
      EXPECT_TRUE(enter_again());
    }
    Printed p = read_printed(testing::read_file(file));
    p.sorted = sorted;
    return p;
  }

  bool shown(int location, int number) const {
    return testing::message_shown(fp_.console_output(), location, number);
  }
  bool work_file_left() const { return std::filesystem::exists(work_file()); }
  std::string work_file() const { return company_->work() + "QXPY00WK.DAT"; }

  testing::TempDir dir_;
  FaultPlatform fp_;
  std::unique_ptr<testing::PayrollCompany> company_;
  std::vector<int32_t> employees_;
  int checks_ = 0;
};

void dates(DepositOptions& o, const char* first, const char* last) {
  o.first_date = parse_date(first);
  o.last_date = parse_date(last);
}
void groups(DepositOptions& o, double lowest, double highest) {
  o.lowest_group = lowest;
  o.highest_group = highest;
}
void text(char* option, const char* value) { std::snprintf(option, kDepositTextSize, "%s", value); }

TEST_F(DepositTest, WhatIsListedAndHowItIsGroupedAndTotalled) {
  struct Case {
    const char* name;
    DepositMode mode;
    std::function<void(DepositOptions&)> options;
    bool sorted;
    std::vector<int> groups;
    std::vector<std::string> lines;  // "number date", group after group
    std::vector<bool> totals;        // a total line after each group
    double grand;
  } cases[] = {
      {"one group: no sort, the index's order", DepositMode::kAudit,
       [](DepositOptions& o) { groups(o, 2, 2); }, false, {2},
       {"000102 02.27.26", "000102 03.13.26", "000103 03.13.26"}, {true}, 810.00},
      {"groups of one line have no total, of two lines one", DepositMode::kAudit,
       [](DepositOptions& o) { dates(o, "03.13.26", "03.13.26"); }, true, {1, 2, 3},
       {"000101 03.13.26", "000102 03.13.26", "000103 03.13.26", "000105 03.13.26"},
       {false, true, false}, 1070.00},
      {"both dates included, groups sorted", DepositMode::kAudit,
       [](DepositOptions& o) { dates(o, "02.27.26", "03.13.26"); }, true, {1, 2, 3},
       {"000101 02.27.26", "000101 03.13.26", "000102 02.27.26", "000102 03.13.26",
        "000103 03.13.26", "000105 03.13.26"},
       {true, true, false}, 1870.00},
      {"group 0 has its heading", DepositMode::kAudit, [](DepositOptions& o) { groups(o, 0, 0); },
       false, {0}, {"000104 03.13.26"}, {false}, 0},
      {"zzzzzz admits every employee number", DepositMode::kReport, {}, true, {1, 2, 3},
       {"000101 03.13.26", "ZZ0001 03.13.26", "000102 03.13.26", "000103 03.13.26",
        "000105 03.13.26"},
       {true, true, false}, 390.30},
      {"numbers from the first to the last, both included", DepositMode::kReport,
       [](DepositOptions& o) {
         text(o.first_number, "000102");
         text(o.last_number, "000103");
       },
       true, {2}, {"000102 03.13.26", "000103 03.13.26"}, {true}, 69.00},
      {"names compared over each bound's length", DepositMode::kReport,
       [](DepositOptions& o) {
         text(o.first_name, "B");
         text(o.last_name, "C");
       },
       true, {2}, {"000102 03.13.26", "000103 03.13.26"}, {true}, 69.00},
      {"period M: the month's", DepositMode::kReport,
       [](DepositOptions& o) {
         text(o.period, "M");
         groups(o, 1, 1);
       },
       false, {1}, {"000101 03.13.26", "ZZ0001 03.13.26"}, {true}, 102.10},
      {"period Q: the quarter's", DepositMode::kReport,
       [](DepositOptions& o) {
         text(o.period, "Q");
         groups(o, 1, 1);
       },
       false, {1}, {"000101 03.13.26", "ZZ0001 03.13.26"}, {true}, 204.20},
      {"period m: the year's like any other letter", DepositMode::kReport,
       [](DepositOptions& o) {
         text(o.period, "m");
         groups(o, 1, 1);
       },
       false, {1}, {"000101 03.13.26", "ZZ0001 03.13.26"}, {true}, 306.30},
      {"nothing selected: nothing printed", DepositMode::kAudit,
       [](DepositOptions& o) { dates(o, "01.01.20", "12.31.20"); }, true, {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fp_.clear_console_output();
    Printed p = run(open_deposit(c.mode, c.options));
    EXPECT_EQ(p.sorted, c.sorted);
    EXPECT_EQ(codes_of(p), c.groups);
    EXPECT_EQ(lines_of(p), c.lines);
    std::vector<bool> totals;
    for (const Group& g : p.groups) totals.push_back(g.total_printed);
    EXPECT_EQ(totals, c.totals);
    EXPECT_EQ(p.grand_printed, !c.lines.empty());
    EXPECT_NEAR(p.grand, c.grand, 1e-9);
    if (c.lines.empty()) {
      EXPECT_TRUE(p.text.empty());
    }
    EXPECT_FALSE(work_file_left());
    EXPECT_FALSE(shown(kWorkFileLocation, kLeftoverWorkFile));  // the sort's own file
  }
}

TEST_F(DepositTest, TheAmountsAndDatesOfEachMode) {
  Printed audit = run(open_deposit(DepositMode::kAudit, [](DepositOptions& o) {
    groups(o, 1, 1);
    dates(o, "02.27.26", "02.27.26");
  }));
  ASSERT_EQ(audit.groups.size(), 1u);
  ASSERT_EQ(audit.groups[0].lines.size(), 1u);
  EXPECT_EQ(audit.groups[0].lines[0].name, "ADAMS,ANN");
  EXPECT_EQ(audit.groups[0].lines[0].date, "02.27.26");  // the check's period date
  EXPECT_NEAR(audit.groups[0].lines[0].amount, 500.00, 1e-9);
  EXPECT_NE(audit.text.find("Direct Deposit Audit"), std::string::npos) << audit.text;

  Printed report = run(open_deposit(DepositMode::kReport, [](DepositOptions& o) {
    text(o.period, "Q");
    groups(o, 2, 2);
  }));
  ASSERT_EQ(report.groups.size(), 1u);
  ASSERT_EQ(report.groups[0].lines.size(), 2u);
  EXPECT_EQ(report.groups[0].lines[1].name, "CHEN,CAROL");
  EXPECT_EQ(report.groups[0].lines[1].date, kLastPay);  // the employee's last pay date
  EXPECT_NEAR(report.groups[0].lines[1].amount, 24.00, 1e-9);
  EXPECT_NEAR(report.groups[0].total, 46.00, 1e-9);
  EXPECT_NE(report.text.find("Direct Deposit Report"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("Quarter to date"), std::string::npos);
}

// With one decimal for amounts the totals are rounded to it after each addition: two
// deposits of 0.06 total 0.1 + 0.06 = 0.2, where their plain sum would print 0.12.
TEST_F(DepositTest, TotalsAreRoundedToTheAmountDecimalsAfterEachAddition) {
  company_->set_control(false, false, 1);
  for (int i = 0; i < 2; ++i) {
    int32_t r = company_->add_employee(std::to_string(200001 + i), "ROUND,RON");
    company_->set_employee_field(r, kEmployeeDepositGroup.number, 9);
    company_->set_employee_field(r, kEmployeeYearDirectDeposit.number, 0.06);
  }
  Printed p = run(open_deposit(DepositMode::kReport, [](DepositOptions& o) { groups(o, 9, 9); }));
  ASSERT_EQ(p.groups.size(), 1u);
  ASSERT_EQ(p.groups[0].lines.size(), 2u);
  EXPECT_NEAR(p.groups[0].lines[0].amount, 0.06, 1e-9);  // printed as it is
  EXPECT_NEAR(p.groups[0].total, 0.20, 1e-9);
  EXPECT_NEAR(p.grand, 0.20, 1e-9);
}

TEST_F(DepositTest, AnEmptySelectionWritesAHeaderOfCountZero) {
  DepositState& state = open_deposit(DepositMode::kAudit,
                                     [](DepositOptions& o) { dates(o, "01.01.20", "12.31.20"); });
  answer_print_file();
  EXPECT_THROW(ignore_status(collect_deposits(state)), ReturnToDispatcher);  // on to the sort
  std::string header = testing::read_file(work_file());
  ASSERT_EQ(header.size(), 16u);
  EXPECT_EQ(header.substr(0, 4), std::string(4, '\0'));  // count 0
  EXPECT_EQ(header[4], 1);                                // the layout
  EXPECT_EQ(header[7], 0);                                // Audit
  EXPECT_EQ(header.substr(8, 2), std::string("\x17\0", 2));  // program 23
}

// A work file found at entry: printed only when it is the report's own; another
// report's, or a damaged one, is deleted with message 420 and nothing is printed.
TEST_F(DepositTest, AWorkFileAtEntryIsPrintedOnlyWhenItIsTheReportsOwn) {
  // The report's own leftover: Report mode, period Q, employees 2 and 3 of group 2.
  // A work record of fixture employee `e` (its index; beyond the fixture: that record
  // number) and check record `check`.
  auto record = [this](int group, const char* number, int e, int32_t check) {
    int32_t employee = e < static_cast<int>(employees_.size()) ? employees_[static_cast<size_t>(e)] : e;
    std::string r(16, '\0');
    r[0] = static_cast<char>(group);
    std::memcpy(r.data() + 1, number, 6);
    for (int i = 0; i < 4; ++i) {
      r[8 + i] = static_cast<char>(employee >> (8 * i));
      r[12 + i] = static_cast<char>(check >> (8 * i));
    }
    return r;
  };
  auto header = [](int count, int tag, int mode) {
    std::string h(16, '\0');
    h[0] = static_cast<char>(count);
    h[4] = 1;
    h[5] = mode == 1 ? 'Q' : '\0';
    h[7] = static_cast<char>(mode);
    h[8] = static_cast<char>(tag);
    return h;
  };
  const std::string two = record(2, "000102", 1, 0) + record(2, "000103", 2, 0);
  struct Case {
    const char* name;
    std::string file;
    bool printed;
  } cases[] = {
      {"the report's own", header(2, 23, 1) + two, true},
      {"the register's", header(2, 18, 1) + two, false},
      {"without a tag, as an old run wrote it", header(2, 0, 1) + two, false},
      {"a record short", header(2, 23, 1) + two.substr(0, 24), false},
      {"an employee beyond the file",
       header(2, 23, 1) + record(2, "000102", 1, 0) + record(2, "000103", 999, 0), false},
      {"an Audit record without its check", header(1, 23, 0) + record(2, "000102", 1, 0), false},
      {"a sort that did not finish",
       header(2, 23, 1) + record(2, "000102", 1, 0) + record(1, "000101", 0, 0), false},
      {"an unknown mode", header(2, 23, 5) + two, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fp_.clear_console_output();
    message_line_flag() = 0;
    testing::write_file(work_file(), c.file);
    std::string file = answer_print_file("\r");  // the key for the message (420 or 421)
    EXPECT_EQ(enter_again(), c.printed);
    EXPECT_FALSE(work_file_left());
    EXPECT_EQ(shown(kWorkFileLocation, kForeignWorkFile), !c.printed);
    Printed p = read_printed(testing::read_file(file));
    if (c.printed) {
      EXPECT_TRUE(shown(kWorkFileLocation, kLeftoverWorkFile));
      EXPECT_EQ(lines_of(p), (std::vector<std::string>{"000102 03.13.26", "000103 03.13.26"}));
      EXPECT_NEAR(p.grand, 46.00, 1e-9);
    } else {
      EXPECT_TRUE(p.groups.empty());
    }
  }
}

// Failures on the way: each is shown, and no work file is left for the next entry to
// take for a report.
TEST_F(DepositTest, FailuresWhileCollectingLeaveNoWorkFile) {
  struct Case {
    const char* name;
    const char* path;
    Call call;
    int nth;
    int err;
    int location;
    Status status;
  } cases[] = {
      // Audit of 03.13.26 in groups 1 to 3: the header, four records, the header again.
      {"a record that cannot be written", "WK.DAT", Call::kWriteAt, 3, ENOSPC, kDepositLocation,
       kDiskFull},
      {"a header that cannot be written", "WK.DAT", Call::kWriteAt, 6, ENOSPC, kDepositLocation,
       kDiskFull},
      {"a sort that cannot be started", "WORK00.DAT", Call::kOpen, 1, EACCES, kSortLocation,
       kNoPermission},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fp_.clear_console_output();
    message_line_flag() = 0;
    DepositState& state = open_deposit(DepositMode::kAudit,
                                       [](DepositOptions& o) { dates(o, "03.13.26", "03.13.26"); });
    set_next_program_name("QXPY2302.OVR");
    fp_.script_console(std::string(4, '\r'), true);  // for the message windows
    fp_.only_paths_containing(c.path);
    fp_.fail(c.call, c.nth, c.err);
    EXPECT_EQ(collect_deposits(state), c.status);  // returns: no sort is started
    fp_.clear_faults();
    fp_.only_paths_containing("");
    EXPECT_TRUE(shown(c.location, c.status));
    EXPECT_STREQ(next_program_name(), "QXPY2302.OVR");
    EXPECT_FALSE(work_file_left());
    EXPECT_FALSE(std::filesystem::exists(company_->work() + "WORK00.DAT"));
  }
}

// A check (Audit) or an employee (Report) whose index key names a record far past its
// data file: the index is damaged, message 32 names it (not a short transfer of the
// data file) and marks it, and the collection ends there with no work file, rather
// than printing a report without that record's line.
TEST_F(DepositTest, AKeyPastItsDataFileEndsTheCollectionWithMessage32) {
  struct Case {
    const char* name;
    DepositMode mode;
    int16_t index;
  } cases[] = {
      {"the last check", DepositMode::kAudit, kCheckIndex},
      {"the last employee", DepositMode::kReport, kEmployeeNumberIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char name[24];
    std::snprintf(name, sizeof name, "QXPY01%02d.DAT", c.index);
    const std::string index = company_->auser() + name;
    const std::string sound = testing::read_file(index);
    close_everything();
    testing::point_last_key_at(index, 0x00FFFFFF);
    DepositState& state = open_deposit(c.mode);
    fp_.clear_console_output();
    message_line_flag() = 0;
    fp_.script_console("\r", true);  // the message waits for a key
    Status s = kOk;
    EXPECT_NO_THROW(s = collect_deposits(state));  // no sort is started
    EXPECT_EQ(s, kIndexDamaged);
    EXPECT_TRUE(shown(58, kIndexDamaged)) << fp_.console_output();
    EXPECT_FALSE(shown(58, kShortTransfer));
    EXPECT_FALSE(work_file_left());
    close_everything();
    EXPECT_EQ(
        decode_index_header(reinterpret_cast<const uint8_t*>(testing::read_file(index).data()))
            .damaged,
        kDamagedMark);
    testing::write_file(index, sound);
  }
}

// A print file that cannot be written stops the report at once: the failure is
// shown, no further employee is read for a line, no total is printed, and the work
// file goes as after any run.
TEST_F(DepositTest, APrintFileThatCannotBeWrittenStopsTheReport) {
  constexpr int kMany = 150;  // three blocks of the print file and more
  for (int i = 0; i < kMany; ++i) {
    int32_t r = company_->add_employee(std::to_string(300001 + i), "MANY,MARY");
    company_->set_employee_field(r, kEmployeeDepositGroup.number, 4 + i % 2);
    company_->set_employee_field(r, kEmployeeYearDirectDeposit.number, 1.00);
  }
  DepositState& state =
      open_deposit(DepositMode::kReport, [](DepositOptions& o) { groups(o, 4, 5); });
  EXPECT_THROW(ignore_status(collect_deposits(state)), ReturnToDispatcher);  // on to the sort
  ASSERT_TRUE(run_sort_requests().completed);
  answer_print_file();
  // "!!" turns the report's key check off, so that the Enter stays for the message.
  fp_.add_console_input("!!\r");
  fp_.only_paths_containing("DEPOSIT.PRN");
  fp_.fail(Call::kWriteAt, 1, ENOSPC, true);
  int64_t reads_before = fp_.count(Call::kReadAt);
  EXPECT_TRUE(enter_again());
  int64_t reads = fp_.count(Call::kReadAt) - reads_before;
  fp_.clear_faults();
  fp_.only_paths_containing("");
  EXPECT_TRUE(shown(kPrintWriteLocation, kPrintFileWriteFailed));
  // Each line reads its work record and its employee: the whole report would read
  // twice as many records as it has lines.
  EXPECT_LT(reads, 2 * kMany);
  EXPECT_EQ(testing::read_file(dir_.file("DEPOSIT.PRN")).find("Grand total"), std::string::npos);
  EXPECT_FALSE(work_file_left());
}

TEST(DepositOptionsTest, TheDefaultsOfEachMode) {
  DepositOptions o;
  set_default_options(DepositMode::kAudit, &o);
  EXPECT_STREQ(o.first_number, "      ");
  EXPECT_STREQ(o.last_number, "zzzzzz");
  EXPECT_EQ(std::string(o.first_name), std::string(25, ' '));
  EXPECT_EQ(std::string(o.last_name), std::string(25, 'z'));
  EXPECT_EQ(o.lowest_group, 1);
  EXPECT_EQ(o.highest_group, 255);
  EXPECT_EQ(o.first_date, 0);
  EXPECT_EQ(o.last_date, 73049);  // 12.31.99, the calendar's last day
  set_default_options(DepositMode::kReport, &o);
  EXPECT_STREQ(o.period, "");
}

}  // namespace
}  // namespace qx

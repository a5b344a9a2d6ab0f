// The check run in-process over small companies of the tests' own (the kit installed,
// a payroll written through the tools' record writer): what the check form shows for
// the stubs that matter, which checks a run takes and what it writes back, and the
// failures on the way.
#include "payroll/checks/print_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "data/field_values.h"
#include "data/index_format.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/checks/check_dialogue.h"
#include "payroll/checks/check_passes.h"
#include "payroll/checks/check_selection.h"
#include "payroll/checks/number_in_use.h"
#include "payroll/payroll_fields.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "tests/support/check_company.h"
#include "tests/support/child_process.h"
#include "tests/support/payroll_company.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::CheckRecord;
using testing::PrintedForm;

// A platform that lets a test act as another station at the moment this one takes a
// record lock: between its read of a check and its lock.
class RacingPlatform : public FaultPlatform {
 public:
  // `act` runs once, just before the first lock of exactly these bytes.
  void race(int64_t offset, int64_t length, std::function<void()> act) {
    offset_ = offset;
    length_ = length;
    act_ = std::move(act);
  }
  int lock_range(int fd, LockKind kind, int64_t offset, int64_t len) override {
    if (len == counted_length_) ++counted_locks_;
    if (act_ && offset == offset_ && len == length_) {
      auto act = std::move(act_);
      act_ = nullptr;
      act();
    }
    return FaultPlatform::lock_range(fd, kind, offset, len);
  }
  // Counts the locks of exactly `length` bytes (the records of one file) from now on.
  void count_locks_of(int64_t length) {
    counted_length_ = length;
    counted_locks_ = 0;
  }
  int counted_locks() const { return counted_locks_; }
  // A clerk who presses Enter whenever the program waits for a key and none is typed.
  void press_enter_when_waiting(bool on) { enter_ = on; }
  int read_console_byte(int timeout_ms) override {
    int byte = FaultPlatform::read_console_byte(enter_ ? 0 : timeout_ms);
    if (byte == kConsoleTimeout && enter_ && timeout_ms < 0) return '\r';
    return byte;
  }

 private:
  bool enter_ = false;
  int64_t counted_length_ = -1;
  int counted_locks_ = 0;
  int64_t offset_ = 0;
  int64_t length_ = 0;
  std::function<void()> act_;
};

const int32_t kPeriod = parse_date("03.13.26");

kit::Payroll base_payroll() {
  kit::Payroll p;
  const char* pay[] = {"Regular", "Overtime", "Vacation", "Sick",  "Holiday",
                       "Bonus",   "Mileage",  "Shift",    "Salary"};
  for (int i = 0; i < 9; ++i) {
    kit::PayType t;
    t.number = i + 1;
    t.name = pay[i];
    if (t.name == "Mileage") t.class_letter = 'T';
    p.pay_types.push_back(t);
  }
  const char* deductions[] = {"Federal W/H", "State W/H", "Social Sec.", "Medicare", "Union Dues",
                              "401(k)",      "Health",    "Dental",      "Vision",   "Life",
                              "Parking",     "Charity",   "Savings"};
  for (int i = 0; i < 13; ++i) {
    kit::DeductionType t;
    t.number = i + 1;
    t.name = deductions[i];
    p.deduction_types.push_back(t);
  }
  return p;
}

kit::DeductionLine deduction(int16_t type, double amount) {
  kit::DeductionLine d;
  d.type = type;
  d.amount = kit::to_cents(amount);
  return d;
}

kit::PeriodDeduction year_to_date(int16_t type, double amount) {
  kit::PeriodDeduction d;
  d.type = type;
  d.amount.year = kit::to_cents(amount);
  return d;
}

kit::PayLine with_extra(kit::PayLine p, double hours, double rate) {
  p.extra_hours = hours;
  p.extra_rate = rate;
  return p;
}

kit::PayLine mileage(double miles, double rate) {
  kit::PayLine p;
  p.type = 7;
  p.rate_flag = 'T';
  p.extra_hours = miles;
  p.extra_rate = rate;
  return p;
}

class PrintChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fp_.capture_console(true);
    fp_.script_console("", true);  // no key typed: the report's key check finds none
    fp_.trap_exit(true);
    fp_.trap_exec(true);
    company_ = std::make_unique<testing::PayrollCompany>(dir_.path() + "inst/");
    ASSERT_TRUE(company_->ok()) << company_->error();
    fp_.set_env("AUSER", company_->auser().c_str());
    fp_.set_env("AFILES", company_->afiles().c_str());
    reset();
  }
  void TearDown() override {
    close_everything();
    print_state() = PrintState{};
  }
  void reset() {
    message_line_flag() = 0;
    reset_message_cache_for_testing();
    heap_reset();
    clear_open_file_table();
  }
  void close_everything() {
    for (int16_t h = 5; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
    release_all_held_locks();
    reset();
  }

  // A fresh installation in `folder` of the test's directory, in place of the first.
  void use_company(const std::string& folder) {
    close_everything();
    company_ = std::make_unique<testing::PayrollCompany>(dir_.path() + folder);
    ASSERT_TRUE(company_->ok()) << company_->error();
    fp_.set_env("AUSER", company_->auser().c_str());
    fp_.set_env("AFILES", company_->afiles().c_str());
  }

  // A number field of record `record` of its company file set to `value`.
  void set_field(const PayrollField& field, int32_t record, double value) {
    std::string why;
    ASSERT_TRUE(testing::set_record_field(company_->folder(), field.file, record, field.number,
                                          value, &why))
        << why;
    reset();
  }

  void write(const kit::Payroll& payroll) {
    std::string why;
    ASSERT_TRUE(testing::write_payroll(company_->folder(), payroll, &why)) << why;
    reset();
  }

  // The run's files opened and its selection at the defaults, as the program's entry
  // and the dialogue leave them.
  CheckRun& open_run(CheckChoice choice) {
    close_everything();
    set_program_context("Print Checks", "QXPY", "02.02", kPrintChecksProgram);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
    CheckRun& run = check_run();
    run = CheckRun{};
    run.texts = static_cast<FormTexts*>(heap_allocate(sizeof(FormTexts)));
    open_check_files(run);
    set_default_selection(&run.selection);
    run.choice = choice;
    return run;
  }

  // The run printed with layout `layout` to the print file `name`; its text.
  std::string print(CheckRun& run, const std::string& name, uint8_t layout = 1) {
    program_context().report_number = layout;
    EXPECT_TRUE(take_layout_kind(run));
    EXPECT_EQ(load_print_layout(), kOk);
    std::string file = dir_.file(name);
    testing::write_file(file, "");
    print_destination() = kToFile;
    std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", file.c_str());
    print_file_handle() = kNoPrintFile;
    EXPECT_EQ(build_selection_range(run), kOk);
    print_selection(run);
    return testing::read_file(file);
  }

  std::vector<CheckRecord> checks() {
    close_everything();
    return testing::read_company_checks();
  }

  // Keys for the messages a test expects: "!!" first turns the report's key check off,
  // so that the Enter keys stay for the messages' waits.
  void expect_messages() { fp_.add_console_input("!!" + std::string(20, '\r')); }
  bool shown(int location, int number) const {
    return testing::message_shown(fp_.console_output(), location, number);
  }

  testing::TempDir dir_;
  RacingPlatform fp_;
  std::unique_ptr<testing::PayrollCompany> company_;
};

const PrintedForm* form_of(const std::vector<PrintedForm>& forms, const std::string& employee) {
  for (const PrintedForm& f : forms) {
    if (f.employee == employee) return &f;
  }
  return nullptr;
}

std::vector<std::string> non_empty(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].empty()) out.push_back(std::to_string(i + 1) + ":" + rows[i]);
  }
  return out;
}

// The stubs that matter, each the check of an employee of its own in one Print run.
TEST_F(PrintChecksTest, TheStubsOfTheCheckForm) {
  using testing::amount_line;
  using testing::hours_line;
  struct Case {
    const char* name;
    std::vector<kit::PayLine> pay;
    std::vector<kit::DeductionLine> deductions;
    std::vector<kit::PeriodDeduction> year;
    std::vector<std::string> stub;     // stub lines that are not blank, "line:text"
    std::vector<std::string> current;  // current-deduction rows, "row:text"
    std::vector<std::string> summary;  // year-to-date rows
  } cases[] = {
      {"more than 11 stub lines: Other Pay, the sixth row without lines",
       {hours_line(1, 1, 10), hours_line(2, 2, 10), hours_line(3, 3, 10), hours_line(4, 4, 10),
        hours_line(5, 5, 10), hours_line(6, 6, 10), hours_line(8, 7, 10)},
       {deduction(1, 10)},
       {},
       {"1:Regular                 10.00", "2:    1.0000  @   10.000",
        "3:Overtime                20.00", "4:    2.0000  @   10.000",
        "5:Vacation                30.00", "6:    3.0000  @   10.000",
        "7:Sick                    40.00", "8:    4.0000  @   10.000",
        "9:Holiday                 50.00", "10:    5.0000  @   10.000",
        "12:Other Pay              130.00"},
       {"1:Federal W/H     10.00"},
       {"1:Federal W/H     10.00"}},
      {"an extra-rate line that does not fit: its amount alone to Other Pay",
       {hours_line(1, 1, 10), hours_line(2, 1, 10), hours_line(3, 1, 10), hours_line(4, 1, 10),
        hours_line(5, 1, 10), hours_line(1, 1, 11), with_extra(hours_line(1, 2, 10), 2, 30)},
       {deduction(1, 10)},
       {},
       {"1:Regular                 41.00", "2:    3.0000  @   10.000",
        "3:Overtime                10.00", "4:    1.0000  @   10.000",
        "5:Vacation                10.00", "6:    1.0000  @   10.000",
        "7:Sick                    10.00", "8:    1.0000  @   10.000",
        "9:Holiday                 10.00", "10:    1.0000  @   10.000", "11:    1.0000  @   11.000",
        "12:Other Pay               60.00"},
       {"1:Federal W/H     10.00"},
       {"1:Federal W/H     10.00"}},
      {"eleven deductions and more: Other Ded.",
       {amount_line(9, 2000)},
       {deduction(1, 1), deduction(2, 2), deduction(3, 3), deduction(4, 4), deduction(5, 5),
        deduction(6, 6), deduction(7, 7), deduction(8, 8), deduction(9, 9), deduction(10, 10),
        deduction(11, 11), deduction(12, 12)},
       {},
       {"1:Salary                2000.00", "2:    0.0000  / 2000.000"},
       {"1:Federal W/H      1.00", "2:State W/H        2.00", "3:Social Sec.      3.00",
        "4:Medicare         4.00", "5:Union Dues       5.00", "6:401(k)           6.00",
        "7:Health           7.00", "8:Dental           8.00", "9:Vision           9.00",
        "10:Life            10.00", "11:Other Ded.      23.00"},
       {"1:Federal W/H      1.00", "2:State W/H        2.00", "3:Social Sec.      3.00",
        "4:Medicare         4.00", "5:Union Dues       5.00", "6:401(k)           6.00",
        "7:Health           7.00", "8:Dental           8.00", "9:Vision           9.00",
        "10:Life            10.00", "11:Other Ded.      23.00"}},
      {"a deduction only in the period-to-date file: in the year to date alone",
       {hours_line(1, 40, 15)},
       {deduction(1, 60), deduction(2, 20)},
       {year_to_date(1, 540), year_to_date(13, 250), year_to_date(2, 0)},
       {"1:Regular                600.00", "2:   40.0000  @   15.000"},
       {"1:Federal W/H     60.00", "2:State W/H       20.00"},
       {"1:Federal W/H    600.00", "2:State W/H       20.00", "3:Savings        250.00"}},
      {"a class-T pay type: always Other Pay, quantity times rate",
       {mileage(120, 0.5), hours_line(1, 8, 15)},
       {deduction(1, 12)},
       {},
       {"1:Regular                120.00", "2:    8.0000  @   15.000",
        "12:Other Pay               60.00"},
       {"1:Federal W/H     12.00"},
       {"1:Federal W/H     12.00"}},
      {"only Other Pay and no deduction: printed all the same",
       {mileage(100, 0.5)},
       {},
       {},
       {"12:Other Pay               50.00"},
       {},
       {}},
  };
  kit::Payroll payroll = base_payroll();
  int n = 0;
  for (const Case& c : cases) {
    kit::Employee e = testing::employee(std::to_string(3001 + n++), "CASE,EMPLOYEE");
    e.period_deductions = c.year;
    e.checks.push_back(testing::ready_check(kPeriod, c.pay, c.deductions));
    payroll.employees.push_back(e);
  }
  write(payroll);
  CheckRun& run = open_run(CheckChoice::kPrint);
  std::strcpy(run.selection.check_number, "    5001");
  std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "STUBS.PRN"));
  ASSERT_EQ(forms.size(), std::size(cases));
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrintedForm* f = form_of(forms, std::to_string(3001 + n++));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(non_empty(f->stub), c.stub);
    EXPECT_EQ(non_empty(f->current), c.current);
    EXPECT_EQ(non_empty(f->summary), c.summary);
  }
}

kit::Check with_state(kit::Check c, bool printed, bool manual = false, bool ready = true,
                      const std::string& number = "") {
  c.printed = printed;
  c.manual = manual;
  c.ready = ready;
  c.number = number;
  return c;
}

kit::Check zero_net(kit::Check c, double memo = 0) {
  c.deduction_lines = {deduction(1, kit::from_cents(c.gross))};
  c.deductions = c.gross;
  c.net = 0;
  c.memo = kit::to_cents(memo);
  return c;
}

const CheckRecord* record_of(const std::vector<CheckRecord>& records, const std::string& employee,
                             int nth = 0) {
  for (const CheckRecord& r : records) {
    if (r.employee == employee && nth-- == 0) return &r;
  }
  return nullptr;
}

// Print takes the ready checks that are not printed and not manual, numbers them from
// the starting number and stamps them; a check of no net amount is marked without a
// form; Manual prints the manual checks, keeping their numbers, every time, and the
// negation of a manual check's amounts when it is marked happens once.
TEST_F(PrintChecksTest, WhatPrintAndManualTakeAndWriteBack) {
  using testing::hours_line;
  kit::Payroll payroll = base_payroll();
  auto add = [&](const std::string& number, kit::Check c) {
    kit::Employee e = testing::employee(number, "RUN,EMPLOYEE " + number);
    e.checks.push_back(c);
    payroll.employees.push_back(e);
  };
  const kit::Check pay =
      testing::ready_check(kPeriod, {hours_line(1, 40, 12.5)}, {deduction(1, 50)});
  add("4001", pay);                                                       // printed as 9999
  add("4002", with_state(pay, true, false, true, "    1234"));            // printed already
  add("4003", with_state(pay, false, false, false));                      // not ready
  add("4004", with_state(pay, false, true, true, "     777"));            // manual
  add("4005", zero_net(pay));                                             // marked, no form
  add("4006", with_state(zero_net(pay), false, true, true, "     778"));  // manual, marked
  add("4007", pay);                                                       // printed as 10000
  write(payroll);

  CheckRun& run = open_run(CheckChoice::kPrint);
  std::strcpy(run.selection.check_number, "    9999");
  std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "PRINT.PRN"));
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].employee, "4001");
  EXPECT_EQ(forms[0].number, "9999");
  EXPECT_EQ(forms[1].employee, "4007");
  EXPECT_EQ(forms[1].number, "10000");  // the zero-net check between them took no number
  EXPECT_EQ(forms[0].date, "03.15.26");
  std::vector<CheckRecord> after = checks();
  const int32_t today = parse_date("03.15.26");
  struct Want {
    const char* employee;
    const char* number;
    bool printed;
    int32_t date;
    double gross;
  } wants[] = {
      {"4001", "    9999", true, today, 500},
      {"4002", "    1234", true, 0, 500},
      {"4003", "", false, 0, 500},
      {"4004", "     777", false, 0, 500},
      {"4005", "", true, 0, 500},
      {"4006", "     778", false, 0, 500},
      {"4007", "   10000", true, today, 500},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.employee);
    const CheckRecord* r = record_of(after, w.employee);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->number, std::string(w.number) + std::string(8 - std::strlen(w.number), ' '));
    EXPECT_EQ(r->printed, w.printed);
    EXPECT_EQ(r->check_date, w.date);
    EXPECT_EQ(r->gross, w.gross);
  }

  for (int manual_run = 1; manual_run <= 2; ++manual_run) {
    SCOPED_TRACE(manual_run);
    CheckRun& manual = open_run(CheckChoice::kManual);
    const int32_t check_date = parse_date(manual_run == 1 ? "03.20.26" : "03.27.26");
    manual.selection.check_date = check_date;  // as typed on screen 7
    forms = testing::read_check_forms(print(manual, "MANUAL.PRN"));
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].employee, "4004");
    EXPECT_EQ(forms[0].number, "777");
    after = checks();
    EXPECT_TRUE(record_of(after, "4004")->printed);
    EXPECT_EQ(record_of(after, "4004")->number, "     777");
    EXPECT_EQ(record_of(after, "4004")->check_date, check_date);  // the run's check date
    // Marked printed, its amounts negated once: the second run leaves them.
    const CheckRecord* marked = record_of(after, "4006");
    EXPECT_TRUE(marked->printed);
    EXPECT_EQ(marked->gross, -500);
    EXPECT_EQ(marked->deductions, -500);
  }
}

// Reprint takes printed checks within the number and check-date ranges and gives them
// new numbers from the starting number and the check date; the count runs from the
// right end of the number; names may be printed GIVEN SURNAME.
TEST_F(PrintChecksTest, ReprintNumbersAgainAndNamesTurnRound) {
  kit::Payroll payroll = base_payroll();
  const kit::Check paid = with_state(
      testing::ready_check(kPeriod, {testing::hours_line(1, 8, 20)}, {deduction(1, 10)}), true);
  const char* names[] = {"SMITH,JOHN", "SMITH, JOHN", "JOHN SMITH", "SMITH ,JOHN", ",JOHN"};
  int n = 0;
  for (const char* name : names) {
    kit::Employee e = testing::employee(std::to_string(5001 + n), name);
    kit::Check c = paid;
    c.number = "     10" + std::to_string(n);
    c.check_date = kPeriod;
    e.checks.push_back(c);
    payroll.employees.push_back(e);
    ++n;
  }
  write(payroll);
  struct Case {
    const char* start;
    const char* first;
    const char* last;
    std::vector<std::string> numbers;
  } cases[] = {
      {"    9999", "     100", "     101", {"9999", "10000"}},
      {"99999999", "   10000", "   10000", {"99999999"}},  // the numbers of the run before
      {"A0000099",
       "       1",
       "99999999",
       {"A0000099", "A0000100", "A0000101", "A0000102", "A0000103"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    CheckRun& run = open_run(CheckChoice::kReprint);
    std::strcpy(run.selection.check_number, c.start);
    std::strcpy(run.selection.first_reprint, c.first);
    std::strcpy(run.selection.last_reprint, c.last);
    std::strcpy(run.selection.reversed_names, "Y");
    std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "REPRINT.PRN"));
    std::vector<std::string> numbers;
    for (const PrintedForm& f : forms) numbers.push_back(f.number);
    EXPECT_EQ(numbers, c.numbers);
    if (forms.size() == 5) {
      std::vector<std::string> payees;
      for (const PrintedForm& f : forms) payees.push_back(f.payee);
      EXPECT_EQ(payees, (std::vector<std::string>{"JOHN SMITH", "JOHN SMITH", "JOHN SMITH",
                                                  "SMITH ,JOHN", ",JOHN"}));
    }
  }
  // The next number after 99999999 was "       1": the count ran out of positions.
  CheckRun& run = open_run(CheckChoice::kReprint);
  std::strcpy(run.selection.check_number, "99999999");
  std::strcpy(run.selection.first_reprint, "A0000100");
  std::strcpy(run.selection.last_reprint, "A0000101");
  std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "AGAIN.PRN"));
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[1].number, "1");
  EXPECT_EQ(checks()[2].number, "       1");
}

// The amount in words and the protected amount are made from the net amount rounded
// to the company's decimals, as the form prints the figure: 1000.015 is 1000.02 in
// figures, and so in words.
TEST_F(PrintChecksTest, WordsAndFiguresAgree) {
  kit::Payroll payroll = base_payroll();
  kit::Employee e = testing::employee("6001", "ROUND,RITA");
  e.checks.push_back(testing::ready_check(kPeriod, {testing::amount_line(9, 1000.01)}, {}));
  payroll.employees.push_back(e);
  write(payroll);
  set_field(kCheckNetAmount, 1, 1000.015);
  CheckRun& run = open_run(CheckChoice::kPrint);
  std::strcpy(run.selection.check_number, "     100");
  std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "ROUND.PRN"));
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_NE(forms[0].lines[31].find("Net pay   1000.02"), std::string::npos) << forms[0].lines[31];
  EXPECT_EQ(forms[0].words, "One Thousand  And 02/100");
  EXPECT_EQ(forms[0].protected_amount, "$*****1000.02");
}

// Three employees with one ready check each, the third check's net amount 0.
kit::Payroll three_checks() {
  kit::Payroll payroll = base_payroll();
  for (int i = 0; i < 3; ++i) {
    kit::Employee e = testing::employee(std::to_string(7001 + i), "THREE,EMPLOYEE");
    kit::Check c =
        testing::ready_check(kPeriod, {testing::hours_line(1, 40, 10)}, {deduction(1, 40)});
    e.checks.push_back(i == 2 ? zero_net(c) : c);
    payroll.employees.push_back(e);
  }
  return payroll;
}

// Where a field lies in the check records: its offset and the record length.
struct FieldPlace {
  int64_t offset;
  int64_t record_length;
};
FieldPlace place_of(const CheckRun& run, const PayrollField& field) {
  const FieldDescriptor* first = find_field(kDataRecordType, 0, run.files.checks);
  const FieldDescriptor* d = find_field(kDataRecordType, field.number, run.files.checks);
  return {d->data - first->data, open_file_entry(run.files.checks).record_length};
}

// Another station's write of `bytes` over field `field` of check record `record`,
// straight to the file.
void other_station_writes(const std::string& file, FieldPlace p, int32_t record,
                          const std::string& bytes) {
  FILE* f = std::fopen(file.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, static_cast<long>(record * p.record_length + p.offset), SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Another station prints a check, or corrects a check of no net amount, between this
// station's read of it and its lock: the check is read again under the lock and judged
// as it stands.
TEST_F(PrintChecksTest, AChangeByAnotherStationBeforeTheLockIsSeen) {
  struct Case {
    const char* name;
    int32_t record;
    const PayrollField* field;
    std::string bytes;
    std::vector<std::string> printed;  // employees of the forms
  } cases[] = {
      {"printed meanwhile: passed over, its number kept", 1, &kCheckNumber, "   77777", {"7002"}},
      {"its net amount corrected meanwhile: printed, not marked",
       3,
       &kCheckNetAmount,
       "",
       {"7001", "7002", "7003"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_company("race" + std::to_string(++n) + "/");
    write(three_checks());
    CheckRun& run = open_run(CheckChoice::kPrint);
    std::strcpy(run.selection.check_number, "     500");
    const std::string file = company_->auser() + "QXPY0113.DAT";
    const FieldPlace number = place_of(run, kCheckNumber), printed = place_of(run, kCheckPrinted);
    const FieldPlace net = place_of(run, kCheckNetAmount);
    fp_.race(c.record * number.record_length, number.record_length, [&] {
      if (c.field == &kCheckNumber) {
        other_station_writes(file, number, c.record, c.bytes);
        other_station_writes(file, printed, c.record, std::string(1, '\x01'));
      } else {
        const double amount = 400;
        other_station_writes(file, net, c.record,
                             std::string(reinterpret_cast<const char*>(&amount), sizeof amount));
      }
    });
    std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "RACE.PRN"));
    std::vector<std::string> employees;
    for (const PrintedForm& f : forms) employees.push_back(f.employee);
    EXPECT_EQ(employees, c.printed);
    std::vector<CheckRecord> after = checks();
    ASSERT_EQ(after.size(), 3u);
    if (c.field == &kCheckNumber) {
      EXPECT_EQ(after[0].number, "   77777");
      EXPECT_TRUE(after[0].printed);
    } else {
      EXPECT_EQ(after[2].net, 400);
      EXPECT_TRUE(after[2].printed);
      EXPECT_EQ(forms.back().number, "502");
    }
  }
}

// Five employees with one ready check each; the first of no net amount when asked.
kit::Payroll five_checks(bool first_zero_net = false) {
  kit::Payroll payroll = base_payroll();
  for (int i = 0; i < 5; ++i) {
    kit::Employee e = testing::employee(std::to_string(8001 + i), "FIVE,EMPLOYEE");
    kit::Check c =
        testing::ready_check(kPeriod, {testing::hours_line(1, 10, 10)}, {deduction(1, 5)});
    e.checks.push_back(i == 0 && first_zero_net ? zero_net(c) : c);
    payroll.employees.push_back(e);
  }
  return payroll;
}

std::vector<bool> printed_flags(const std::vector<CheckRecord>& records) {
  std::vector<bool> flags;
  for (const CheckRecord& r : records) flags.push_back(r.printed);
  return flags;
}

// A write that fails belongs to the check in hand: the print file full at the third
// check's form, the check file refusing the second check's mark, or the mark of a first
// check of no net amount (the record layer's message). The run stops there; what was
// printed before is marked, the check in hand and those after it are not.
TEST_F(PrintChecksTest, AFailedWriteStopsTheRunAtTheCheckInHand) {
  struct Case {
    const char* name;
    bool first_zero_net;
    const char* path;
    int nth_write;
    int forms;
    std::vector<bool> printed;
    int location, message;
  } cases[] = {
      {"the print file", false, "FULL.PRN", 3, 2, {true, true, false, false, false}, 170, 450},
      {"the check record", false, "QXPY0113.DAT", 2, 2, {true, false, false, false, false}, 171,
       451},
      {"a check of no net amount", true, "QXPY0113.DAT", 1, 0, {false, false, false, false, false},
       58, 4},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_company("full" + std::to_string(++n) + "/");
    write(five_checks(c.first_zero_net));
    CheckRun& run = open_run(CheckChoice::kPrint);
    std::strcpy(run.selection.check_number, "     900");
    expect_messages();
    fp_.only_paths_containing(c.path);
    fp_.fail(Call::kWriteAt, c.nth_write, ENOSPC);
    std::string printed = print(run, "FULL.PRN");
    fp_.clear_faults();
    fp_.only_paths_containing("");
    EXPECT_TRUE(shown(c.location, c.message));
    EXPECT_EQ(testing::read_check_forms(printed).size(), static_cast<size_t>(c.forms));
    std::vector<CheckRecord> after = checks();
    EXPECT_EQ(printed_flags(after), c.printed);
    if (!c.first_zero_net) {
      EXPECT_EQ(after[0].number, "     900");
    }
    for (size_t i = 1; i < after.size(); ++i) {
      if (!after[i].printed) {
        EXPECT_EQ(after[i].number, "        ") << i;
      }
    }
  }
}

// The screen shows the checks the run would print and changes nothing: no number, no
// stamp, no mark, not even a lock held while the screen waits for the clerk.
TEST_F(PrintChecksTest, TheScreenIsAPreview) {
  write(five_checks());
  const std::string file = company_->auser() + "QXPY0113.DAT";
  const std::string before = testing::read_file(file);
  CheckRun& run = open_run(CheckChoice::kPrint);
  std::strcpy(run.selection.check_number, "     900");
  program_context().report_number = 1;
  ASSERT_TRUE(take_layout_kind(run));
  ASSERT_EQ(load_print_layout(), kOk);
  print_destination() = kToScreen;
  ASSERT_EQ(build_selection_range(run), kOk);
  fp_.add_console_input("!!");  // no key check: the Enter keys are for the pauses
  fp_.press_enter_when_waiting(true);
  fp_.count_locks_of(open_file_entry(run.files.checks).record_length);
  print_selection(run);
  fp_.press_enter_when_waiting(false);
  EXPECT_EQ(fp_.counted_locks(), 0);
  EXPECT_NE(fp_.console_output().find("Check No.      900"), std::string::npos);
  EXPECT_NE(fp_.console_output().find("Check No.      904"), std::string::npos);
  close_everything();
  EXPECT_EQ(testing::read_file(file), before);
}

// A register-style layout lists every check on a page of its own and writes nothing.
TEST_F(PrintChecksTest, TheListingChangesNothing) {
  write(five_checks());
  const std::string file = company_->auser() + "QXPY0113.DAT";
  const std::string before = testing::read_file(file);
  CheckRun& run = open_run(CheckChoice::kPrint);
  std::string listing = print(run, "LIST.PRN", 2);
  close_everything();
  EXPECT_EQ(testing::read_file(file), before);
  size_t pages = 0;
  for (size_t at = listing.find("Page   1"); at != std::string::npos;
       at = listing.find("Page   1", at + 1)) {
    ++pages;
  }
  EXPECT_EQ(pages, 5u);
  EXPECT_EQ(listing.find("Page   2"), std::string::npos);
}

// Chains that lead back into themselves end with the record layer's message, and the
// run goes on: an employee's chain of checks, a check's details and the employee's
// period-to-date records.
TEST_F(PrintChecksTest, ChainsThatLoopEndWithAMessage) {
  kit::Payroll payroll = base_payroll();
  kit::Employee e = testing::employee("9001", "LOOP,LARRY");
  e.period_deductions = {year_to_date(1, 100), year_to_date(2, 50)};
  kit::Check c =
      testing::ready_check(kPeriod, {testing::hours_line(1, 10, 10), testing::hours_line(2, 1, 15)},
                           {deduction(1, 5), deduction(2, 2)});
  e.checks = {c, c};
  payroll.employees.push_back(e);
  kit::Employee next = testing::employee("9002", "NEXT,NORA");
  next.checks = {c};
  payroll.employees.push_back(next);
  write(payroll);
  set_field(kCheckNextCheck, 2, 1);       // the second check leads back to the first
  set_field(kEmployeeLastCheck, 1, 999);  // and the chain's last check is none of them
  // Chains are written from their end: record 1 is the last of the first check's
  // deductions and of the employee's period-to-date records, record 2 their first.
  set_field(kDetailNext, 1, 2);
  set_field(kPtdDeductionNext, 1, 2);
  CheckRun& run = open_run(CheckChoice::kPrint);
  std::strcpy(run.selection.check_number, "     300");
  expect_messages();
  std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "LOOP.PRN"));
  EXPECT_TRUE(shown(58, 5));
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[0].employee, "9001");
  EXPECT_EQ(forms[1].employee, "9001");
  EXPECT_EQ(forms[2].employee, "9002");
  EXPECT_EQ(
      non_empty(forms[0].stub),
      (std::vector<std::string>{"1:Regular                100.00", "2:   10.0000  @   10.000",
                                "3:Overtime                15.00", "4:    1.0000  @   15.000"}));
  EXPECT_EQ(non_empty(forms[0].summary),
            (std::vector<std::string>{"1:Federal W/H    105.00", "2:State W/H       52.00"}));
}

// The last entry of the last leaf of an index file (no file open) made to name a record
// far past the end of its data file.
void point_last_entry_past_the_file(const std::string& path) {
  std::string bytes = testing::read_file(path);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  const IndexHeader h = decode_index_header(data);
  const size_t node_size = bytes.size() / static_cast<size_t>(h.capacity + 1);
  auto node = [&](int32_t n) {
    return NodeView(data + static_cast<size_t>(n) * node_size, h.key_length);
  };
  NodeView v = node(h.root);
  for (int level = 1; level < h.height; ++level) v = node(v.child(v.count()));
  put_be32(v.key(v.count()) + h.key_length - kRecordNumberSize, 0x00FFFFFF);
  testing::write_file(path, bytes);
}

// An index entry that names a record past the data file is the index's damage: message
// 32 names the index (not "end of file" for the data file), the index is marked
// damaged, and the walk ends there, what came before it printed.
TEST_F(PrintChecksTest, AnIndexEntryPastTheDataFileEndsTheWalkAsADamagedIndex) {
  struct Case {
    double order;
    const char* index;
  } cases[] = {{1, "QXPY0102.DAT"}, {4, "QXPY0115.DAT"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    use_company("damaged" + std::to_string(++n) + "/");
    write(five_checks());
    close_everything();
    const std::string index = company_->auser() + c.index;
    point_last_entry_past_the_file(index);
    CheckRun& run = open_run(CheckChoice::kPrint);
    run.selection.sort_order = c.order;
    std::strcpy(run.selection.check_number, "     100");
    fp_.clear_console_output();
    expect_messages();
    std::vector<PrintedForm> forms = testing::read_check_forms(print(run, "DAMAGED.PRN"));
    EXPECT_TRUE(shown(58, kIndexDamaged)) << fp_.console_output();
    EXPECT_FALSE(shown(58, kShortTransfer));
    EXPECT_EQ(forms.size(), 4u);
    close_everything();
    EXPECT_EQ(
        decode_index_header(reinterpret_cast<const uint8_t*>(testing::read_file(index).data()))
            .damaged,
        kDamagedMark);
  }
}

// What the period-to-date file's buffer holds for the layout once a check's deductions
// and the employee's year to date are added up: the employee's last record read; blank
// when a deduction of the check looked for the employee's record of its type and no
// record could be read (none, or a first link past the end of the file); and, for a
// check without deductions, whatever the buffer held before.
TEST_F(PrintChecksTest, WhatThePeriodToDateBufferHoldsForTheLayout) {
  using testing::hours_line;
  kit::Payroll payroll = base_payroll();
  const kit::Check with_deduction =
      testing::ready_check(kPeriod, {hours_line(1, 8, 10)}, {deduction(1, 5)});
  const kit::Check without = testing::ready_check(kPeriod, {hours_line(1, 8, 10)}, {});
  struct Case {
    const char* name;
    kit::Check check;
    std::vector<kit::PeriodDeduction> year;
    int32_t first_link;  // employee field 8 set to it when not 0
    double left;         // field 299 in the buffer afterwards
  } cases[] = {
      {"the last record read, not the one of the deduction's type",
       with_deduction,
       {year_to_date(1, 80), year_to_date(2, 540)},
       0,
       540},
      {"a first link past the file", with_deduction, {year_to_date(1, 300)}, 99999, 0},
      {"no records", with_deduction, {}, 0, 0},
      {"no deduction to look for its record", without, {}, 0, 77},
  };
  int n = 0;
  for (const Case& c : cases) {
    kit::Employee before = testing::employee(std::to_string(7101 + 2 * n), "BEFORE,BEN");
    before.period_deductions = {year_to_date(1, 77)};
    before.checks = {with_deduction};
    kit::Employee e = testing::employee(std::to_string(7102 + 2 * n), "CASE,CARL");
    e.period_deductions = c.year;
    e.checks = {c.check};
    payroll.employees.push_back(before);
    payroll.employees.push_back(e);
    ++n;
  }
  write(payroll);
  n = 0;
  for (const Case& c : cases) {
    if (c.first_link != 0) set_field(kEmployeeFirstPtdDeduction, 2 * n + 2, c.first_link);
    ++n;
  }
  CheckRun& run = open_run(CheckChoice::kPrint);
  expect_messages();
  auto passes = [&](int32_t employee) {
    int32_t check = 0;
    double first = 0;
    EXPECT_EQ(record_op(kDataRecordType, &employee, run.files.employees, kRecordGet), kOk);
    EXPECT_EQ(
        get_number_field(kDataRecordType, kEmployeeFirstCheck.number, run.files.employees, &first),
        kOk);
    check = static_cast<int32_t>(first);
    EXPECT_EQ(record_op(kDataRecordType, &check, run.files.checks, kRecordGet), kOk);
    run.deduction_type_cache = -1;
    clear_deductions(&run.deductions, kFormDeductionRows, 2);
    deduction_passes(run);
    double year = -1;
    EXPECT_EQ(get_number_field(kDataRecordType, kPtdDeductionYear1.number,
                               run.files.period_deductions, &year),
              kOk);
    return year;
  };
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(passes(2 * n + 1), 77);
    EXPECT_EQ(passes(2 * n + 2), c.left);
    ++n;
  }
}

// A type number below 1 names no record: the type's buffer is blanked rather than
// filled with the file's header, record 0.
TEST_F(PrintChecksTest, ATypeNumberBelowOneIsAMissingType) {
  write(five_checks());
  CheckRun& run = open_run(CheckChoice::kPrint);
  for (int32_t type : {0, -3}) {
    SCOPED_TRACE(type);
    run.pay_type_cache = -1;
    look_up_pay_type(run, 1);
    look_up_pay_type(run, type);
    char name[32];
    ignore_status(get_text_field(kDataRecordType, kPayTypeName.number, run.files.pay_types, name,
                                 sizeof name));
    EXPECT_EQ(std::string(name), std::string(15, ' '));
  }
}

// The starting number looked for among the company's checks, written either way, also
// when another station holds a check of the block locked for a moment.
TEST_F(PrintChecksTest, TheStartingNumberIsLookedForInTheCheckFile) {
  kit::Payroll payroll = five_checks();
  for (size_t i = 0; i < payroll.employees.size(); ++i) {
    payroll.employees[i].checks[0].number = "   1000" + std::to_string(i);
    payroll.employees[i].checks[0].printed = true;
  }
  write(payroll);
  CheckRun& run = open_run(CheckChoice::kPrint);
  int32_t length = open_file_entry(run.files.checks).record_length;
  // The other station in the company's folders, whatever an earlier test of this process
  // left in its own environment.
  testing::ChildProcess other(
      testing::built_program("tests/lock_holder"),
      {company_->auser() + "QXPY0113.DAT", "0", "2", std::to_string(length)},
      {"AUSER=" + company_->auser(), "AFILES=" + company_->afiles()});
  ASSERT_TRUE(other.wait_for_line("ready"));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    other.finish();
  });
  struct Case {
    const char* number;
    bool found;
  } cases[] = {{"   10003", true},  {"10004", true}, {"10004   ", true},
               {"   10005", false}, {"1000", false}, {"        ", false}};
  for (const Case& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(check_number_in_use(run.files.checks, c.number, &found), kOk) << c.number;
    EXPECT_EQ(found, c.found) << c.number;
  }
  release.join();
}

// The four sort orders walk their indexes (employee number, name, department, and the
// checks by employee and period date), each within the selection's bounds.
TEST_F(PrintChecksTest, TheSortOrdersAndTheSelection) {
  kit::Payroll payroll = base_payroll();
  const char* names[] = {"DOYLE,DAN", "CARTER,CAL", "BAKER,BEA", "ADAMS,ANN"};
  const int16_t departments[] = {3, 1, 4, 1};
  const int32_t early = parse_date("02.27.26");
  for (int i = 0; i < 4; ++i) {
    kit::Employee e = testing::employee(std::to_string(6101 + i), names[i]);
    e.department = departments[i];
    kit::Check c =
        testing::ready_check(kPeriod, {testing::hours_line(1, 8, 10)}, {deduction(1, 1)});
    e.checks.push_back(c);
    if (i == 0) {  // the chain holds the later check first
      c.period_date = early;
      e.checks.push_back(c);
    }
    payroll.employees.push_back(e);
  }
  write(payroll);
  struct Case {
    double order;
    std::function<void(Selection&)> bounds;
    std::vector<std::string> employees;  // of the forms, in the order printed
  } cases[] = {
      {1, [](Selection&) {}, {"6101", "6101", "6102", "6103", "6104"}},
      {2, [](Selection&) {}, {"6104", "6103", "6102", "6101", "6101"}},
      {3, [](Selection&) {}, {"6102", "6104", "6101", "6101", "6103"}},
      {4, [](Selection&) {}, {"6101", "6101", "6102", "6103", "6104"}},
      {1,
       [](Selection& s) {  // as the screen stores them, padded
         std::strcpy(s.first_employee, "6102  ");
         std::strcpy(s.last_employee, "6103  ");
       },
       {"6102", "6103"}},
      {2,
       [](Selection& s) { std::strcpy(s.last_name, "C                        "); },
       {"6104", "6103"}},
      {3,
       [](Selection& s) {
         s.lowest_department = 3;
         s.highest_department = 3;
       },
       {"6101", "6101"}},
      {4, [&](Selection& s) { s.first_date = kPeriod; }, {"6101", "6102", "6103", "6104"}},
  };
  std::vector<std::string> first_of_6101;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    CheckRun& run = open_run(CheckChoice::kPrint);
    run.selection.sort_order = c.order;
    c.bounds(run.selection);
    std::strcpy(run.selection.check_number, "     100");
    // A register-style run lists without marking anything, so every case sees them all.
    std::string listing = print(run, "ORDER.PRN", 2);
    std::vector<std::string> employees;
    for (size_t at = listing.find("Employee "); at != std::string::npos;
         at = listing.find("Employee ", at + 1)) {
      employees.push_back(listing.substr(at + 9, 4));
    }
    EXPECT_EQ(employees, c.employees);
    if (c.order == 1 || c.order == 4) {
      size_t at = listing.find("period ");
      first_of_6101.push_back(at == std::string::npos ? "" : listing.substr(at + 7, 8));
    }
  }
  // Order 1 follows the employee's chain (the later check first), order 4 the dates.
  EXPECT_EQ(first_of_6101[0], "03.13.26");
  EXPECT_EQ(first_of_6101[1], "02.27.26");
}

// Every check form is a page of its own: eight forms of 33 lines are 264 lines and no
// more, although the page's line count (one byte) would have run past 255 on the way.
TEST_F(PrintChecksTest, EachFormIsAPageOfItsOwn) {
  kit::Payroll payroll = five_checks();
  for (int i = 0; i < 3; ++i) payroll.employees.push_back(payroll.employees[0]);
  for (int i = 5; i < 8; ++i)
    payroll.employees[static_cast<size_t>(i)].number = std::to_string(8001 + i);
  write(payroll);
  CheckRun& run = open_run(CheckChoice::kPrint);
  std::strcpy(run.selection.check_number, "       1");
  std::string printed = print(run, "EIGHT.PRN");
  size_t lines = 0;
  for (size_t at = printed.find("\r\n"); at != std::string::npos;
       at = printed.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 8u * 33u);
  EXPECT_EQ(testing::read_check_forms(printed).size(), 8u);
}

// A check whose lines run past a page of the listing goes on on the next page, under the
// page heading (its number counted up) and the heading of the part it is in.
TEST_F(PrintChecksTest, AListedCheckGoesOnOnTheNextPage) {
  kit::Payroll payroll = base_payroll();
  kit::Employee e = testing::employee("9501", "LONG,LISTING");
  std::vector<kit::PayLine> pay;
  for (int i = 0; i < 70; ++i) pay.push_back(testing::hours_line(1, 1 + i, 10));
  pay[3] = with_extra(pay[3], 2, 15);  // an extra-rate line: sets 3 and 4 together
  e.checks.push_back(testing::ready_check(kPeriod, pay, {deduction(1, 10), deduction(2, 5)}));
  payroll.employees.push_back(e);
  write(payroll);
  CheckRun& run = open_run(CheckChoice::kPrint);
  std::string listing = print(run, "LONG.PRN", 2);
  std::vector<std::string> lines;
  for (size_t at = 0; at < listing.size();) {
    size_t end = listing.find("\r\n", at);
    lines.push_back(listing.substr(at, end - at));
    at = end + 2;
  }
  // Pages of 66 lines, 63 usable: page 2 begins with its heading and the earnings heading.
  ASSERT_GT(lines.size(), 66u + 6u);
  EXPECT_NE(lines[0].find("Page   1"), std::string::npos);
  EXPECT_NE(lines[66].find("Page   2"), std::string::npos) << lines[66];
  EXPECT_EQ(lines[70].rfind("Earnings", 0), 0u) << lines[70];
  EXPECT_NE(listing.find("    extra hours"), std::string::npos);
  size_t earnings_lines = 0;
  for (const std::string& l : lines) earnings_lines += l.rfind("01  Regular", 0) == 0;
  EXPECT_EQ(earnings_lines, 70u);
  EXPECT_NE(listing.find("Total            15.00"), std::string::npos);
}

// Without its control record the company has no decimals or hours form to print with:
// the program leaves for the module menu, as for a file that does not open.
TEST_F(PrintChecksTest, AControlRecordThatCannotBeReadLeavesForTheMenu) {
  write(five_checks());
  CheckRun& run = open_run(CheckChoice::kPrint);
  close_everything();
  run = CheckRun{};
  expect_messages();
  fp_.only_paths_containing("QXPY0101.DAT");
  fp_.fail(Call::kReadAt, 1, EIO, true);
  EXPECT_THROW(open_check_files(run), ReturnToDispatcher);
  fp_.clear_faults();
  EXPECT_STREQ(next_program_name() + std::strlen(next_program_name()) - 12, "QXPY0002.OVR");
}

}  // namespace
}  // namespace qx

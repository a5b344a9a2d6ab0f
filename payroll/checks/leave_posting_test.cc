// Posting sick, vacation and other leave hours in-process over a small company made for
// the cases: the selection and the arithmetic of each case read back from the employee
// file, the dialogue that has nothing to do, and the failures that stop a run with the
// journal telling the rest of the run where to go on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/field_values.h"
#include "data/index_format.h"
#include "data/record_file.h"
#include "data/screen_formats.h"
#include "payroll/checks/leave_dialogue.h"
#include "payroll/checks/leave_journal.h"
#include "payroll/checks/leave_run.h"
#include "payroll/checks/leave_state.h"
#include "payroll/payroll_fields.h"
#include "program/program_start_up.h"
#include "qxkit/company_session.h"
#include "qxkit/payroll_writer.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"
#include "tests/support/index_file.h"
#include "tests/support/leave_records.h"
#include "tests/support/payroll_company.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::LeaveRecord;

// An employee of a case: its number, the fields the selection reads, one kind's leave
// and its checks (hours and whether field 278 is blank).
struct Staff {
  std::string number;
  int kind = kSickLeave;
  kit::Leave leave;
  const char* anniversary = "01.15.20";
  char status = 'A';
  uint8_t pay_kind = 1;
  kit::PeriodHours period_hours;
  std::vector<testing::CheckOfEmployee> checks;
};

class LeavePostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    message_line_flag() = 0;
    reset_message_cache_for_testing();
    clear_open_file_table();
    company_ = std::make_unique<testing::PayrollCompany>(dir_.path() + "inst/");
    ASSERT_TRUE(company_->ok()) << company_->error();
    // Messages on the message line, each naming its number, so that none waits for a key.
    testing::write_file(company_->afiles() + "UTMESSAG.DAT", testing::numbered_message_file(480));
  }
  void TearDown() override { close_files(); }

  // A fresh installation in `folder` of the test's directory, in place of the first.
  void use_company(const std::string& folder) {
    close_files();
    company_ = std::make_unique<testing::PayrollCompany>(dir_.path() + folder);
    ASSERT_TRUE(company_->ok()) << company_->error();
    testing::write_file(company_->afiles() + "UTMESSAG.DAT", testing::numbered_message_file(480));
  }

  FaultPlatform& fp() { return console_.fault_platform(); }

  void add(const std::vector<Staff>& staff) {
    kit::CompanySession session;
    std::string why;
    ASSERT_TRUE(session.begin(company_->folder(), "QXPY", "01", &why)) << why;
    ASSERT_TRUE(session.open(
        {kEmployeeFile, kEmployeeNumberIndex, kEmployeeNameIndex, kEmployeeDepartmentIndex,
         kCheckFile, kCheckDetailFile, kCheckIndex, kPtdDeductionFile, kPtdPayFile},
        &why))
        << why;
    kit::PayrollWriter writer(&session);
    for (const Staff& s : staff) {
      kit::Employee e;
      e.number = s.number;
      e.name = "STAFF," + s.number;
      e.hire_date = parse_date(s.anniversary);
      e.status = s.status;
      e.pay_kind = s.pay_kind;
      e.department = 10;
      e.division = 1;
      e.job_class = 1;
      kit::Leave* kinds[] = {&e.sick, &e.vacation, &e.other};
      *kinds[s.kind] = s.leave;
      e.hours = s.period_hours;
      int32_t record = 0;
      ASSERT_TRUE(writer.add_employee(e, &record, &why)) << why;
      for (const testing::CheckOfEmployee& c : s.checks) {
        kit::Check check;
        check.period_date = parse_date("03.13.26");
        check.posted = c.counts ? ' ' : 'P';
        check.regular_hours = c.hours[0];
        check.overtime_hours = c.hours[1];
        check.other_hours = c.hours[2];
        ASSERT_TRUE(writer.add_check(record, s.number, check, &why)) << why;
      }
    }
    session.close();
    clear_open_file_table();
  }

  // The payroll control record's hours flag.
  void set_hours_minutes(bool on) {
    kit::CompanySession session;
    std::string why;
    ASSERT_TRUE(session.begin(company_->folder(), "QXPY", "01", &why)) << why;
    ASSERT_TRUE(session.open({kEmployeeFile}, &why)) << why;
    int32_t record = 0;
    int16_t h = session.handle(kEmployeeFile);
    const int16_t control = kControlHoursMinutes.record_type;
    ASSERT_EQ(record_op(control, &record, h, kRecordGet), kOk);
    ASSERT_EQ(put_number_field(control, kControlHoursMinutes.number, on ? 1 : 0, h), kOk);
    ASSERT_EQ(record_op(control, &record, h, kRecordPut), kOk);
    session.close();
    clear_open_file_table();
  }

  // The program's files opened as its entry opens them, its screens loaded.
  LeaveState& start_program() {
    close_files();
    fp().set_env("AUSER", company_->auser().c_str());
    fp().set_env("AFILES", company_->afiles().c_str());
    message_line_flag() = 0;
    set_program_context("Post Sick/Vacation", "QXPY", "02.00", kLeaveProgram);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
    ignore_status(load_screen_formats());
    LeaveState& state = leave_state();
    state = LeaveState{};
    open_leave_files(state);
    return state;
  }

  void close_files() {
    for (int16_t h = 3; h < kHandleCount; ++h) {
      if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
    }
    clear_open_file_table();
    heap_reset();
  }

  // The options of a case: every employee from `first` to `last`, any status and pay
  // kind, an accrual added at the rate itself (basis 0), the maximum on the balance.
  static LeaveOptions options(const char* first, const char* last) {
    LeaveOptions o;
    set_default_options(&o);
    std::snprintf(o.first_employee, sizeof o.first_employee, "%-6s", first);
    std::snprintf(o.last_employee, sizeof o.last_employee, "%-6s", last);
    std::strcpy(o.status, "B");
    for (auto& flag : o.pay_kinds) std::strcpy(flag, "Y");
    std::strcpy(o.subtract, "N");
    std::strcpy(o.method, "A");
    std::strcpy(o.maximum, "E");
    return o;
  }

  RunOutcome post(int kind, const LeaveOptions& o) {
    LeaveState& state = start_program();
    state.options = o;
    LeaveJournal journal;
    EXPECT_EQ(open_journal(&journal), kOk);
    RunOutcome outcome = post_new_run(state, kind, &journal);
    EXPECT_EQ(close_journal(&journal), kOk);
    return outcome;
  }

  // The rest of the last unfinished run of the kind, as Continue posts it.
  RunOutcome post_rest(int kind) {
    LeaveState& state = start_program();
    LeaveJournal journal;
    EXPECT_EQ(open_journal(&journal), kOk);
    const JournalContents::Run* last = journal.contents.last_run_of_kind(kind);
    EXPECT_NE(last, nullptr);
    if (!last) return {};
    EXPECT_EQ(last->run.state, kRunUnfinished);
    state.options = last->run.options;
    RunOutcome outcome = post_rest_of_run(state, kind, &journal, last->record);
    EXPECT_EQ(close_journal(&journal), kOk);
    return outcome;
  }

  JournalContents journal() {
    LeaveJournal j;
    start_program();
    EXPECT_EQ(open_journal(&j), kOk);
    JournalContents c = j.contents;
    EXPECT_EQ(close_journal(&j), kOk);
    close_files();
    return c;
  }

  // The employees by number (without padding).
  std::map<std::string, LeaveRecord> employees() {
    close_files();
    std::vector<LeaveRecord> list;
    std::string why;
    EXPECT_TRUE(testing::read_leave_records(company_->folder(), &list, &why)) << why;
    std::map<std::string, LeaveRecord> by_number;
    for (LeaveRecord& e : list) by_number[e.number.substr(0, e.number.find(' '))] = e;
    return by_number;
  }

  bool shown(int location, int number) const {
    return testing::message_shown(console_.output(), location, number);
  }

  testing::ConsoleHarness console_;
  testing::TempDir dir_;
  std::unique_ptr<testing::PayrollCompany> company_;
};

// What a case expects of one employee: the balance and used hours of the case's kind.
struct Expected {
  std::string number;
  double balance;
  double used;
};

struct PostingCase {
  const char* name;
  int kind;
  bool hours_minutes;
  std::vector<Staff> staff;
  std::function<void(LeaveOptions&)> options;
  std::vector<Expected> expected;  // the case's employees; those not named stay as they were
};

// clang-format off
std::vector<PostingCase> posting_cases() {
  using C = testing::CheckOfEmployee;
  return {
      {"used hours off a balance of 40, the maximum 30 on the ending balance",
       kSickLeave, false,
       {{.number = "1101", .kind = kSickLeave, .leave = {40, 8, 0, 30, "FT"}}},
       [](LeaveOptions& o) {
         std::strcpy(o.subtract, "Y");
         std::strcpy(o.method, "N");
       },
       {{"1101", 30, 0}}},
      {"basis 1 at 0.05 over two unposted checks of 40 hours and a posted one",
       kVacationLeave, false,
       {{.number = "1201", .kind = kVacationLeave, .leave = {10, 2, 0.05, 0, "V1"},
         .checks = {C{true, {40, 0, 0}}, C{false, {40, 0, 0}}, C{true, {38, 2, 0}}}}},
       [](LeaveOptions& o) { o.basis = 1; },
       {{"1201", 14, 2}}},
      {"maximum 0 is no maximum on the accrual (B)",
       kOtherLeave, false,
       {{.number = "1301", .kind = kOtherLeave, .leave = {10, 0, 2, 0, "PER"},
         .period_hours = {40, 0, 0}}},
       [](LeaveOptions& o) {
         o.basis = 2;
         std::strcpy(o.maximum, "B");
       },
       {{"1301", 90, 0}}},
      {"maximum 0 is no maximum on the ending balance (E)",
       kSickLeave, false,
       {{.number = "1401", .kind = kSickLeave, .leave = {100, 0, 1, 0, "FT"},
         .period_hours = {0, 0, 30}}},
       [](LeaveOptions& o) { o.basis = 4; },
       {{"1401", 130, 0}}},
      {"hours.minutes: 7:30 and an accrual of 0.45 decimal hours give 7:57",
       kSickLeave, true,
       {{.number = "1501", .kind = kSickLeave, .leave = {7.30, 0, 0.45, 0, "FT"}}},
       [](LeaveOptions&) {},
       {{"1501", 7.57, 0}}},
      {"hours.minutes: check hours 38:30 and 1:30 at 0.1 add 4 hours",
       kSickLeave, true,
       {{.number = "1601", .kind = kSickLeave, .leave = {1.15, 0.20, 0.1, 0, "FT"},
         .checks = {C{true, {38.30, 1.30, 0}}}}},
       [](LeaveOptions& o) { o.basis = 1; },
       {{"1601", 5.15, 0.20}}},
      {"method N with subtract used Y only moves the used hours",
       kVacationLeave, false,
       {{.number = "1701", .kind = kVacationLeave, .leave = {24, 6, 0.5, 0, "V2"}}},
       [](LeaveOptions& o) {
         std::strcpy(o.subtract, "Y");
         std::strcpy(o.method, "N");
       },
       {{"1701", 18, 0}}},
      {"anniversaries from 01/01/00 to 06/30/00 in any year, before and after 2000",
       kSickLeave, false,
       {{.number = "1801", .leave = {0, 0, 1, 0, "FT"}, .anniversary = "03/10/62"},
        {.number = "1802", .leave = {0, 0, 1, 0, "FT"}, .anniversary = "05.20.05"},
        {.number = "1803", .leave = {0, 0, 1, 0, "FT"}, .anniversary = "08/15/70"},
        {.number = "1804", .leave = {0, 0, 1, 0, "FT"}, .anniversary = "11.02.10"},
        {.number = "1805", .leave = {0, 0, 1, 0, "FT"}, .anniversary = "06.30.99"},
        {.number = "1806", .leave = {0, 0, 1, 0, "FT"}, .anniversary = "01/01/00"},
        {.number = "1807", .leave = {0, 0, 1, 0, "FT"}, .anniversary = "07.01.00"}},
       [](LeaveOptions& o) {
         o.first_anniversary = parse_date("01/01/00");
         o.last_anniversary = parse_date("06/30/00");
       },
       {{"1801", 1, 0}, {"1802", 1, 0}, {"1805", 1, 0}, {"1806", 1, 0}}},
      {"an inactive employee is never posted, even with status B",
       kSickLeave, false,
       {{.number = "1901", .leave = {5, 0, 1, 0, "FT"}, .status = 'I'},
        {.number = "1902", .leave = {5, 0, 1, 0, "FT"}, .status = 'L'}},
       [](LeaveOptions&) {},
       {{"1902", 6, 0}}},
      {"status L posts only employees on leave",
       kSickLeave, false,
       {{.number = "2001", .leave = {5, 0, 1, 0, "FT"}, .status = 'A'},
        {.number = "2002", .leave = {5, 0, 1, 0, "FT"}, .status = 'L'},
        {.number = "2003", .leave = {5, 0, 1, 0, "FT"}, .status = 'I'}},
       [](LeaveOptions& o) { std::strcpy(o.status, "L"); },
       {{"2002", 6, 0}}},
      {"each pay kind by its flag; a pay kind above 4 selects nobody",
       kSickLeave, false,
       {{.number = "2101", .leave = {5, 0, 1, 0, "FT"}, .pay_kind = 1},
        {.number = "2102", .leave = {5, 0, 1, 0, "FT"}, .pay_kind = 2},
        {.number = "2103", .leave = {5, 0, 1, 0, "FT"}, .pay_kind = 4},
        {.number = "2104", .leave = {5, 0, 1, 0, "FT"}, .pay_kind = 5}},
       [](LeaveOptions& o) { std::strcpy(o.pay_kinds[1], "N"); },
       {{"2101", 6, 0}, {"2103", 6, 0}}},
      {"leave classes from FT to FT",
       kSickLeave, false,
       {{.number = "2201", .leave = {5, 0, 1, 0, "FT"}},
        {.number = "2202", .leave = {5, 0, 1, 0, "PT"}}},
       [](LeaveOptions& o) {
         std::strcpy(o.first_class, "FT  ");
         std::strcpy(o.last_class, "FT  ");
       },
       {{"2201", 6, 0}}},
  };
}
// clang-format on

TEST_F(LeavePostingTest, EachCasePostsItsEmployeesAndNoOthers) {
  std::vector<PostingCase> cases = posting_cases();
  for (const PostingCase& c : cases) add(c.staff);
  for (const PostingCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_hours_minutes(c.hours_minutes);
    std::map<std::string, LeaveRecord> before = employees();
    std::string prefix = c.staff.front().number.substr(0, 2);
    LeaveOptions o = options((prefix + "00").c_str(), (prefix + "99").c_str());
    c.options(o);
    RunOutcome outcome = post(c.kind, o);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.posted, static_cast<int32_t>(c.expected.size()));
    std::map<std::string, LeaveRecord> after = employees();
    for (const auto& [number, e] : after) {
      const Expected* x = nullptr;
      for (const Expected& ex : c.expected) {
        if (ex.number == number) x = &ex;
      }
      for (int k = 0; k < kLeaveKinds; ++k) {
        bool posted = x && k == c.kind;
        EXPECT_DOUBLE_EQ(e.leave[k].balance, posted ? x->balance : before[number].leave[k].balance)
            << number << " kind " << k;
        EXPECT_DOUBLE_EQ(e.leave[k].used, posted ? x->used : before[number].leave[k].used)
            << number << " kind " << k;
        EXPECT_EQ(e.leave[k].rate, before[number].leave[k].rate) << number;
        EXPECT_EQ(e.leave[k].maximum, before[number].leave[k].maximum) << number;
      }
    }
  }
}

// Method N and subtract used N: the dialogue asks neither the maximum nor the basis nor
// the confirmation (with no keys left, any further question would end the program).
TEST_F(LeavePostingTest, NothingToDoAsksNothingMore) {
  start_program();
  std::string keys(12, '\r');
  keys += "B\rY\rY\rY\rY\r";
  keys += "N\rN\r";
  console_.type(keys);
  LeaveOptions& o = leave_state().options;
  EXPECT_FALSE(run_leave_dialogue(o));
  EXPECT_STREQ(o.status, "B");
  EXPECT_STREQ(o.subtract, "N");
  EXPECT_STREQ(o.method, "N");
  EXPECT_EQ(console_.output().find("ARE YOU SURE"), std::string::npos);
}

// Going back: the up key on a form's first field returns to the form before, at its last
// field; a letter that is not offered is refused with message 62 and asked again, a
// blank pay kind taken; method N after going back asks neither the maximum nor the
// basis, and the confirmation refused ends the dialogue.
TEST_F(LeavePostingTest, EachFormGoesBackToTheOneBeforeAndTakesOnlyItsLetters) {
  start_program();
  using namespace testing::ansi_keys;
  std::string keys(12, '\r');
  keys += "B\rX\r\rY\rY\rY\r";       // status B; X refused for pay kind 1, then blank
  keys += std::string(kUp) + "Y\r";  // form 6: back to form 1's last field, Y again
  keys += "X\rY\r";                  // form 6: X refused, then Y
  keys += "A\r";                     // form 2: add
  keys += std::string(kUp);          // form 7: back to form 2
  keys += "N\r";                     // form 2: none, so the maximum and basis are skipped
  keys += "N\r";                     // the confirmation refused
  console_.type(keys);
  LeaveOptions& o = leave_state().options;
  EXPECT_FALSE(run_leave_dialogue(o));
  EXPECT_STREQ(o.pay_kinds[0], " ");  // a blank, padded as texts are entered
  EXPECT_STREQ(o.pay_kinds[3], "Y");
  EXPECT_STREQ(o.subtract, "Y");
  EXPECT_STREQ(o.method, "N");
  EXPECT_STREQ(o.maximum, "");
  EXPECT_TRUE(shown(76, 62));
  EXPECT_NE(console_.output().find("ARE YOU SURE"), std::string::npos);

  // The up key on the first form's first field cancels the dialogue.
  console_.type(kUp);
  EXPECT_FALSE(run_leave_dialogue(o));
}

std::vector<Staff> five_staff() {
  std::vector<Staff> staff;
  for (int i = 1; i <= 5; ++i) {
    staff.push_back({.number = "300" + std::to_string(i), .leave = {10, 4, 1, 0, "FT"}});
  }
  return staff;
}

void expect_posted_once(const std::map<std::string, LeaveRecord>& employees) {
  for (int i = 1; i <= 5; ++i) {
    std::string n = "300" + std::to_string(i);
    ASSERT_EQ(employees.count(n), 1u) << n;
    EXPECT_EQ(employees.at(n).leave[kSickLeave].balance, 11) << n;
    EXPECT_EQ(employees.at(n).leave[kSickLeave].used, 4) << n;
  }
}

// The employee file's third record write fails (a full disk): the run stops there with
// the record layer's message, the first two stay posted, the journal keeps the run
// unfinished; the rest of the run posts the others, each once.
TEST_F(LeavePostingTest, AFailedWriteStopsTheRunAndTheRestPostsEachEmployeeOnce) {
  add(five_staff());
  fp().only_paths_containing("QXPY0101.DAT");
  fp().fail(Call::kWriteAt, 3, ENOSPC);
  RunOutcome outcome = post(kSickLeave, options("3000", "3099"));
  fp().clear_faults();
  fp().only_paths_containing("");
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(outcome.posted, 2);
  EXPECT_EQ(outcome.failure, kDiskFull);
  EXPECT_TRUE(shown(58, kDiskFull));
  std::map<std::string, LeaveRecord> stopped = employees();
  EXPECT_EQ(stopped["3002"].leave[kSickLeave].balance, 11);
  EXPECT_EQ(stopped["3003"].leave[kSickLeave].balance, 10);

  JournalContents j = journal();
  ASSERT_EQ(j.runs.size(), 1u);
  EXPECT_EQ(j.runs[0].run.state, kRunUnfinished);
  ASSERT_EQ(j.entries.size(), 3u);
  EXPECT_EQ(j.done_entries(j.runs[0].record), 2);
  EXPECT_STREQ(j.entries[2].entry.employee, "3003  ");
  EXPECT_EQ(j.entries[2].entry.state, kEntryNoted);

  RunOutcome rest = post_rest(kSickLeave);
  EXPECT_TRUE(rest.finished);
  EXPECT_EQ(rest.posted, 3);
  expect_posted_once(employees());
  EXPECT_EQ(journal().runs[0].run.state, kRunFinished);
}

// The employee number index's last key names a record far past the employee file: the
// run stops there with message 32 naming the index (marked damaged), not a short
// transfer of the employee file; the employees before it stay posted.
TEST_F(LeavePostingTest, AKeyPastTheEmployeeFileStopsTheRunWithMessage32) {
  add(five_staff());
  const std::string index = company_->auser() + "QXPY0102.DAT";
  testing::point_last_key_at(index, 0x00FFFFFF);
  RunOutcome outcome = post(kSickLeave, options("3000", "3099"));
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(outcome.failure, kIndexDamaged);
  EXPECT_EQ(outcome.posted, 4);
  EXPECT_TRUE(shown(58, kIndexDamaged)) << console_.output();
  EXPECT_FALSE(shown(58, kShortTransfer));
  close_files();
  EXPECT_EQ(
      decode_index_header(reinterpret_cast<const uint8_t*>(testing::read_file(index).data()))
          .damaged,
      kDamagedMark);
}

// Restart, asked about an unfinished run: that run is given up and a new one, with the
// choices typed again, posts every employee chosen; the journal then holds it alone.
TEST_F(LeavePostingTest, RestartPostsEveryEmployeeAgainInANewRun) {
  add(five_staff());
  fp().only_paths_containing("QXPY0101.DAT");
  fp().fail(Call::kWriteAt, 3, ENOSPC);
  EXPECT_FALSE(post(kSickLeave, options("3000", "3099")).finished);
  fp().clear_faults();
  fp().only_paths_containing("");
  LeaveState& state = start_program();
  std::string keys = "R\r";                                            // the question: Restart
  keys += "3000\r3099\r" + std::string(10, '\r') + "B\rY\rY\rY\rY\r";  // form 1
  keys += "N\rA\rE\r0\rY\r";  // no subtraction, add the rate, maximum on the balance, confirmed
  console_.type(keys);
  RunOutcome outcome = run_leave_posting(state, kSickLeave);
  EXPECT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.posted, 5);
  EXPECT_NE(console_.terminal().row(23).find("Sick: 5 employees posted"), std::string::npos)
      << console_.terminal().row(23);
  std::map<std::string, LeaveRecord> after = employees();
  EXPECT_EQ(after["3001"].leave[kSickLeave].balance, 12);  // posted by both runs
  EXPECT_EQ(after["3003"].leave[kSickLeave].balance, 11);
  JournalContents j = journal();
  ASSERT_EQ(j.runs.size(), 1u);
  EXPECT_EQ(j.runs[0].run.state, kRunFinished);
  EXPECT_EQ(j.done_entries(j.runs[0].record), 5);
}

// The closes of the journal after writes to it: a failure is shown with the journal's
// name. When the new journal's close fails the run does not begin; when the close
// after the run fails, the message stands in place of the run's count.
TEST_F(LeavePostingTest, AJournalThatCannotBeClosedIsShown) {
  struct Case {
    const char* name;
    int nth_close;
    bool ran;
  } cases[] = {{"the new journal, its header written", 1, false},
               {"the journal after the run", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_company(std::string("close") + std::to_string(c.nth_close) + "/");
    add(five_staff());
    LeaveState& state = start_program();
    console_.type("3000\r3099\r" + std::string(10, '\r') + "B\rY\rY\rY\rY\rN\rA\rE\r0\rY\r");
    console_.clear_output();
    fp().only_paths_containing("SV.DAT");
    fp().fail(Call::kClose, c.nth_close, ENOSPC);
    RunOutcome outcome = run_leave_posting(state, kSickLeave);
    fp().clear_faults();
    fp().only_paths_containing("");
    EXPECT_TRUE(shown(kJournalLocation, kDiskFull));
    EXPECT_EQ(outcome.finished, c.ran);
    EXPECT_EQ(outcome.posted, c.ran ? 5 : 0);
    if (c.ran) {
      EXPECT_EQ(console_.terminal().row(23).find("employees posted"), std::string::npos)
          << console_.terminal().row(23);
      expect_posted_once(employees());
    } else {
      EXPECT_EQ(employees()["3001"].leave[kSickLeave].balance, 10);
    }
  }
}

// The journal's mark after the third employee's write is lost: the rest of the run
// sees from the employee record that it was written, and does not post it again.
TEST_F(LeavePostingTest, AnEmployeeWrittenWithoutItsMarkIsNotPostedAgain) {
  add(five_staff());
  // Journal writes: the new journal's header, the run record and the header again, then
  // per employee its record, the header and the done mark: the third one's mark is the
  // twelfth.
  fp().only_paths_containing("SV.DAT");
  fp().fail(Call::kWriteAt, 12, ENOSPC);
  RunOutcome outcome = post(kSickLeave, options("3000", "3099"));
  fp().clear_faults();
  fp().only_paths_containing("");
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(outcome.posted, 2);
  EXPECT_EQ(employees()["3003"].leave[kSickLeave].balance, 11);  // written all the same

  RunOutcome rest = post_rest(kSickLeave);
  EXPECT_TRUE(rest.finished);
  EXPECT_EQ(rest.posted, 2);
  expect_posted_once(employees());
  JournalContents j = journal();
  EXPECT_EQ(j.done_entries(j.runs[0].record), 5);
}

TEST_F(LeavePostingTest, ADamagedJournalIsRefusedAndNothingIsPosted) {
  add(five_staff());
  testing::write_file(company_->work() + "QXPY01SV.DAT", std::string(128, 'x'));
  start_program();
  LeaveJournal j;
  EXPECT_EQ(open_journal(&j), kJournalDamaged);
  EXPECT_TRUE(shown(kJournalLocation, kJournalDamaged));
  EXPECT_EQ(j.handle, -1);
  EXPECT_EQ(testing::read_file(company_->work() + "QXPY01SV.DAT"), std::string(128, 'x'));
}

// A check chain that leads back to its own check stops the run at that employee with
// message 5 naming the check file; the employee is not posted on a basis cut short.
TEST_F(LeavePostingTest, ACheckChainThatLoopsStopsTheRun) {
  using C = testing::CheckOfEmployee;
  add({{.number = "4001", .leave = {10, 0, 0.1, 0, "FT"}, .checks = {C{true, {40, 0, 0}}}},
       {.number = "4002",
        .leave = {10, 0, 0.1, 0, "FT"},
        .checks = {C{true, {40, 0, 0}}, C{true, {40, 0, 0}}}}});
  {
    kit::CompanySession session;
    std::string why;
    ASSERT_TRUE(session.begin(company_->folder(), "QXPY", "01", &why)) << why;
    ASSERT_TRUE(session.open({kCheckFile}, &why)) << why;
    int16_t checks = session.handle(kCheckFile);
    int32_t second = 3;  // 4002's second check links back to its first (record 2)
    ASSERT_EQ(record_op(2, &second, checks, kRecordGet), kOk);
    ASSERT_EQ(put_number_field(2, kCheckNextCheck.number, 2, checks), kOk);
    ASSERT_EQ(record_op(2, &second, checks, kRecordPut), kOk);
    session.close();
    clear_open_file_table();
  }
  LeaveOptions o = options("4000", "4099");
  o.basis = 1;
  RunOutcome outcome = post(kSickLeave, o);
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(outcome.posted, 1);
  EXPECT_TRUE(shown(58, 5));
  std::map<std::string, LeaveRecord> after = employees();
  EXPECT_DOUBLE_EQ(after["4001"].leave[kSickLeave].balance, 14);
  EXPECT_DOUBLE_EQ(after["4002"].leave[kSickLeave].balance, 10);
}

}  // namespace
}  // namespace qx

// Post sick/vacation as a clerk runs it: QXPY0602.EXE started with QXPY5102.OVR in a
// real terminal (tmux) on the sample company (qxkit install and qxkit sample, dated
// 03.15.26); every answer typed, and the employee file read back afterwards and compared
// field by field with the hours worked out here from what it held before.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "payroll/payroll_fields.h"
#include "qxkit/qxkit_cli.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "tests/support/child_process.h"
#include "tests/support/leave_records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::LeaveRecord;
using testing::round4;
using testing::TmuxSession;

constexpr char kMenu[] = "Select- Quit,Sick,Vacation,Other:";
// How long a run may take to post its employees on a busy machine.
constexpr int kRunMs = 20000;

class SampleCompany {
 public:
  SampleCompany() : folder_(dir_.path() + "inst/") {
    std::string out, err;
    ok_ = kit::run_qxkit({"install", "--date", "03.15.26", folder_}, &out, &err) == 0 &&
          kit::run_qxkit({"sample", "--date", "03.15.26", folder_}, &out, &err) == 0;
    clear_open_file_table();
    heap_reset();
    why_ = out + err;
    // The programs linked into the installation's own APROGS, so that the start-up's
    // test of the folder is not shared with the stations of other tests.
    std::string bin = testing::built_program("bin/QXPY0602.EXE");
    bin = bin.substr(0, bin.rfind('/') + 1);
    for (const char* program : {"QXPY0602.EXE", "QXPY0702.EXE", "QAVIKC.EXE", "QXPY0002.EXE",
                                "QAVIK.EXE", "UTIL0002.EXE"}) {
      std::error_code ec;
      std::filesystem::create_symlink(bin + program, folder_ + "APROGS/" + program, ec);
      ok_ = ok_ && !ec;
    }
  }
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  const std::string& folder() const { return folder_; }
  std::string file(const std::string& name) const { return folder_ + "AUSER/" + name; }
  std::string journal() const { return folder_ + "AUSER/WORK/QXPY01SV.DAT"; }

  // A station in tmux, in the company's folder: `program` of `executable`.
  std::unique_ptr<TmuxSession> start(int console = 0, const char* executable = "QXPY0602.EXE",
                                     const char* program = "QXPY5102.OVR") const {
    TmuxSession::Options o;
    o.directory = folder_;
    std::string aprogs = folder_ + "APROGS/";
    o.env = {"AUSER=" + folder_ + "AUSER/", "AFILES=" + folder_ + "AFILES/", "APROGS=" + aprogs,
             "TERMNO=" + std::to_string(console)};
    return std::make_unique<TmuxSession>(std::vector<std::string>{aprogs + executable, program}, o);
  }

  std::vector<LeaveRecord> employees() {
    std::vector<LeaveRecord> e;
    std::string why;
    EXPECT_TRUE(testing::read_leave_records(folder_, &e, &why)) << why;
    heap_reset();
    return e;
  }

 private:
  testing::TempDir dir_;
  std::string folder_;
  bool ok_ = false;
  std::string why_;
};

// The answers of one run as the clerk types them (an empty answer keeps the field).
struct Answers {
  char menu = 'S';
  int kind = 0;
  std::string first_job_class, last_job_class, first_department, last_department;
  std::string status = "B";
  std::string pay_kinds[4] = {"Y", "Y", "Y", "Y"};
  std::string subtract = "N", method = "A", maximum = "E", basis = "0";
  std::string confirm = "Y";
};

void type_entry(TmuxSession& s, const std::string& text) {
  if (!text.empty()) s.send_text(text);
  s.send_keys({"Enter"});
  s.wait_for_settle(100);
}

// The menu choice and the answers; without a confirmation the run waits at the
// question.
void type_run(TmuxSession& s, const Answers& a) {
  static const std::string keep;
  type_entry(s, std::string(1, a.menu));
  // Employees, divisions, job classes, departments, anniversaries, leave classes, the
  // status and the pay kinds.
  for (const std::string* field :
       {&keep, &keep, &keep, &keep, &a.first_job_class, &a.last_job_class, &a.first_department,
        &a.last_department, &keep, &keep, &keep, &keep, &a.status, &a.pay_kinds[0], &a.pay_kinds[1],
        &a.pay_kinds[2], &a.pay_kinds[3]}) {
    type_entry(s, *field);
  }
  type_entry(s, a.subtract);
  type_entry(s, a.method);
  if (a.method != "N") {
    type_entry(s, a.maximum);
    type_entry(s, a.basis);
  }
  if (!a.confirm.empty()) type_entry(s, a.confirm);
}

int number_or(const std::string& text, int otherwise) {
  return text.empty() ? otherwise : std::stoi(text);
}

bool selected(const LeaveRecord& e, const Answers& a) {
  if (e.status == 'I' || (a.status != "B" && e.status != a.status[0])) return false;
  if (e.pay_kind < 1 || e.pay_kind > 4 || a.pay_kinds[e.pay_kind - 1] != "Y") return false;
  return e.job_class >= number_or(a.first_job_class, 0) &&
         e.job_class <= number_or(a.last_job_class, 32767) &&
         e.department >= number_or(a.first_department, 0) &&
         e.department <= number_or(a.last_department, 32767);
}

// The kind's hours of employee `e` after the run, worked out from its record before.
testing::LeaveOfKind expected_after(const LeaveRecord& e, const Answers& a) {
  testing::LeaveOfKind l = e.leave[a.kind];
  if (!selected(e, a)) return l;
  bool of_balance = a.maximum == "E", of_accrual = a.maximum == "B";
  if (a.subtract == "Y") {
    l.balance = round4(l.balance - l.used);
    if (of_balance && l.maximum != 0 && l.balance > l.maximum) l.balance = l.maximum;
    l.used = 0;
  }
  if (a.method != "N") {
    int n = std::stoi(a.basis);
    double accrual = l.rate;
    if (n == 1) {
      double hours = 0;
      for (const testing::CheckOfEmployee& c : e.checks) {
        if (!c.counts) continue;
        for (double h : c.hours) hours = round4(hours + h);
      }
      accrual = round4(hours * l.rate);
    } else if (n >= 2 && n <= 4) {
      accrual = round4(e.period_hours[n - 2] * l.rate);
    }
    if (of_accrual && l.maximum != 0 && accrual > l.maximum) accrual = l.maximum;
    l.balance = a.method == "A" ? round4(l.balance + accrual) : accrual;
  }
  if (of_balance && l.maximum != 0 && l.balance > l.maximum) l.balance = l.maximum;
  return l;
}

// Every field of every employee's three kinds: the run's kind as worked out, the
// others as they were.
void expect_posted(const std::vector<LeaveRecord>& before, const std::vector<LeaveRecord>& after,
                   const Answers& a) {
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].number);
    for (int k = 0; k < 3; ++k) {
      testing::LeaveOfKind want = k == a.kind ? expected_after(before[i], a) : before[i].leave[k];
      const testing::LeaveOfKind& got = after[i].leave[k];
      EXPECT_DOUBLE_EQ(got.balance, want.balance) << "kind " << k;
      EXPECT_DOUBLE_EQ(got.used, want.used) << "kind " << k;
      EXPECT_EQ(got.rate, want.rate) << "kind " << k;
      EXPECT_EQ(got.maximum, want.maximum) << "kind " << k;
      EXPECT_EQ(got.leave_class, want.leave_class) << "kind " << k;
    }
  }
}

int count_selected(const std::vector<LeaveRecord>& e, const Answers& a) {
  int n = 0;
  for (const LeaveRecord& r : e) n += selected(r, a) ? 1 : 0;
  return n;
}

// Quit from the program's menu to the module menu: the employee file is closed.
void quit(TmuxSession& s) {
  type_entry(s, "Q");
  ASSERT_TRUE(s.wait_for_text("Payroll Menu")) << s.screen_text();
}

TEST(LeaveTerminalTest, ASickAndAVacationRunPostTheEmployeesChosen) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  std::vector<LeaveRecord> before = company.employees();
  auto s = company.start();
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  EXPECT_NE(s->row(0).find("Post Sick/Vacation"), std::string::npos);

  // Sick: the hourly staff of job classes 2 to 4 gain the hours of their checks not yet
  // posted at their rate, the accrual kept within the maximum.
  Answers sick{.menu = 'S',
               .kind = 0,
               .first_job_class = "2",
               .last_job_class = "4",
               .pay_kinds = {"Y", "N", "N", "N"},
               .maximum = "B",
               .basis = "1"};
  type_run(*s, sick);
  std::string done = "Sick: " + std::to_string(count_selected(before, sick)) + " employees posted";
  ASSERT_TRUE(s->wait_for_text(done, kRunMs)) << s->screen_text();
  // Vacation: the active staff of departments 10 to 30 take their used hours off and
  // gain their rate, the ending balance kept within the maximum.
  Answers vacation{.menu = 'V',
                   .kind = 1,
                   .first_department = "10",
                   .last_department = "30",
                   .status = "A",
                   .subtract = "Y",
                   .maximum = "E",
                   .basis = "0"};
  type_run(*s, vacation);
  done = "Vacation: " + std::to_string(count_selected(before, vacation)) + " employees posted";
  ASSERT_TRUE(s->wait_for_text(done, kRunMs)) << s->screen_text();
  quit(*s);

  std::vector<LeaveRecord> after = company.employees();
  std::vector<LeaveRecord> after_sick = before;
  for (size_t i = 0; i < before.size(); ++i)
    after_sick[i].leave[0] = expected_after(before[i], sick);
  ASSERT_GT(count_selected(before, sick), 2);
  ASSERT_GT(count_selected(before, vacation), 2);
  expect_posted(after_sick, after, vacation);
}

TEST(LeaveTerminalTest, ARefusedConfirmationWritesNothing) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  std::string employees = testing::read_file(company.file("QXPY0101.DAT"));
  auto s = company.start();
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  type_run(*s, {.subtract = "Y", .confirm = ""});
  ASSERT_TRUE(s->wait_for_text("ARE YOU SURE")) << s->screen_text();
  type_entry(*s, "N");
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  EXPECT_EQ(s->screen_text().find("employees posted"), std::string::npos);
  quit(*s);
  EXPECT_EQ(testing::read_file(company.file("QXPY0101.DAT")), employees);
  EXPECT_FALSE(std::filesystem::exists(company.journal()));
}

// While a station runs the program, no other station opens the employee file: the
// check register on console 1 is refused it.
TEST(LeaveTerminalTest, ASecondStationCannotOpenTheEmployeeFile) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start(0);
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  auto other = company.start(1, "QXPY0702.EXE", "QXPY1802.OVR");
  EXPECT_TRUE(other->wait_for_text("Access denied: QXPY0101.DAT")) << other->screen_text();
  quit(*s);
}

// A run killed outright part way (it waits for a check that a second station holds
// locked): the journal shows the run unfinished with the employees written so far; a
// new station first stops at the question (nothing written), then goes on after the
// last employee posted, and every employee ends up posted exactly once.
TEST(LeaveTerminalTest, AKilledRunGoesOnAfterItsLastEmployeePostedOnce) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  std::vector<LeaveRecord> before = company.employees();
  Answers sick{.kind = 0, .subtract = "Y", .maximum = "E", .basis = "1"};
  std::vector<const LeaveRecord*> chosen;
  for (const LeaveRecord& e : before) {
    if (selected(e, sick)) chosen.push_back(&e);
  }
  ASSERT_GT(chosen.size(), 12u);
  ASSERT_FALSE(chosen[9]->checks.empty());
  int length = testing::record_length(company.folder(), kCheckFile);
  ASSERT_GT(length, 0);
  auto holder = std::make_unique<testing::ChildProcess>(
      testing::built_program("tests/lock_holder"),
      std::vector<std::string>{company.file("QXPY0113.DAT"), "0",
                               std::to_string(chosen[9]->checks[0].record),
                               std::to_string(length)});
  ASSERT_TRUE(holder->wait_for_line("ready"));

  auto s = company.start();
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  type_run(*s, sick);
  std::string waiting = "Posting employee " + chosen[9]->number.substr(0, 4);
  ASSERT_TRUE(s->wait_for_text(waiting, kRunMs)) << s->screen_text();
  int pid = s->program_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  s->wait_for_exit();
  s.reset();
  holder->finish();

  std::string out, err;
  ASSERT_EQ(kit::run_qxkit({"dump", company.journal()}, &out, &err), 0) << err;
  heap_reset();
  EXPECT_NE(out.find("Sick, started"), std::string::npos) << out;
  EXPECT_NE(out.find("NOT FINISHED"), std::string::npos) << out;
  size_t written = 0;
  for (size_t at = out.find(", written"); at != std::string::npos;
       at = out.find(", written", at + 1))
    ++written;
  EXPECT_EQ(written, 9u) << out;
  std::vector<LeaveRecord> killed = company.employees();
  for (size_t i = 0; i < before.size(); ++i) {
    bool posted = before[i].number < chosen[9]->number && selected(before[i], sick);
    EXPECT_DOUBLE_EQ(killed[i].leave[0].balance,
                     posted ? expected_after(before[i], sick).balance : before[i].leave[0].balance)
        << before[i].number;
  }

  s = company.start(2);
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  type_entry(*s, "S");
  ASSERT_TRUE(s->wait_for_text("did not finish")) << s->screen_text();
  EXPECT_TRUE(s->wait_for_text("9 employees were posted, the last " +
                               chosen[8]->number.substr(0, 4) + "."))
      << s->screen_text();
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Continue,Restart:")) << s->screen_text();
  type_entry(*s, "Q");
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  type_entry(*s, "S");
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Continue,Restart:")) << s->screen_text();
  type_entry(*s, "C");
  std::string done = "Sick: " + std::to_string(chosen.size() - 9) + " employees posted";
  ASSERT_TRUE(s->wait_for_text(done, kRunMs)) << s->screen_text();
  quit(*s);
  expect_posted(before, company.employees(), sick);
}

}  // namespace
}  // namespace qx

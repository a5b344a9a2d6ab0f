// Print checks as a clerk runs it: QXPY0602.EXE started with QXPY1702.OVR in a real
// terminal (tmux), every answer typed; the print files compared with the expected ones
// beside this test (testdata/) or read back, and the check file read afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qxkit/payroll_records.h"
#include "qxkit/qxkit_cli.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "tests/support/check_company.h"
#include "tests/support/child_process.h"
#include "tests/support/payroll_company.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::CheckRecord;
using testing::PrintedForm;
using testing::TmuxSession;
using testing::type_entry;

constexpr char kMenu[] = "Select- Quit,Print,Reprint,Manual:";
constexpr char kDestination[] = "Select- Screen,Printer,Compressed,Aux Port,File";

// The check file of the installation in `folder`, read in this process.
std::vector<CheckRecord> checks_of(const std::string& folder) {
  setenv("AUSER", (folder + "AUSER/").c_str(), 1);
  setenv("AFILES", (folder + "AFILES/").c_str(), 1);
  std::vector<CheckRecord> records = testing::read_company_checks();
  clear_open_file_table();
  heap_reset();
  return records;
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return s;
}

// The answers of one run from the menu up to the destination's question: the menu's
// letter, the layout, the selection of screen 4 (kept as offered), and what the run
// asks next (the first check number, the reprint range, the check date).
struct Run {
  std::string choice = "P";
  std::string layout;  // empty: the first, offered
  std::vector<std::string> after_selection;
};

void type_up_to_destination(TmuxSession& s, const Run& r) {
  type_entry(s, r.choice);
  type_entry(s, r.layout);
  for (int field = 0; field < 10; ++field) type_entry(s, "");
  for (const std::string& answer : r.after_selection) type_entry(s, answer);
}

// The destination "F" and the file's name; the run ends back at the menu.
bool print_to_file(TmuxSession& s, const std::string& name) {
  if (!s.wait_for_text(kDestination)) return false;
  type_entry(s, "F");
  if (!s.wait_for_text("File Name")) return false;
  type_entry(s, name);
  return s.wait_for_text(kMenu, 20000);
}

const CheckRecord* check_of(const std::vector<CheckRecord>& records, const std::string& employee,
                            int32_t period) {
  for (const CheckRecord& r : records) {
    if (r.employee == employee && r.period == period) return &r;
  }
  return nullptr;
}

// The sample company, with two more checks of the run at hand imported as an office
// would: one whose deductions take the whole pay (no net amount) and one not ready.
class CheckRunCompany : public testing::SampleInstallation {
 public:
  CheckRunCompany() {
    if (!ok()) return;
    testing::write_file(file("checks.csv"),
                        "check,employee,period_date,ready,gross,taxable,deductions,net\n"
                        "Z,1005,03.13.26,Y,100.00,100.00,100.00,0.00\n"
                        "W,1006,03.13.26,N,250.00,250.00,0.00,250.00\n");
    testing::write_file(file("check_lines.csv"),
                        "check,kind,type,amount\n"
                        "Z,pay,6,100.00\n"
                        "Z,deduction,1,100.00\n"
                        "W,pay,6,250.00\n");
    std::string out, err;
    imported_ = kit::run_qxkit({"import", folder(), file("checks.csv"), file("check_lines.csv")},
                               &out, &err) == 0;
    clear_open_file_table();
    heap_reset();
    import_output_ = out + err;
  }
  bool imported() const { return imported_; }
  const std::string& import_output() const { return import_output_; }

 private:
  bool imported_ = false;
  std::string import_output_;
};

TEST(PrintChecksTerminalTest, PrintListReprintAndManualOnTheSampleCompany) {
  CheckRunCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  ASSERT_TRUE(company.imported()) << company.import_output();
  const int32_t period = parse_date("03.13.26"), today = parse_date("03.15.26");
  const std::vector<CheckRecord> before = checks_of(company.folder());
  auto s = company.start({"QXPY0602.EXE", "QXPY1702.OVR"});
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  EXPECT_NE(s->row(0).find("Print Checks"), std::string::npos);

  // Print: the checks of the run at hand on the check form, numbered from 10201.
  type_up_to_destination(*s, {.after_selection = {"10201", ""}});
  ASSERT_TRUE(print_to_file(*s, "CHECKS.PRN")) << s->screen_text();
  const std::string printed = testing::read_file(company.file("CHECKS.PRN"));
  testing::expect_printed_file(printed,
                               testing::testdata_path(__FILE__, "print_checks_sample.txt"));
  std::vector<CheckRecord> after = checks_of(company.folder());
  ASSERT_EQ(after.size(), before.size());
  int next = 10201;
  for (size_t i = 0; i < before.size(); ++i) {
    const CheckRecord& b = before[i];
    const CheckRecord& a = after[i];
    SCOPED_TRACE(b.employee + " " + std::to_string(b.record));
    bool to_print = b.ready && !b.printed && !b.manual && b.net > 0;
    bool zero_net = b.ready && !b.printed && !b.manual && !(b.net > 0);
    if (to_print) {
      // In employee-number order, which is the order of the sample's records.
      EXPECT_EQ(trimmed(a.number), std::to_string(next++));
      EXPECT_TRUE(a.printed);
      EXPECT_EQ(a.check_date, today);
    } else if (zero_net) {
      EXPECT_TRUE(a.printed);  // marked, not printed and not numbered
      EXPECT_EQ(a.number, b.number);
      EXPECT_EQ(a.check_date, 0);
    } else {
      EXPECT_EQ(a.number, b.number);  // manual, printed before or not ready: untouched
      EXPECT_EQ(a.printed, b.printed);
      EXPECT_EQ(a.check_date, b.check_date);
    }
  }
  EXPECT_EQ(next, 10201 + static_cast<int>(testing::read_check_forms(printed).size()));
  EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const CheckRecord& b) {
    return b.ready && !b.printed && !b.manual && !(b.net > 0);
  }));
  EXPECT_TRUE(std::any_of(before.begin(), before.end(),
                          [](const CheckRecord& b) { return !b.ready && !b.printed; }));

  // The check listing (layout 2): every check of the selection, nothing written back.
  const std::string check_file = company.folder() + "AUSER/QXPY0113.DAT";
  const std::string file_before = testing::read_file(check_file);
  type_up_to_destination(*s, {.layout = "2", .after_selection = {""}});
  ASSERT_TRUE(print_to_file(*s, "LIST.PRN")) << s->screen_text();
  const std::string listing = testing::read_file(company.file("LIST.PRN"));
  EXPECT_NE(listing.find("CHECK LISTING"), std::string::npos);
  EXPECT_EQ(testing::read_file(check_file), file_before);

  // Reprint, with the company's code for it: the first two checks of the run again,
  // numbered from 20001 and dated today.
  // A wrong code first: the message, and the menu again.
  type_entry(*s, "R");
  ASSERT_TRUE(s->wait_for_text("Authorization For Reprint")) << s->screen_text();
  type_entry(*s, "9999");
  ASSERT_TRUE(s->wait_for_text("Wrong authorization code")) << s->screen_text();
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  type_entry(*s, "R");
  ASSERT_TRUE(s->wait_for_text("Authorization For Reprint")) << s->screen_text();
  s->send_text("1234");
  type_up_to_destination(*s,
                         {.choice = "", .after_selection = {"20001", "10201", "10202", "", ""}});
  ASSERT_TRUE(print_to_file(*s, "REPRINT.PRN")) << s->screen_text();
  std::vector<PrintedForm> reprinted =
      testing::read_check_forms(testing::read_file(company.file("REPRINT.PRN")));
  ASSERT_EQ(reprinted.size(), 2u);
  EXPECT_EQ(reprinted[0].number, "20001");
  EXPECT_EQ(reprinted[1].number, "20002");
  after = checks_of(company.folder());
  EXPECT_EQ(trimmed(check_of(after, reprinted[0].employee, period)->number), "20001");
  EXPECT_EQ(trimmed(check_of(after, reprinted[1].employee, period)->number), "20002");

  // Manual: every manual check of the dates, printed or not, with its own number.
  type_up_to_destination(*s, {.choice = "M", .after_selection = {""}});
  ASSERT_TRUE(print_to_file(*s, "MANUAL.PRN")) << s->screen_text();
  std::vector<PrintedForm> manual =
      testing::read_check_forms(testing::read_file(company.file("MANUAL.PRN")));
  std::set<std::string> manual_numbers;
  for (const CheckRecord& b : before) {
    if (b.manual && b.ready) manual_numbers.insert(trimmed(b.number));
  }
  std::set<std::string> printed_numbers;
  for (const PrintedForm& f : manual) printed_numbers.insert(f.number);
  EXPECT_EQ(printed_numbers, manual_numbers);
  EXPECT_EQ(manual.size(), manual_numbers.size());
}

// Two test forms answered "N", then "Y": the checks start two numbers on, as the
// stock's first two forms were spent.
TEST(PrintChecksTerminalTest, AnAlignmentTestAnsweredNTwiceSpendsTwoForms) {
  testing::SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  const std::string printer = company.file("LPT1.OUT");
  auto s = company.start({"QXPY0602.EXE", "QXPY1702.OVR"}, {"QXPRINTER_LPT1=" + printer});
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  type_up_to_destination(*s, {.after_selection = {"501001", ""}});
  ASSERT_TRUE(s->wait_for_text(kDestination)) << s->screen_text();
  type_entry(*s, "P");
  type_entry(*s, "");  // printer 0
  for (const char* answer : {"N", "N", "Y"}) {
    ASSERT_TRUE(s->wait_for_text("Alignment Correct")) << s->screen_text();
    type_entry(*s, answer);
  }
  ASSERT_TRUE(s->wait_for_text(kMenu, 20000)) << s->screen_text();
  std::string out = testing::read_file(printer);
  // The two test forms: every value a row of X.
  std::vector<PrintedForm> forms = testing::read_check_forms(out);
  ASSERT_GE(forms.size(), 3u);
  EXPECT_EQ(forms[0].number, "XXXXXXXX");
  EXPECT_EQ(forms[1].number, "XXXXXXXX");
  EXPECT_EQ(forms[2].number, "501003");
}

// A printer that refuses every write: the first check's form does not reach it, the
// run stops with a message naming that check, and no check is marked printed.
TEST(PrintChecksTerminalTest, AFailingPrinterStopsTheRunAtItsCheck) {
  testing::SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  const std::vector<CheckRecord> before = checks_of(company.folder());
  auto s = company.start({"QXPY0602.EXE", "QXPY1702.OVR"}, {"QXPRINTER_LPT1=/dev/full"});
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  type_up_to_destination(*s, {.after_selection = {"10201", ""}});
  ASSERT_TRUE(s->wait_for_text(kDestination)) << s->screen_text();
  type_entry(*s, "P");
  type_entry(*s, "");
  ASSERT_TRUE(testing::wait_for_text_past_a_busy_printer(*s, "Alignment Correct"))
      << s->screen_text();
  type_entry(*s, "Y");
  // What the printer met, then which check it was.
  ASSERT_TRUE(s->wait_for_text("LPT1 (/dev/full): disk full")) << s->screen_text();
  type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_text("Printing stopped")) << s->screen_text();
  EXPECT_TRUE(s->wait_for_text("check 10201, employee 1001 Ibrahim,James")) << s->screen_text();
  type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  std::vector<CheckRecord> after = checks_of(company.folder());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].printed, before[i].printed) << i;
    EXPECT_EQ(after[i].number, before[i].number) << i;
  }
}

// Three stations print the same selection at once, each from a number of its own:
// afterwards every check is printed exactly once, on exactly one station's print file
// and with that station's number, and no station has stamped a number twice.
TEST(PrintChecksTerminalTest, ThreeStationsPrintTheSameSelectionAtOnce) {
  constexpr int kEmployees = 500, kChecksEach = 4, kStations = 3;
  testing::TempDir dir;
  testing::PayrollCompany company(dir.path() + "inst/", {.employees = kEmployees});
  ASSERT_TRUE(company.ok()) << company.error();
  kit::Payroll payroll;
  payroll.pay_types = {kit::PayType{.number = 1, .name = "Regular"}};
  payroll.deduction_types = {kit::DeductionType{.number = 1, .name = "Federal W/H"}};
  const int32_t first_period = parse_date("01.02.26");
  for (int e = 0; e < kEmployees; ++e) {
    kit::Employee employee =
        testing::employee(std::to_string(100000 + e).substr(1), "STATION,EMPLOYEE");
    for (int k = 0; k < kChecksEach; ++k) {
      kit::DeductionLine tax;
      tax.type = 1;
      tax.amount = 2000 + e;
      employee.checks.push_back(
          testing::ready_check(first_period + 14 * k, {testing::hours_line(1, 40, 15)}, {tax}));
    }
    payroll.employees.push_back(employee);
  }
  std::string why;
  ASSERT_TRUE(testing::write_payroll(company.folder(), payroll, &why)) << why;
  clear_open_file_table();
  heap_reset();

  const std::string bin = testing::built_program("bin/");
  std::vector<std::unique_ptr<TmuxSession>> stations;
  for (int k = 0; k < kStations; ++k) {
    TmuxSession::Options o;
    o.directory = company.folder();
    o.env = {"AUSER=" + company.auser(), "AFILES=" + company.afiles(), "APROGS=" + bin,
             "TERMNO=" + std::to_string(k)};
    stations.push_back(std::make_unique<TmuxSession>(
        std::vector<std::string>{bin + "QXPY0602.EXE", "QXPY1702.OVR"}, o));
  }
  for (int k = 0; k < kStations; ++k) {
    TmuxSession& s = *stations[static_cast<size_t>(k)];
    ASSERT_TRUE(s.wait_for_text(kMenu)) << s.screen_text();
    type_up_to_destination(s, {.after_selection = {std::to_string(k + 1) + "00001", ""}});
    ASSERT_TRUE(s.wait_for_text(kDestination)) << s.screen_text();
    type_entry(s, "F");
    ASSERT_TRUE(s.wait_for_text("File Name")) << s.screen_text();
    s.send_text("S" + std::to_string(k) + ".PRN");
  }
  for (auto& s : stations) s->send_keys({"Enter"});  // the three runs start together
  for (auto& s : stations) ASSERT_TRUE(s->wait_for_text(kMenu, 60000)) << s->screen_text();

  // The forms of each station's file: number -> employee.
  std::vector<std::map<std::string, std::string>> forms(kStations);
  size_t printed_forms = 0;
  for (int k = 0; k < kStations; ++k) {
    for (const PrintedForm& f : testing::read_check_forms(
             testing::read_file(company.folder() + "S" + std::to_string(k) + ".PRN"))) {
      auto& of_station = forms[static_cast<size_t>(k)];
      EXPECT_TRUE(of_station.emplace(f.number, f.employee).second)
          << "station " << k << " stamped " << f.number << " twice";
      ++printed_forms;
    }
    std::printf("station %d printed %zu checks\n", k, forms[static_cast<size_t>(k)].size());
  }
  std::vector<CheckRecord> records = checks_of(company.folder());
  ASSERT_EQ(records.size(), static_cast<size_t>(kEmployees * kChecksEach));
  EXPECT_EQ(printed_forms, records.size());
  for (const CheckRecord& r : records) {
    SCOPED_TRACE(r.record);
    EXPECT_TRUE(r.printed);
    const std::string number = trimmed(r.number);
    ASSERT_EQ(number.size(), 6u);
    const size_t station = static_cast<size_t>(number[0] - '1');
    ASSERT_LT(station, static_cast<size_t>(kStations));
    auto it = forms[station].find(number);
    ASSERT_NE(it, forms[station].end());
    EXPECT_EQ(it->second, r.employee);
  }
}

}  // namespace
}  // namespace qx

// The direct deposit report as a clerk runs it on the kit's sample company (dated
// 03.15.26) in a real terminal (tmux): the options typed, the work file sorted by the
// sort utility and the program entered again after it, the print file chosen by typing
// and compared with the expected one beside this test (testdata/), and no work file
// left afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;
using testing::type_entry;

constexpr char kDepositMenu[] = "Select- Quit,Audit,Report:";

// The destination and the print file: "F", the name; then the report is printed and
// the program's menu is back.
bool choose_print_file(TmuxSession& s, const std::string& file) {
  if (!s.wait_for_text("Select- Screen,Printer,Compressed,Aux Port,File", 20000)) return false;
  type_entry(s, "F");
  if (!s.wait_for_text("File Name")) return false;
  type_entry(s, file);
  return s.wait_for_text(kDepositMenu, 20000);
}

// From the menu: the mode, layout 1, and the selection of screen 4: the employee
// numbers as given (an empty entry keeps the field's value; typed over it otherwise),
// the names and groups as they stand.
void start_run(TmuxSession& s, const std::string& mode, const std::string& first_number = "",
               const std::string& last_number = "") {
  type_entry(s, mode);
  ASSERT_TRUE(s.wait_for_text("01  Direct Deposit")) << s.screen_text();
  type_entry(s, "");  // layout 1
  type_entry(s, first_number);
  if (!last_number.empty()) {
    // The field emptied first (zzzzzz deleted), so that it holds what is typed alone.
    s.send_keys(std::vector<std::string>(6, "DC"));
  }
  type_entry(s, last_number);
  for (int field = 0; field < 4; ++field) type_entry(s, "");  // names, groups
}

std::string expected(const std::string& name) { return testing::testdata_path(__FILE__, name); }

TEST(DirectDepositTerminalTest, AnAuditOfTwoPayPeriodsFromTheModuleMenu) {
  testing::SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0002.EXE", "QXPY0002.OVR"});
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->wait_for_text("Deposits", 10000)) << s->screen_text();  // offered
  type_entry(*s, "D");
  ASSERT_TRUE(s->wait_for_text(kDepositMenu, 10000)) << s->screen_text();
  EXPECT_NE(s->row(0).find("Direct Deposit"), std::string::npos) << s->screen_text();
  start_run(*s, "A");
  // The last check date's default is the calendar's last day.
  EXPECT_NE(s->screen_text().find("12.31.99"), std::string::npos) << s->screen_text();
  type_entry(*s, "02.13.26");
  type_entry(*s, "02.27.26");
  // Deposit groups 1 to 255: the checks go through the sort utility, and the report
  // is entered again to print them.
  ASSERT_TRUE(choose_print_file(*s, "AUDIT.PRN")) << s->screen_text();
  testing::expect_printed_file(testing::read_file(company.file("AUDIT.PRN")),
                               expected("direct_deposit_audit.txt"));
  EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00WK.DAT")));
}

// Employees 1002 to 1018 as the clerk types them, both included.
TEST(DirectDepositTerminalTest, TheQuarterToDateReportOfARangeOfEmployees) {
  testing::SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0702.EXE", "QXPY2302.OVR"});
  ASSERT_TRUE(s->wait_for_text(kDepositMenu, 10000)) << s->screen_text();
  start_run(*s, "R", "1002", "1018");
  type_entry(*s, "Q");
  ASSERT_TRUE(choose_print_file(*s, "QUARTER.PRN")) << s->screen_text();
  testing::expect_printed_file(testing::read_file(company.file("QUARTER.PRN")),
                               expected("direct_deposit_quarter.txt"));
  EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00WK.DAT")));
}

}  // namespace
}  // namespace qx

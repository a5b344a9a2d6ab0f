// The union report as a clerk runs it on the kit's sample company (dated 03.15.26) in a
// real terminal (tmux): the options and the union list typed, the lines sorted by the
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

constexpr char kUnionMenu[] = "Select- Quit,Audit,Report:";

// The destination and the print file: "F", the name; then the report is printed and
// the program's menu is back.
bool choose_print_file(TmuxSession& s, const std::string& file) {
  if (!s.wait_for_text("Select- Screen,Printer,Compressed,Aux Port,File", 20000)) return false;
  type_entry(s, "F");
  if (!s.wait_for_text("File Name")) return false;
  type_entry(s, file);
  return s.wait_for_text(kUnionMenu, 20000);
}

// From the menu: the mode, layout 1, the union codes (two entries) and classes (two
// entries) as typed (an empty entry keeps the default).
void start_run(TmuxSession& s, const std::string& mode,
               const std::vector<std::string>& codes = {"", ""}) {
  type_entry(s, mode);
  ASSERT_TRUE(s.wait_for_text("01  Union Report")) << s.screen_text();
  type_entry(s, "");  // layout 1
  for (const std::string& c : codes) type_entry(s, c);
  type_entry(s, "");  // classes 1 to 9
  type_entry(s, "");
}

// A place of the union list refused with a message on the message line.
void expect_refused(TmuxSession& s, const std::string& entry, const std::string& message) {
  type_entry(s, entry);
  EXPECT_TRUE(s.wait_for_text_in_row(23, message)) << entry << "\n" << s.screen_text();
}

std::string expected(const std::string& name) { return testing::testdata_path(__FILE__, name); }

TEST(UnionReportTerminalTest, AnAuditWithDeductionColumnsFromTheUnionList) {
  testing::SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0002.EXE", "QXPY0002.OVR"});
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->wait_for_text("Union", 10000)) << s->screen_text();  // offered
  type_entry(*s, "U");
  ASSERT_TRUE(s->wait_for_text(kUnionMenu, 10000)) << s->screen_text();
  EXPECT_NE(s->row(0).find("Union Report"), std::string::npos) << s->screen_text();
  start_run(*s, "A");
  EXPECT_NE(s->screen_text().find("12.31.99"), std::string::npos) << s->screen_text();
  type_entry(*s, "02.13.26");
  type_entry(*s, "02.27.26");
  type_entry(*s, "");  // deduction columns: chosen
  ASSERT_TRUE(s->wait_for_text("Q the list")) << s->screen_text();
  expect_refused(*s, "300", "Invalid entry");  // a union number is one byte: 0 to 255
  type_entry(*s, "1");
  EXPECT_TRUE(s->wait_for_text_in_row(18, "Machinists Local 101")) << s->screen_text();
  expect_refused(*s, "9", "Not found in the index");
  s->send_keys({"Up"});  // back to the first place, which keeps its union
  s->wait_for_settle(150);
  type_entry(*s, "");
  type_entry(*s, "0");  // the rest of column 1 empty: on to column 2
  expect_refused(*s, "1", "in the list already");
  type_entry(*s, "2");
  type_entry(*s, "0");
  type_entry(*s, "3");
  type_entry(*s, "Q");
  // The lines go through the sort utility, and the report is entered again to print.
  ASSERT_TRUE(choose_print_file(*s, "AUDIT.PRN")) << s->screen_text();
  testing::expect_printed_file(testing::read_file(company.file("AUDIT.PRN")),
                               expected("union_report_audit.txt"));
  EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00WK.DAT")));
}

TEST(UnionReportTerminalTest, TheQuarterToDateReport) {
  testing::SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0702.EXE", "QXPY2402.OVR"});
  ASSERT_TRUE(s->wait_for_text(kUnionMenu, 10000)) << s->screen_text();
  start_run(*s, "R");
  type_entry(*s, "Q");                                           // the quarter
  type_entry(*s, "Y");                                           // deduction columns
  for (const char* u : {"1", "2", "3", "Q"}) type_entry(*s, u);  // all three in column 1
  ASSERT_TRUE(choose_print_file(*s, "QUARTER.PRN")) << s->screen_text();
  testing::expect_printed_file(testing::read_file(company.file("QUARTER.PRN")),
                               expected("union_report_quarter.txt"));
  EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00WK.DAT")));
}

// The machinists (union code M) alone, every check, no union list.
TEST(UnionReportTerminalTest, OneUnionCodeWithoutDeductionColumns) {
  testing::SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0702.EXE", "QXPY2402.OVR"});
  ASSERT_TRUE(s->wait_for_text(kUnionMenu, 10000)) << s->screen_text();
  start_run(*s, "A", {"M", "M"});
  type_entry(*s, "");  // all dates
  type_entry(*s, "");
  type_entry(*s, "N");  // no deduction columns
  ASSERT_TRUE(choose_print_file(*s, "SHOP.PRN")) << s->screen_text();
  std::string printed = testing::read_file(company.file("SHOP.PRN"));
  testing::expect_printed_file(printed, expected("union_report_shop.txt"));
  EXPECT_EQ(printed.find("Teamsters"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00WK.DAT")));
}

}  // namespace
}  // namespace qx

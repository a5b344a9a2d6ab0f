// The check register as a clerk runs it: QXPY0702.EXE started with QXPY1802.OVR in a
// real terminal (tmux) on the sample company (qxkit install and qxkit sample, dated
// 03.15.26); the menu, the layout, the options and the print file chosen by typing,
// and the print file compared with the expected one beside this test (testdata/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "qxkit/qxkit_cli.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "tests/support/child_process.h"
#include "tests/support/register_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

std::string testdata(const std::string& name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/testdata/" + name;
}

// The sample company: an installation with the kit's sample payroll, as the
// installation kit makes it.
class SampleCompany {
 public:
  SampleCompany() : folder_(dir_.path() + "inst/") {
    std::string out, err;
    ok_ = kit::run_qxkit({"install", "--date", "03.15.26", folder_}, &out, &err) == 0 &&
          kit::run_qxkit({"sample", "--date", "03.15.26", folder_}, &out, &err) == 0;
    clear_open_file_table();
    heap_reset();
    why_ = out + err;
  }
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  std::string file(const std::string& name) const { return folder_ + name; }
  std::string work(const std::string& name) const { return folder_ + "AUSER/WORK/" + name; }

  // The station in tmux, in the company's folder, as console 0.
  std::unique_ptr<TmuxSession> start() const {
    TmuxSession::Options o;
    o.directory = folder_;
    std::string bin = testing::built_program("bin/QXPY0702.EXE");
    o.env = {"AUSER=" + folder_ + "AUSER/", "AFILES=" + folder_ + "AFILES/",
             "APROGS=" + bin.substr(0, bin.rfind('/') + 1), "TERMNO=0"};
    return std::make_unique<TmuxSession>(std::vector<std::string>{bin, "QXPY1802.OVR"}, o);
  }

 private:
  testing::TempDir dir_;
  std::string folder_;
  bool ok_ = false;
  std::string why_;
};

// What the clerk types for one run: the options of screen 4 field by field (an empty
// entry keeps the field's value), and the print file's name.
struct Run {
  std::string first_date, last_date, manual, computer, sort, voided, without_net_pay;
  std::string file;
};

void type_entry(TmuxSession& s, const std::string& text) {
  if (!text.empty()) s.send_text(text);
  s.send_keys({"Enter"});
  s.wait_for_settle(120);
}

// The destination and the print file: "F", the name, the confirmation.
bool choose_print_file(TmuxSession& s, const std::string& file) {
  if (!s.wait_for_text("Select- Screen,Printer,Compressed,Aux Port,File")) return false;
  type_entry(s, "F");
  if (!s.wait_for_text("File Name")) return false;
  type_entry(s, file);
  return s.wait_for_text("Select- Quit,Print:", 20000);  // the register is printed, the menu back
}

// From the menu: Print, the layout (number 1 is offered), the options.
void start_run(TmuxSession& s, const Run& r) {
  type_entry(s, "P");
  ASSERT_TRUE(s.wait_for_text("Check Register")) << s.screen_text();
  EXPECT_NE(s.row(4).find("01  Check Register"), std::string::npos) << s.screen_text();
  type_entry(s, "");  // layout 1
  EXPECT_NE(s.row(6).find("12.31.99"), std::string::npos) << s.screen_text();  // the default
  for (const std::string* field : {&r.first_date, &r.last_date, &r.manual, &r.computer, &r.sort,
                                   &r.voided, &r.without_net_pay}) {
    type_entry(s, *field);
  }
}

// With QX_WRITE_EXPECTED set the print file is written as the expected one, for review
// (when the sample or the kit's layout changes), and the test fails.
void expect_file(const std::string& printed, const std::string& expected_name) {
  if (std::getenv("QX_WRITE_EXPECTED")) {
    testing::write_file(testdata(expected_name), printed);
    FAIL() << "testdata/" << expected_name << " written for review";
  }
  std::string expected = testing::read_file(testdata(expected_name));
  ASSERT_FALSE(expected.empty()) << "missing " << testdata(expected_name);
  EXPECT_EQ(printed, expected) << "the print file differs from testdata/" << expected_name;
}

TEST(CheckRegisterTerminalTest, ADateRangePrintedToAFile) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start();
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  EXPECT_NE(s->row(0).find("Check Register"), std::string::npos);
  start_run(*s, {.first_date = "01.30.26", .last_date = "02.27.26"});
  ASSERT_TRUE(choose_print_file(*s, "RANGE.PRN")) << s->screen_text();
  expect_file(testing::read_file(company.file("RANGE.PRN")), "check_register_range.txt");
}

TEST(CheckRegisterTerminalTest, SortedByCheckNumberThroughTheSortUtility) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start();
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  start_run(*s, {.sort = "Y"});
  // The checks go to the work file and the sort utility; the register is entered again
  // and asks for the destination of the sorted checks.
  ASSERT_TRUE(choose_print_file(*s, "SORTED.PRN")) << s->screen_text();
  std::string printed = testing::read_file(company.file("SORTED.PRN"));
  expect_file(printed, "check_register_sorted.txt");
  testing::RegisterOutput out = testing::read_register(printed);
  ASSERT_GT(out.checks.size(), 20u);
  for (size_t i = 1; i < out.checks.size(); ++i) {
    std::string a = out.checks[i - 1].number, b = out.checks[i].number;
    a = std::string(8 - a.size(), ' ') + a;
    b = std::string(8 - b.size(), ' ') + b;
    EXPECT_LE(a, b) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00WK.DAT")));  // deleted after the run
}

TEST(CheckRegisterTerminalTest, VoidedAndZeroAmountChecksLeftOut) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start();
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  start_run(*s, {.voided = "N", .without_net_pay = "N"});
  ASSERT_TRUE(choose_print_file(*s, "PAID.PRN")) << s->screen_text();
  std::string printed = testing::read_file(company.file("PAID.PRN"));
  expect_file(printed, "check_register_paid.txt");
  for (const auto& c : testing::read_register(printed).checks) {
    EXPECT_NE(c.number, "*VOIDED*");
    EXPECT_GT(c.net_pay, 0) << c.number;
  }
}

// Backing out (the up key) from each step returns to the one before: from the layout
// to the menu, from the options' first field to the layout, from the destination to
// the options' last field; then the run goes on to the end.
TEST(CheckRegisterTerminalTest, EachStepBacksOutToTheOneBefore) {
  SampleCompany company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start();
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  type_entry(*s, "P");
  ASSERT_TRUE(s->wait_for_text("01  Check Register"));
  s->send_keys({"Up"});
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();

  type_entry(*s, "P");
  ASSERT_TRUE(s->wait_for_text("01  Check Register"));
  EXPECT_EQ(s->cursor().first, 3);  // the layout number
  type_entry(*s, "");
  EXPECT_EQ(s->cursor().first, 5);  // the first date
  s->send_keys({"Up"});
  s->wait_for_settle(150);
  EXPECT_EQ(s->cursor().first, 3) << s->screen_text();
  type_entry(*s, "");
  for (int field = 0; field < 7; ++field) type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_text("Select- Screen,Printer")) << s->screen_text();
  s->send_keys({"Up"});
  s->wait_for_settle(150);
  EXPECT_EQ(s->cursor().first, 11) << s->screen_text();  // checks without net pay
  type_entry(*s, "");
  ASSERT_TRUE(choose_print_file(*s, "BACK.PRN")) << s->screen_text();
  testing::RegisterOutput out = testing::read_register(testing::read_file(company.file("BACK.PRN")));
  EXPECT_TRUE(out.summary);
  EXPECT_GT(out.listed, 100);
}

}  // namespace
}  // namespace qx

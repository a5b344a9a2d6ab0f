// The check register as a clerk runs it: QXPY0702.EXE started with QXPY1802.OVR in a
// real terminal (tmux) on an installed company with the register's sample payroll;
// the menu, the layout, the options and the print file chosen by typing, and the print
// file compared with the expected one beside this test (testdata/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/open_file_table.h"
#include "platform/fault_platform.h"
#include "runtime/heap.h"
#include "tests/support/child_process.h"
#include "tests/support/payroll_company.h"
#include "tests/support/register_output.h"
#include "tests/support/register_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

std::string testdata(const std::string& name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/testdata/" + name;
}

// The installed company with the sample payroll, made through the record layer of
// this process before the station starts.
class SampleCompany {
 public:
  SampleCompany() {
    FaultPlatform fp;
    company_ = std::make_unique<testing::PayrollCompany>(dir_.path() + "inst/");
    if (!company_->ok()) return;
    fp.set_env("AUSER", company_->auser().c_str());
    fp.set_env("AFILES", company_->afiles().c_str());
    if (company_->open()) testing::add_register_sample(*company_);
    company_->close();
    clear_open_file_table();
    heap_reset();
  }
  bool ok() const { return company_->ok(); }
  std::string file(const std::string& name) const { return company_->folder() + name; }
  std::string work(const std::string& name) const { return company_->work() + name; }

  // The station in tmux, in the company's folder, as console 0.
  std::unique_ptr<TmuxSession> start() const {
    TmuxSession::Options o;
    o.directory = company_->folder();
    std::string bin = testing::built_program("bin/QXPY0702.EXE");
    o.env = {"AUSER=" + company_->auser(), "AFILES=" + company_->afiles(),
             "APROGS=" + bin.substr(0, bin.rfind('/') + 1), "TERMNO=0"};
    return std::make_unique<TmuxSession>(std::vector<std::string>{bin, "QXPY1802.OVR"}, o);
  }

 private:
  testing::TempDir dir_;
  std::unique_ptr<testing::PayrollCompany> company_;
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
  ASSERT_TRUE(company.ok());
  auto s = company.start();
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  EXPECT_NE(s->row(0).find("Check Register"), std::string::npos);
  start_run(*s, {.first_date = "03.01.26", .last_date = "03.31.26"});
  ASSERT_TRUE(choose_print_file(*s, "MARCH.PRN")) << s->screen_text();
  expect_file(testing::read_file(company.file("MARCH.PRN")), "check_register_march.txt");
}

TEST(CheckRegisterTerminalTest, SortedByCheckNumberThroughTheSortUtility) {
  SampleCompany company;
  ASSERT_TRUE(company.ok());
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
  ASSERT_TRUE(company.ok());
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

}  // namespace
}  // namespace qx

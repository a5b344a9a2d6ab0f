// The check register as a clerk runs it: QXPY0702.EXE started with QXPY1802.OVR in a
// real terminal (tmux) on the sample company (qxkit install and qxkit sample, dated
// 03.15.26); the menu, the layout, the options and the print file chosen by typing,
// and the print file compared with the expected one beside this test (testdata/).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/register_output.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::SampleInstallation;
using testing::TmuxSession;
using testing::type_entry;

// The sample company with the register started on console 0, with `env` added.
std::unique_ptr<TmuxSession> start_register(const SampleInstallation& company,
                                            const std::vector<std::string>& env = {}) {
  return company.start({"QXPY0702.EXE", "QXPY1802.OVR"}, env);
}

// What the clerk types for one run: the options of screen 4 field by field (an empty
// entry keeps the field's value), and the print file's name.
struct Run {
  std::string first_date, last_date, manual, computer, sort, voided, without_net_pay;
  std::string file;
};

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
  // The menu's title is the program's: the list of layouts is the options' screen.
  ASSERT_TRUE(s.wait_for_text("01  Check Register")) << s.screen_text();
  EXPECT_NE(s.row(4).find("01  Check Register"), std::string::npos) << s.screen_text();
  type_entry(s, "");  // layout 1
  EXPECT_NE(s.row(6).find("12.31.99"), std::string::npos) << s.screen_text();  // the default
  for (const std::string* field : {&r.first_date, &r.last_date, &r.manual, &r.computer, &r.sort,
                                   &r.voided, &r.without_net_pay}) {
    type_entry(s, *field);
  }
}

void expect_file(const std::string& printed, const std::string& expected_name) {
  testing::expect_printed_file(printed, testing::testdata_path(__FILE__, expected_name));
}

TEST(CheckRegisterTerminalTest, ADateRangePrintedToAFile) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = start_register(company);
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  EXPECT_NE(s->row(0).find("Check Register"), std::string::npos);
  start_run(*s, {.first_date = "01.30.26", .last_date = "02.27.26"});
  ASSERT_TRUE(choose_print_file(*s, "RANGE.PRN")) << s->screen_text();
  expect_file(testing::read_file(company.file("RANGE.PRN")), "check_register_range.txt");
}

TEST(CheckRegisterTerminalTest, SortedByCheckNumberThroughTheSortUtility) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = start_register(company);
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
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = start_register(company);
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

// Ten bytes of the check index's tree changed at random (as a failing disk or an editor
// would): the run ends with message 32 naming the index, and the index is marked
// damaged. Before, these ten bytes gave a short register (7 checks) and no word.
TEST(CheckRegisterTerminalTest, ADamagedCheckIndexIsNamedAndMarked) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  const std::string index = company.file("AUSER/QXPY0115.DAT");
  std::string bytes = testing::read_file(index);
  const std::pair<size_t, uint8_t> changes[] = {{2644, 41}, {2280, 133}, {444, 0},   {890, 240},
                                                {1822, 163}, {383, 139}, {2296, 101}, {1989, 48},
                                                {1084, 135}, {3009, 45}};
  for (const auto& [offset, value] : changes) {
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(value);
  }
  testing::write_file(index, bytes);

  auto s = start_register(company);
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  start_run(*s, {});
  ASSERT_TRUE(s->wait_for_text("Select- Screen,Printer,Compressed,Aux Port,File"));
  type_entry(*s, "F");
  ASSERT_TRUE(s->wait_for_text("File Name"));
  type_entry(*s, "DAMAGED.PRN");
  ASSERT_TRUE(s->wait_for_text("Index damaged: QXPY0115.DAT", 20000)) << s->screen_text();
  EXPECT_NE(s->screen_text().find("32E"), std::string::npos) << s->screen_text();
  s->send_keys({"Enter"});
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:", 20000)) << s->screen_text();
  EXPECT_EQ(testing::read_file(index)[28], 'Y');
}

// A print file may not be one of the installation's files: the station file named in
// AUSER, or a link, is refused with a window naming it, the file question is asked
// again, and what the name led to is left as it was.
TEST(CheckRegisterTerminalTest, ThePrintFileCannotBeTheInstallationsOwn) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  const std::string stations = company.file("AUSER/UTCONFIG.DAT");
  const std::string before = testing::read_file(stations);
  std::filesystem::create_symlink(stations, company.file("LINK.PRN"));
  auto s = start_register(company);
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  start_run(*s, {});
  ASSERT_TRUE(s->wait_for_text("Select- Screen,Printer,Compressed,Aux Port,File"));
  type_entry(*s, "F");
  ASSERT_TRUE(s->wait_for_text("File Name"));
  struct Refusal {
    std::string typed, said;
  } refusals[] = {
      {stations, "Not a print file: " + stations},
      {company.file("link.prn"), "Link refused: " + company.file("LINK.PRN")},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.typed);
    type_entry(*s, r.typed);
    ASSERT_TRUE(s->wait_for_text(r.said)) << s->screen_text();
    type_entry(*s, "");  // the window's key
    // The question stays under the window: it is asked again once the window is gone.
    ASSERT_TRUE(s->wait_for_text_gone(r.said)) << s->screen_text();
    ASSERT_TRUE(s->wait_for_text("File Name")) << s->screen_text();
  }
  type_entry(*s, "OWN.PRN");
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:", 20000)) << s->screen_text();
  EXPECT_TRUE(testing::read_register(testing::read_file(company.file("OWN.PRN"))).summary);
  EXPECT_EQ(testing::read_file(stations), before);
}

// Backing out (the up key) from each step returns to the one before: from the layout
// to the menu, from the options' first field to the layout, from the destination to
// the options' last field; then the run goes on to the end.
TEST(CheckRegisterTerminalTest, EachStepBacksOutToTheOneBefore) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = start_register(company);
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  type_entry(*s, "P");
  ASSERT_TRUE(s->wait_for_text("01  Check Register"));
  s->send_keys({"Up"});
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();

  type_entry(*s, "P");
  ASSERT_TRUE(s->wait_for_text("01  Check Register"));
  EXPECT_TRUE(s->wait_for_cursor_row(3)) << s->screen_text();  // the layout number
  type_entry(*s, "");
  EXPECT_TRUE(s->wait_for_cursor_row(5)) << s->screen_text();  // the first date
  s->send_keys({"Up"});
  EXPECT_TRUE(s->wait_for_cursor_row(3)) << s->screen_text();
  type_entry(*s, "");
  for (int field = 0; field < 7; ++field) type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_text("Select- Screen,Printer")) << s->screen_text();
  s->send_keys({"Up"});
  ASSERT_TRUE(s->wait_for_text_gone("Select- Screen,Printer")) << s->screen_text();
  EXPECT_TRUE(s->wait_for_cursor_row(11)) << s->screen_text();  // checks without net pay
  type_entry(*s, "");
  ASSERT_TRUE(choose_print_file(*s, "BACK.PRN")) << s->screen_text();
  testing::RegisterOutput out = testing::read_register(testing::read_file(company.file("BACK.PRN")));
  EXPECT_TRUE(out.summary);
  EXPECT_GT(out.listed, 100);
}

// A register to a printer that fails stops at the failed write with a message that
// names the device, where it prints and why, and the station goes on: a full device,
// and a spooler command that ends at once (once a broken pipe that ended the station
// with "SIGNAL 13 CAUGHT!" and left the distribution files behind).
TEST(CheckRegisterTerminalTest, APrinterThatFailsStopsTheRegisterWithAMessage) {
  struct Case {
    const char* setting;
    const char* shown;
  } cases[] = {{"/dev/full", "LPT1 (/dev/full): disk full"},
               {"command:false", "LPT1 (command:false): spooler "}};
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    auto s = start_register(company, {std::string("QXPRINTER_LPT1=") + c.setting});
    ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
    start_run(*s, {});
    ASSERT_TRUE(s->wait_for_text("Select- Screen,Printer,Compressed,Aux Port,File"));
    type_entry(*s, "P");
    ASSERT_TRUE(s->wait_for_text("Printer No."));
    type_entry(*s, "1");
    ASSERT_TRUE(testing::wait_for_text_past_a_busy_printer(*s, "Printer write failed"))
        << s->screen_text();
    EXPECT_NE(s->screen_text().find(c.shown), std::string::npos) << s->screen_text();
    s->send_keys({"Enter"});
    ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:", 10000)) << s->screen_text();
    EXPECT_EQ(s->screen_text().find("SIGNAL"), std::string::npos) << s->screen_text();
    EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00PY.DAT")));
    EXPECT_FALSE(std::filesystem::exists(company.work("QXPY00DD.DAT")));
  }
}

}  // namespace
}  // namespace qx

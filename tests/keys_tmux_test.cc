// The keys as a clerk meets them in the check register on the sample company, in a real
// terminal (tmux): Escape backs out wherever Up on a first field does, a key the
// station does not define leaves nothing in a field, Home moves to a field's start,
// and the help tells the standard keys and the calculator's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/sample_installation.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::SampleInstallation;
using testing::TmuxSession;
using testing::type_entry;

constexpr int kLayoutRow = 3;
constexpr int kFirstDateRow = 5;
constexpr int kLastDateRow = 6;
constexpr int kLastOptionRow = 11;  // checks without net pay
constexpr const char* kMenu = "Select- Quit,Print:";
constexpr const char* kDestination = "Select- Screen,Printer,Compressed,Aux Port,File";

void press(TmuxSession& s, const std::vector<std::string>& keys) {
  s.send_keys(keys);
  s.wait_for_settle(150);
}

// Whether the bell rings, given the program a moment to answer the keys sent.
bool bell_rings(TmuxSession& s) {
  for (int i = 0; i < 250; ++i) {
    if (s.bell_rang()) return true;
    usleep(20000);
  }
  return false;
}

// From the register's menu: Print and layout 1, to the first date.
void start_print(TmuxSession& s) {
  type_entry(s, "P");
  ASSERT_TRUE(s.wait_for_text("01  Check Register")) << s.screen_text();
  type_entry(s, "");
  ASSERT_TRUE(s.wait_for_cursor_row(kFirstDateRow)) << s.screen_text();
}

TEST(KeysTerminalTest, EscapeBacksOutOneStepWhereverUpDoes) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"});
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  start_print(*s);

  // From a field inside the options form back to the layout, from there to the menu.
  press(*s, {"Down"});
  EXPECT_TRUE(s->wait_for_cursor_row(kLastDateRow)) << s->screen_text();
  press(*s, {"Escape"});
  EXPECT_TRUE(s->wait_for_cursor_row(kLayoutRow)) << s->screen_text();
  press(*s, {"Escape"});
  EXPECT_TRUE(s->wait_for_text_in_row(22, kMenu)) << s->screen_text();

  // The destination back to the form's last field; the file name, the printer number
  // and the abort prompt back to the destination.
  start_print(*s);
  for (int field = 0; field < 7; ++field) type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_text(kDestination)) << s->screen_text();
  press(*s, {"Escape"});
  ASSERT_TRUE(s->wait_for_text_gone(kDestination)) << s->screen_text();
  EXPECT_TRUE(s->wait_for_cursor_row(kLastOptionRow)) << s->screen_text();
  type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_text(kDestination)) << s->screen_text();
  type_entry(*s, "F");
  ASSERT_TRUE(s->wait_for_text("File Name")) << s->screen_text();
  press(*s, {"Escape"});
  ASSERT_TRUE(s->wait_for_text_gone("File Name")) << s->screen_text();
  EXPECT_TRUE(s->wait_for_text_in_row(22, kDestination)) << s->screen_text();
  type_entry(*s, "P");
  ASSERT_TRUE(s->wait_for_text("Printer No.")) << s->screen_text();
  press(*s, {"Escape"});
  ASSERT_TRUE(s->wait_for_text_gone("Printer No.")) << s->screen_text();
  EXPECT_TRUE(s->wait_for_text_in_row(22, kDestination)) << s->screen_text();
  press(*s, {"C-z"});
  ASSERT_TRUE(s->wait_for_text_in_row(23, "Abort exit, Quit, Product menu, Module menu:"))
      << s->screen_text();
  press(*s, {"Escape"});
  EXPECT_TRUE(s->wait_for_text_gone("Abort exit")) << s->screen_text();
  EXPECT_NE(s->row(22).find(kDestination), std::string::npos) << s->screen_text();
  // Still the destination: S prints the register on the screen.
  type_entry(*s, "S");
  EXPECT_TRUE(s->wait_for_text("Please Enter RTN To Continue:")) << s->screen_text();
}

TEST(KeysTerminalTest, UndefinedKeysLeaveNothingAndTheHelpTellsTheKeys) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"});
  ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
  start_print(*s);

  // F9 to F12, Page Up and Page Down put nothing into the date and beep; Home goes to
  // its start.
  type_entry(*s, "");
  EXPECT_FALSE(s->bell_rang());
  press(*s, {"F9", "F10", "F11", "F12", "PPage", "NPage", "End", "Home"});
  EXPECT_TRUE(bell_rings(*s));
  s->send_text("01");
  press(*s, {"Down"});
  EXPECT_TRUE(s->wait_for_text_in_row(kLastDateRow, ". . 01.31.99 ")) << s->screen_text();
  EXPECT_TRUE(s->wait_for_cursor_row(kLastDateRow + 1)) << s->screen_text();
  EXPECT_EQ(s->screen_text().find('['), std::string::npos) << s->screen_text();
  EXPECT_EQ(s->screen_text().find('~'), std::string::npos) << s->screen_text();

  // F1 at a field, and F1 again: the standard keys.
  press(*s, {"F1"});
  ASSERT_TRUE(s->wait_for_text("F1=Standard Keys")) << s->screen_text();
  press(*s, {"F1"});
  // The field's help names the standard keys too: wait for the lines of their own page.
  for (const char* line : {"Escape      back out one step", "F6  look-up list",
                           "Ctrl-C      calculator (keys of its own; Escape leaves it)",
                           "Home and End",
                           "Page Up, Page Down  the pages of a look-up list"}) {
    EXPECT_TRUE(s->wait_for_text(line)) << line << "\n" << s->screen_text();
  }
  press(*s, {"Enter"});
  press(*s, {"Enter"});
  ASSERT_TRUE(s->wait_for_text_gone("Standard keys")) << s->screen_text();

  // The calculator's help, and its own Escape: it closes and the field is as it was.
  press(*s, {"C-c"});
  ASSERT_TRUE(s->wait_for_text("Calculator-")) << s->screen_text();
  press(*s, {"F1"});
  ASSERT_TRUE(s->wait_for_text("take the number shown into the field")) << s->screen_text();
  for (const char* line : {"%      percent of the running result", "N      change the sign",
                           "C      clear the calculation", "T  clear the tape", "M+ M-  add",
                           "MR MC  the memory's value", "S      take the number shown",
                           "Q, Escape  leave without taking a number"}) {
    EXPECT_NE(s->screen_text().find(line), std::string::npos) << line;
  }
  press(*s, {"Enter"});
  ASSERT_TRUE(s->wait_for_text_gone("take the number shown into the field")) << s->screen_text();
  s->send_text("7");
  press(*s, {"Escape"});
  EXPECT_TRUE(s->wait_for_text_gone("Calculator-")) << s->screen_text();
  EXPECT_TRUE(s->wait_for_cursor_row(kFirstDateRow + 2)) << s->screen_text();  // manual checks
  EXPECT_NE(s->row(kFirstDateRow + 2).find(". . Y"), std::string::npos) << s->screen_text();
}

}  // namespace
}  // namespace qx

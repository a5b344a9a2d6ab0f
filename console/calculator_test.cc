// The calculator in its window, reached from a field with Ctrl-C.
#include "console/calculator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/calculator_engine.h"
#include "console/field_editor.h"
#include "console/windows.h"
#include "services/console_state.h"
#include "services/heap.h"
#include "services/keys.h"
#include "services/print.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"

namespace qx {
namespace {

using testing::ConsoleHarness;
namespace keys = testing::ansi_keys;

// The window shows the value with a comma and four decimals, but the field gets plain text:
// 1234.5000 has nine characters, so a length of 8 leaves one zero out.
TEST(CalculatorWindowTest, SelectHandsTheValueBackAndTheScreenIsPaintedBack) {
  ConsoleHarness h;
  print_at(7, 14, 0, "%s", "under the calculator window");
  h.type("1234.5S");
  char result[81] = {};
  calculator(result, 8);
  EXPECT_STREQ(result, "1234.500");
  EXPECT_NE(h.output().find("Calculator-02.09"), std::string::npos);
  EXPECT_NE(h.output().find("   1,234.5000"), std::string::npos);
  testing::TerminalModel t = h.terminal();
  // This text lies under the window, whose corner is at row 4, column 12; reading it again shows
  // that the covered cells came back.
  EXPECT_EQ(t.text(7, 14, 27), "under the calculator window");
  EXPECT_EQ(t.text(4, 12, 20), std::string(20, ' '));  // the frame is gone
  EXPECT_EQ(console_state().depth, 0);
}

TEST(CalculatorWindowTest, TheWindowAsDrawn) {
  ConsoleHarness h;
  // No S, Q or Escape follows, so the exception leaves calculator with the window still on the
  // terminal for the checks below.
  h.type("7+");
  char result[81] = {};
  try {
    calculator(result, 8);  // the keys run out inside: the hang-up
  } catch (const ProcessExit&) {
  }
  // Places in the window are shifted by 4 rows and 12 columns here: the tape's column 28 is read
  // at column 40.
  testing::TerminalModel t = h.terminal();
  EXPECT_EQ(t.text(4, 12 + 18, 16), "Calculator-02.09");
  EXPECT_EQ(t.text(5, 13, 6), "Memory");
  EXPECT_EQ(t.text(5, 19, 17), "           0.0000");
  EXPECT_EQ(t.text(7, 19, 17), "           7.0000");
  EXPECT_EQ(t.text(9, 14, 23), "MC    7    8    9    * ");
  EXPECT_EQ(t.text(17, 15, 22), "S   Q   C   N   T   % ");
  EXPECT_EQ(t.text(5, 40, 26), "           7.0000  + |   1");
  EXPECT_EQ(t.text(18, 17, 7), "F1=Help");
}

TEST(CalculatorWindowTest, CtrlCInAFieldRunsItAndQLeavesTheFieldAsItWas) {
  ConsoleHarness h;
  set_calculator_hook(calculator);
  char text[81] = "AB";
  // The second = adds 3 again: 5, then 8. The editor puts the cursor behind the returned text, so
  // Enter, which cuts at the cursor, keeps all of it.
  h.type(std::string("\x03") + "2+3==S\r");
  EXPECT_EQ(edit_field(3, 10, 0, 8, text), 0);
  EXPECT_STREQ(text, "8.0000");

  std::strcpy(text, "AB");
  // With nothing handed back the cursor stays at 0, where Enter cuts nothing off "AB".
  h.type(std::string("\x03") + "99q\r");
  EXPECT_EQ(edit_field(3, 10, 0, 8, text), 0);
  EXPECT_STREQ(text, "AB");
  EXPECT_EQ(h.terminal().text(3, 10, 8), "AB      ");
}

TEST(CalculatorWindowTest, EscapeLeavesWithoutAValue) {
  ConsoleHarness h;
  h.type(std::string("99") + keys::kEscape);  // a lone Escape: nothing follows it
  char result[81] = {};
  calculator(result, 8);
  EXPECT_STREQ(result, "");
  EXPECT_EQ(console_state().depth, 0);
}

TEST(CalculatorWindowTest, NoWindowNoCalculator) {
  ConsoleHarness h;
  // With every window taken the calculator has to return before it reads a key, which is why the 5
  // is still waiting at the end.
  for (int i = 0; i < kMaxOpenWindows; ++i) ASSERT_EQ(open_window(1, 1, 3, 10, 16), 0);
  h.type("5S");
  char result[81] = {};
  calculator(result, 8);
  EXPECT_STREQ(result, "");
  EXPECT_EQ(read_key(0), '5');  // no key was read
}

TEST(CalculatorWindowTest, AHeapTooFullForTheTapeGivesAShorterTape) {
  ConsoleHarness h;
  std::vector<void*> blocks;
  while (void* b = heap_allocate(30)) blocks.push_back(b);
  // Blocks up to index 105 are released below; the assertion ends the test before a shorter vector
  // could be indexed past its end.
  ASSERT_GT(blocks.size(), 120u);
  // A block is split off a free one whose data is larger than its size and a header.
  for (int i = 10; i < 57; ++i) heap_release(blocks[i]);    // the window's 1650 cell bytes
  for (int i = 100; i < 106; ++i) heap_release(blocks[i]);  // five tape lines of 26 bytes
  std::string keys;
  // Fourteen entries overrun both the five lines of the ring and the 13 rows shown.
  for (int i = 1; i <= 14; ++i) keys += std::to_string(i) + "+";
  h.type(keys + "S");
  char result[81] = {};
  calculator(result, 8);
  // Size and counter outlive the call but the lines do not, so entry() must not be asked for a
  // text here.
  EXPECT_EQ(calculator_engine().tape().size(), 5);
  EXPECT_EQ(calculator_engine().tape().counter(), 14);
  // The value expected is the last number typed, not the sum 105.
  EXPECT_STREQ(result, "14.0000");
  EXPECT_NE(heap_allocate(30), nullptr);  // the lines went back
}

}  // namespace
}  // namespace qx

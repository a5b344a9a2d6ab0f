/*
 * Types key strings into the engine and checks the display, the registers, the tape and the text
 * drawn on a recorded console. Calculator supplies the tape lines and turns characters into keys.
 * Each test creates a ConsoleHarness before its Calculator, because opening the engine already
 * draws. The tables cover arithmetic and memory keys; the later tests cover screen positions,
 * overflow, selection, and tapes that wrap, are short or have no lines.
 */
#include "console/calculator_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/keys.h"
#include "tests/support/console_harness.h"

namespace qx {
namespace {

using testing::ConsoleHarness;

// Text of blanks only, such as the tape's blank line, gives an empty string.
std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A calculator drawn on the whole screen (window coordinates are screen coordinates
// here), with a tape of `lines` lines.
class Calculator {
 public:
  explicit Calculator(int lines = kTapeLines) {
    // All the pointers are set, but the engine is told of only `lines` of them; this is how a
    // short or empty tape is made.
    for (int i = 0; i < kTapeLines; ++i) pointers_[i] = storage_[i];
    engine_.open(pointers_, lines);
  }
  // Keys as characters; "<" is Backspace, "^" up, "_" down, "~" Escape, "\r" Enter.
  CalculatorAction type(const std::string& keys) {
    CalculatorAction last = CalculatorAction::kGoOn;
    for (char c : keys) {
      int16_t key = c == '<' ? kKeyBackspace : c == '^' ? kKeyUp : c == '_' ? kKeyDown
                  : c == '~' ? kKeyEscape : static_cast<int16_t>(c);
      last = engine_.press(key);
    }
    // Only the last key's action comes back, so a test for S or Q must put that key at the end.
    return last;
  }
  // The tape's entries from the oldest held, trimmed, joined by "|".
  std::string tape() const {
    std::string s;
    const CalculatorTape& t = engine_.tape();
    for (int n = 0; n < t.counter(); ++n) {
      const char* line = t.entry(n);
      // The counter includes entries that have since been overwritten; for those entry() gives
      // null.
      if (!line) continue;
      if (!s.empty()) s += "|";
      // A blank line adds nothing after its separator, which is why a finished calculation ends in
      // "|" and one followed by another shows "||".
      s += trimmed(line);
    }
    return s;
  }
  std::string display() const { return trimmed(engine_.texts().b()); }
  CalculatorEngine& engine() { return engine_; }

 private:
  char storage_[kTapeLines][kTapeLineSize];
  char* pointers_[kTapeLines];
  CalculatorEngine engine_;
};

TEST(CalculatorTest, KeySequencesLeaveDisplayAndTape) {
  // In "200+10%=" the percent turns 10 into 20, so "=" adds 20 and gives 220. In
  // "9999999991.99999" the tenth whole digit and the fifth decimal are both refused, leaving
  // 999,999,999.9999.
  struct Case {
    const char* keys;
    const char* display;  // text B, trimmed
    const char* tape;
  } cases[] = {
      {"2+3=", "5.0000", "2.0000  +|3.0000  =|5.0000|"},
      {"2+3===", "11.0000",
       "2.0000  +|3.0000  =|5.0000||5.0000  +|3.0000  =|8.0000||8.0000  +|3.0000  =|11.0000|"},
      {"200+10%", "20.0000", "200.0000  +|10.0000  %"},
      {"200+10%=", "220.0000", "200.0000  +|10.0000  %|20.0000  =|220.0000|"},
      {"5+=", "5.0000", "5.0000  +|0.0000  =|5.0000|"},
      {"6+*", "6.0000", "6.0000  +|*"},
      {"6+*2=", "12.0000", "6.0000  +|*|2.0000  =|12.0000|"},
      {"1234567.5", "1,234,567.5000", ""},
      {"1234.5N", "-1,234.5000", ""},
      {"123456789N", "-123,456,789.0000", ""},
      {"123456789N.5", "-123,456,789.5000", ""},
      {"9999999991", "999,999,999.0000", ""},
      {"9999999991.99999", "999,999,999.9999", ""},
      {"12.345<<", "12.3000", ""},
      {"12.3<<", "1.0000", ""},
      {"12..3", "12.3000", ""},
      {"7\r", "7.0000", "7.0000  ="},  // no pending operator: one entry
      {"8-3=", "5.0000", "8.0000  -|3.0000  =|5.0000|"},
      {"2*3-1=", "5.0000", "2.0000  *|3.0000  -|1.0000  =|5.0000|"},
      {"10/4=", "2.5000", "10.0000  /|4.0000  =|2.5000|"},
      {"2+3=K", "5.0000", "2.0000  +|3.0000  =|5.0000|"},  // an unknown key changes nothing
      {"2+3=K+1=", "6.0000", "2.0000  +|3.0000  =|5.0000||5.0000  +|1.0000  =|6.0000|"},
      {"1+2C", "0.0000", "1.0000  +|0.0000  C"},
      {"1+2T", "2.0000", ""},
  };
  for (const Case& c : cases) {
    // A new engine for each row is needed because open() keeps the last two keys.
    ConsoleHarness h;
    Calculator calc;
    calc.type(c.keys);
    EXPECT_EQ(calc.display(), c.display) << c.keys;
    EXPECT_EQ(calc.tape(), c.tape) << c.keys;
  }
}

TEST(CalculatorTest, MemoryKeys) {
  // "12M+3M-" gives 12 - 123 = -111, since M+ does not end the number. The space in "12M+C MR" is
  // no key of the calculator: it beeps and changes nothing.
  struct Case {
    const char* keys;
    double memory;
    const char* display;
    const char* tape;
  } cases[] = {
      {"200+5M+", 5, "5.0000", "200.0000  +|5.0000  M+"},       // after a digit: the number
      {"200+M+", 200, "200.0000", "200.0000  +|200.0000  M+"},  // after an operator: the accumulator
      {"12M+3M-", -111, "123.0000", "12.0000  M+|123.0000  M-"},  // 3 goes on typing
      {"12M+MC", 0, "12.0000", "12.0000  M+|12.0000  MC"},
      {"12M+C MR", 12, "12.0000", "12.0000  M+|0.0000  C|12.0000  MR"},
      {"12MK3", 0, "123.0000", ""},  // a wrong key after M is not typed
  };
  for (const Case& c : cases) {
    ConsoleHarness h;
    Calculator calc;
    calc.type(c.keys);
    EXPECT_EQ(calc.engine().memory(), c.memory) << c.keys;
    EXPECT_EQ(calc.display(), c.display) << c.keys;
    EXPECT_EQ(calc.tape(), c.tape) << c.keys;
  }
}

TEST(CalculatorTest, WindowShowsDisplayMemoryAndTape) {
  ConsoleHarness h;
  Calculator calc;
  calc.type("1234567.5M+");
  // The display row and the memory row both hold the 17 characters of text B from column 7. A tape
  // row is 21 characters of entry, a bar and the entry's number in 4 columns.
  EXPECT_EQ(h.recorded_text(3, 7, 17), "   1,234,567.5000");
  EXPECT_EQ(h.recorded_text(1, 7, 17), "   1,234,567.5000");
  EXPECT_EQ(h.recorded_text(1, 28, 26), "   1,234,567.5000  M+|   1");
  Calculator fresh;
  EXPECT_EQ(fresh.engine().cursor_column(), 18);  // on the 0
  fresh.type("12");
  // The digits of 12 stand at columns 17 and 18, just left of the point at 19.
  EXPECT_EQ(fresh.engine().cursor_column(), 16);  // in front of the first digit
  fresh.type(".");
  EXPECT_EQ(fresh.engine().cursor_column(), 20);  // on the first decimal
  fresh.type("5");
  EXPECT_EQ(fresh.engine().cursor_column(), 21);
}

TEST(CalculatorTest, OverflowAndDivisionByZero) {
  {
    ConsoleHarness h;
    Calculator calc;
    // The product 9,999,999,990 is out of range. The tape gets its overflow text in place of the
    // result, and the registers are cleared by show_display().
    calc.type("999999999*10=");
    EXPECT_EQ(h.recorded_text(3, 2, 5), "Error");
    EXPECT_EQ(calc.engine().display_value(), 0);
    EXPECT_EQ(calc.engine().accumulator(), 0);
    EXPECT_EQ(calc.engine().pending_operator(), 0);
    EXPECT_EQ(calc.tape(), "999,999,999.0000  *|10.0000  =|Overflow Error|");
    calc.type("4");  // the mark goes at the next key, and typing starts from 0
    EXPECT_EQ(h.recorded_text(3, 2, 5), "     ");
    EXPECT_EQ(calc.display(), "4.0000");
  }
  {
    ConsoleHarness h;
    Calculator calc;
    // act_on_operator() returns before it stores the plus or redraws, so the division stays
    // pending and no mark appears.
    calc.type("5/0+");  // the accumulator takes the division's error value, silently
    EXPECT_EQ(calc.engine().accumulator(), kDivisionByZeroValue);
    EXPECT_EQ(calc.engine().pending_operator(), '/');
    EXPECT_EQ(h.recorded_text(3, 2, 5), "     ");
    // The pending division now runs on the error value: -9999999999 / 2 is still out of range, so
    // this time the display reports it.
    calc.type("2=");
    EXPECT_EQ(h.recorded_text(3, 2, 5), "Error");
    EXPECT_EQ(calc.engine().accumulator(), 0);
  }
  {
    ConsoleHarness h;
    Calculator calc;
    // The second M+ would make the memory 1,999,999,998. Only the memory is cleared; the label
    // returns at the next key.
    calc.type("999999999M+M+");  // the memory overflows
    EXPECT_EQ(h.recorded_text(1, 1, 6), " Error");
    EXPECT_EQ(calc.engine().memory(), 0);
    calc.type("1");
    EXPECT_EQ(h.recorded_text(1, 1, 6), "Memory");
  }
}

TEST(CalculatorTest, SelectHandsBackTheValueCutToTheField) {
  ConsoleHarness h;
  Calculator calc;
  EXPECT_EQ(calc.type("1234.5S"), CalculatorAction::kSelect);
  char result[81];
  // Selecting does not change the engine, so the same value can be fetched again with another
  // length, and keys can still be typed after S.
  calc.engine().selected_text(result, 8);
  EXPECT_STREQ(result, "1234.500");
  calc.engine().selected_text(result, 20);
  EXPECT_STREQ(result, "1234.5000");
  EXPECT_EQ(calc.type("q"), CalculatorAction::kQuit);
  EXPECT_EQ(calc.type("~"), CalculatorAction::kQuit);
}

TEST(CalculatorTest, TheHundredAndThirtyFirstEntryOverwritesTheFirst) {
  ConsoleHarness h;
  Calculator calc;
  std::string keys;
  // Each number with its plus makes one entry, so 131 entries go into a tape of 130 lines and the
  // oldest is lost.
  for (int i = 1; i <= 131; ++i) keys += std::to_string(i) + "+";
  calc.type(keys);
  const CalculatorTape& t = calc.engine().tape();
  EXPECT_EQ(t.counter(), 131);
  EXPECT_EQ(t.entry(0), nullptr);
  ASSERT_NE(t.entry(1), nullptr);
  EXPECT_EQ(trimmed(t.entry(130)), "131.0000  +");
  EXPECT_EQ(h.recorded_text(13, 28, 26), "         131.0000  + | 131");

  std::string up(129, '^');
  // The 13 rows first show entries 119 to 131. Going from 119 up to 2, the oldest still held,
  // takes 117 steps; the other 12 of the 129 keys beep.
  calc.type(up);  // 117 steps to entry 2 at the top, then beeps
  EXPECT_EQ(t.first_shown(), 1);
  EXPECT_EQ(h.recorded_text(1, 28, 26), "           2.0000  + |   2");
  EXPECT_EQ(h.recorded_text(13, 28, 26), "          14.0000  + |  14");
  EXPECT_EQ(h.terminal().bells(), 12);
  calc.type("_");
  EXPECT_EQ(h.recorded_text(1, 28, 26), "           3.0000  + |   3");
}

TEST(CalculatorTest, AShortTapeKeepsOnlyTheLinesItGot) {
  {
    ConsoleHarness h;
    Calculator calc(5);
    // Seven entries on five lines leave indexes 2 to 6, which are the numbers 3 to 7. The rows
    // already drawn are not wiped when their entries are overwritten.
    calc.type("1+2+3+4+5+6+7+");
    const CalculatorTape& t = calc.engine().tape();
    EXPECT_EQ(t.entry(1), nullptr);
    ASSERT_NE(t.entry(2), nullptr);
    EXPECT_EQ(trimmed(t.entry(6)), "7.0000  +");
    EXPECT_EQ(h.recorded_text(2, 28, 26), "           2.0000  + |   2");  // shown before it went
    EXPECT_EQ(h.recorded_text(7, 28, 26), "           7.0000  + |   7");
    calc.type("^");
    EXPECT_EQ(h.terminal().bells(), 1);
  }
  {
    ConsoleHarness h;
    Calculator calc(0);
    // With no lines at all the tape stays empty, yet the sum is still worked out and the scroll
    // keys do no harm.
    calc.type("1+2=^_");
    EXPECT_EQ(calc.tape(), "");
    EXPECT_EQ(calc.display(), "3.0000");
    EXPECT_EQ(h.recorded_text(1, 28, 26), std::string(21, ' ') + "|    ");
  }
}

}  // namespace
}  // namespace qx

/*
 * Drives the field editor with scripted keys and checks the result code, the caller's text and
 * what is left on the screen. Keys are queued on a ConsoleHarness before the editor is called; the
 * editor then consumes them until one ends the field, and running out of keys surfaces as
 * ProcessExit, which some tests use to look at a half-finished edit. Screen checks read the
 * recorded cells, the terminal's cells or the raw output bytes. Hooks and console state live
 * outside a single call, so a test that depends on a particular one sets it before editing.
 */
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program/dispatcher.h"
#include "services/console_state.h"
#include "services/keys.h"
#include "services/message_line.h"
#include "services/print.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"

namespace qx {
namespace {

using testing::ConsoleHarness;
namespace keys = testing::ansi_keys;

// Appends the key's whole string n times, since a key such as Right may be several bytes long; n
// of 0 gives an empty string.
std::string repeat(const char* key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// The text is a copy, so it stays valid after the buffer inside edit() is gone.
struct Edited {
  int16_t result;
  std::string text;
};

// Edits a field of `length` at (row, 10) holding `initial`, with the typed keys.
Edited edit(ConsoleHarness& h, int16_t row, int16_t flags, int16_t length, const char* initial,
            const std::string& typed) {
  // Room for the longest field, 80 characters and a NUL; `initial` must fit in 95 characters
  // because it is copied unchecked.
  char text[96] = {};
  std::strcpy(text, initial);
  // The keys must be queued first: edit_field does not return until one of them ends the field,
  // and throws if they run out.
  h.type(typed);
  int16_t result = edit_field(row, 10, flags, length, text);
  return Edited{result, text};
}

// Walks the editing keys through one table. Cases that want to see the whole edited text end with
// Down, or switch to insert mode, because Enter in change mode cuts the text at the cursor once it
// has left position 0.
TEST(FieldEditorTest, KeysAndResults) {
  const std::string right3 = repeat(keys::kRight, 3);
  struct Case {
    const char* name;
    int16_t row, flags, length;
    const char* initial;
    std::string typed;
    int16_t want_result;
    const char* want_text;
  } cases[] = {
      {"full field, change mode: the last character is overwritten", 5, 0, 5, "ABCDE",
       repeat(keys::kRight, 4) + "X\r", 0, "ABCDX"},
      {"full field, insert mode: beeps, nothing changes", 5, 0, 5, "ABCDE",
       std::string(keys::kInsert) + "X\r", 0, "ABCDE"},
      {"Enter after ABC in change mode cuts", 5, 0, 5, "ABCDE", right3 + "\r", 0, "ABC"},
      {"Enter after ABC in insert mode keeps", 5, 0, 5, "ABCDE",
       keys::kInsert + right3 + "\r", 0, "ABCDE"},
      {"negative row, Enter at position 0 empties", -5, 0, 5, "ABCDE", "\r", 0, ""},
      {"at sign: only the part before the cursor", 5, 0, 8, "@ABCDE",
       keys::kInsert + right3 + "\r", 0, "@AB"},
      {"semicolon with down", 5, 0, 8, ";ABC", repeat(keys::kRight, 2) + keys::kDown, 0, ";A"},
      {"down on an unchanged field", 5, 0, 5, "ABC", keys::kDown, -45, "ABC"},
      {"Enter on an unchanged field", 5, 0, 5, "ABC", "\r", 0, "ABC"},
      {"down on a changed field", 5, 0, 5, "ABC", std::string("Z") + keys::kDown, 0, "ZBC"},
      {"typing over replaces", 5, 0, 5, "ABCDE", "XY\r", 0, "XY"},
      {"insert in the middle", 5, 0, 6, "ABCD", keys::kRight + std::string(keys::kInsert) +
       "xy" + keys::kDown, 0, "AxyBCD"},
      {"upper-case flag", 5, 64, 5, "", "ab1c\r", 0, "AB1C"},
      {"backspace at the end", 5, 0, 5, "ABC", right3 + keys::kBackspace + keys::kDown, 0, "AB"},
      {"backspace inside", 5, 0, 5, "ABCD", repeat(keys::kRight, 2) + keys::kBackspace +
       keys::kDown, 0, "ACD"},
      {"backspace at position 0 does nothing", 5, 0, 5, "AB", keys::kBackspace + std::string(keys::kDown),
       -45, "AB"},
      {"delete at the cursor", 5, 0, 5, "ABCD", keys::kRight + std::string(keys::kDelete) +
       keys::kDown, 0, "ACD"},
      {"delete at the end does nothing", 5, 0, 5, "AB", repeat(keys::kRight, 2) + keys::kDelete +
       keys::kDown, -45, "AB"},
      {"left stops at 0, right at the text end", 5, 0, 5, "AB", repeat(keys::kLeft, 3) +
       repeat(keys::kRight, 4) + "C\r", 0, "ABC"},
      {"blank to the end keeps blanks in the text", 5, 0, 5, "ABCDE",
       repeat(keys::kRight, 2) + keys::kF7 + keys::kDown, 0, "AB   "},
      {"restore the caller's text", 5, 0, 5, "ABC", std::string("XYZ") + keys::kF8 + keys::kDown,
       -45, "ABC"},
      {"up saves the edited text", 5, 0, 5, "ABC", std::string("Z") + keys::kUp, 45, "ZBC"},
      {"up with a semicolon text saves nothing", 5, 0, 5, "ABC",
       std::string(";") + keys::kUp, 45, "ABC"},
      {"tab at position 0: back without saving", 5, 0, 5, "ABC",
       std::string("Z") + keys::kLeft + "\t", 45, "ABC"},
      {"tab after position 0 is ignored", 5, 0, 5, "ABC", std::string(keys::kRight) + "\t\r", 0,
       "A"},
      {"help ends at once, the text stays", 5, 0, 5, "ABC", std::string("Z") + keys::kF1, -1,
       "ABC"},
      {"look-up outside look-up mode is ignored", 5, 0, 5, "ABC",
       keys::kF6 + std::string("\r"), 0, "ABC"},
      {"keys without a role are ignored", 5, 0, 5, "ABC",
       keys::kPageUp + std::string(keys::kPageDown) + keys::kF9 + "\x01\xe9\x1bx\r", 0, "x"},
      {"home and end", 5, 0, 8, "ABCD",
       keys::kEnd + std::string("X") + keys::kHome + "Y" + keys::kDown, 0, "YBCDX"},
      {"end of a full field: past its last character, as Right goes", 5, 0, 4, "ABCD",
       keys::kEnd + std::string(keys::kBackspace) + keys::kDown, 0, "ABC"},
      {"escape backs out, leaving the text as given", 5, 0, 5, "ABC",
       std::string("Z") + keys::kEscape, kFieldEscape, "ABC"},
      {"negative length starts empty", 5, 0, -5, "ABC", "\r", 0, ""},
      {"negative length, restore brings the text", 5, 0, -5, "ABC",
       keys::kF8 + std::string(keys::kDown), -45, "ABC"},
      {"Ctrl-C and Ctrl-Z without their dialogues", 5, 0, 5, "ABC", "\x03\x1a\r", 0, "ABC"},
  };
  for (const Case& c : cases) {
    // A new harness for each case, so that it starts with its own keys and screen.
    ConsoleHarness h;
    Edited e = edit(h, c.row, c.flags, c.length, c.initial, c.typed);
    EXPECT_EQ(e.result, c.want_result) << c.name;
    EXPECT_EQ(e.text, c.want_text) << c.name;
  }
}

// The three characters fill the field, so in insert mode X has no room and is dropped with one
// bell; in change mode it would have replaced A.
TEST(FieldEditorTest, BeepsWhenAKeyDoesNotFit) {
  ConsoleHarness h;
  Edited e = edit(h, 5, 0, 3, "ABC", std::string(keys::kInsert) + "X\r");
  EXPECT_EQ(h.terminal().bells(), 1);
  EXPECT_EQ(e.text, "ABC");
}

TEST(FieldEditorTest, ExactBytesOfAShortEdit) {
  ConsoleHarness h;
  Edited e = edit(h, 5, 0, 5, "AB", "C\r");
  EXPECT_EQ(e.text, "C");
  // Positions in the escape sequences count from 1: the field at row 5, column 10 is addressed as
  // 06;11, and the indicator at row 21, column 72 as 22;73. The field is written to its full
  // length both times: AB with three fill characters, then C with four blanks.
  EXPECT_EQ(h.output(),
            "\x1b[22;73H\x1b[0m\x1b[1mChg"       // the mode indicator, flags 4
            "\x1b[06;11H\x1b[0m\x1b[4mAB___"     // the field, flags 8, filled
            "\x1b[06;11H"                        // back to its first cell
            "C"                                  // typed: the cursor moves on with it
            "\x1b[06;11H\x1b[0mC    ");          // accepted, shown with the caller's flags
}

TEST(FieldEditorTest, ScreenWhileEditingAndAfterwards) {
  ConsoleHarness h;
  char text[16] = "ABCD";
  // No key here ends the field. Right puts the cursor at 1, x goes in before B, and the five
  // characters of AxBCD leave three fill cells out of eight.
  h.type(std::string(keys::kRight) + keys::kInsert + "x");
  EXPECT_THROW(edit_field(5, 10, 0, 8, text), ProcessExit);  // the terminal goes away
  EXPECT_STREQ(text, "ABCD");                                // nothing half-done
  EXPECT_EQ(h.recorded_text(5, 10, 8), "AxBCD___");
  EXPECT_EQ(h.recorded_flags(5, 10), 8);
  EXPECT_EQ(h.recorded_text(21, 72, 3), "Ins");
  EXPECT_EQ(h.terminal().text(5, 10, 8), "AxBCD___");
  EXPECT_TRUE(h.terminal().style(5, 10).underline);

  // The accepted field must drop the editing attribute: with flags 1 it shows 1 | 8 = 9 while
  // edited and 1 afterwards. Nine cells are compared for a field of eight, so the cell just past
  // its end is checked too.
  ConsoleHarness after;
  Edited e = edit(after, 5, 1, 8, "ABCD", std::string("Q") + keys::kDown);
  EXPECT_EQ(e.text, "QBCD");
  EXPECT_EQ(after.recorded_text(5, 10, 9), "QBCD     ");  // blanks replace the fill
  EXPECT_EQ(after.recorded_flags(5, 10), 1);
  EXPECT_EQ(after.terminal().text(5, 10, 9), "QBCD     ");
  EXPECT_TRUE(after.terminal().style(5, 10).bold);
  EXPECT_FALSE(after.terminal().style(5, 10).underline);
}

TEST(FieldEditorTest, LookUpKeyInLookUpMode) {
  ConsoleHarness h;
  char text[16] = "AB";
  h.type(std::string("XY") + keys::kF6);
  // Column 90 selects look-up mode and puts the field at 90 - 80 = 10, which is where the screen
  // is read below.
  EXPECT_EQ(edit_field(5, 90, 0, 6, text), -6);
  EXPECT_STREQ(text, "XY");  // the edit buffer goes to the text
  EXPECT_EQ(h.recorded_text(5, 10, 6), "XY____");
  EXPECT_EQ(h.recorded_text(21, 17, 10), "----------");  // the label is cleared
  // The label is already gone from the screen by now, so its appearance can be checked only in the
  // bytes sent.
  EXPECT_NE(h.output().find("F6=Look-Up"), std::string::npos);
}

// One call takes one key, so the order of the calls follows the typed string. The Escape byte
// followed by z matches no key: it comes back as plain 27 and z stays queued for the next call,
// while the real Escape key gives -17.
TEST(FieldEditorTest, KeyModeReturnsEachKey) {
  ConsoleHarness h;
  h.type(std::string("q") + keys::kF1 + "\x1bz" + keys::kEscape);
  char unused[1] = {};
  EXPECT_EQ(edit_field(22, 40, 0, 0, unused), 'q');
  EXPECT_EQ(edit_field(22, 40, 0, 0, unused), -1);
  EXPECT_EQ(edit_field(22, 40, 0, 0, unused), 27);  // unmatched: Escape first
  EXPECT_EQ(edit_field(22, 40, 0, 0, unused), 'z');
  EXPECT_EQ(edit_field(22, 40, 0, 0, unused), -17);
  EXPECT_THROW(edit_field(22, 40, 0, 0, unused), ProcessExit);  // the input has ended
}

TEST(FieldEditorTest, OverlongFieldIsRefused) {
  ConsoleHarness h;
  char text[200];
  std::memset(text, 'a', sizeof text - 1);
  text[sizeof text - 1] = '\0';
  // A single Enter for four calls: the three refused ones must leave it unread, or the last call
  // would find no key and throw.
  h.type("\r");
  EXPECT_EQ(edit_field(5, 0, 0, 81, text), kFieldRefused);
  EXPECT_EQ(edit_field(5, 0, 0, -81, text), kFieldRefused);
  EXPECT_EQ(edit_field(5, 0, 0, 5, nullptr), kFieldRefused);
  EXPECT_EQ(h.output(), "");
  EXPECT_EQ(std::strlen(text), sizeof text - 1);
  // Enter at position 0 does not empty the field here, as the row is not negative; the 199
  // characters are cut to the field's 80.
  EXPECT_EQ(edit_field(5, 0, 0, 80, text), 0);  // 80 is the longest field
  EXPECT_EQ(std::strlen(text), 80u);
}

// A long field keeps the whole text of a name longer than its columns; the view
// follows the cursor, and the keys work on the whole text.
TEST(FieldEditorTest, ALongFieldTakesMoreThanItShows) {
  const std::string name = std::string(70, 'A') + ".TXT";  // 74 characters in 10 columns
  {
    ConsoleHarness h;
    char text[kLongFieldLimit + 1] = "";
    h.type(name + "\r");
    EXPECT_EQ(edit_long_field(5, 10, 0, 10, kLongFieldLimit, text), 0);
    EXPECT_EQ(text, name);
    // The eleventh cell lies outside the ten columns and must stay blank although the text is 74
    // characters long.
    EXPECT_EQ(h.terminal().text(5, 10, 11), "AAAAAAAAAA ");  // shown from its start
  }
  {
    // While typing, the view shows the end, and room for the next character after it.
    ConsoleHarness h;
    char text[kLongFieldLimit + 1] = "";
    h.type(name);
    EXPECT_THROW(edit_long_field(5, 10, 0, 10, kLongFieldLimit, text), ProcessExit);
    // The cursor stands at 74, so the view starts at character 65: five A's, the four characters
    // of .TXT and one fill cell for the next character.
    EXPECT_EQ(h.terminal().text(5, 10, 11), "AAAAA.TXT_ ");
  }
  // The expected texts follow from the cursor. 74 Rights and 4 Lefts leave it at 70, just before
  // the dot, where B goes in; Backspace at 40 removes character 39, leaving 69 A's; Blank to End
  // at 30 leaves 30.
  struct Case {
    const char* name;
    std::string initial, typed, want;
  } cases[] = {
      {"Left from the end and a character inserted", name,
       std::string(keys::kInsert) + repeat(keys::kRight, 74) + repeat(keys::kLeft, 4) + "B\r",
       std::string(70, 'A') + "B.TXT"},
      {"Backspace in the middle, beyond the first view", name,
       repeat(keys::kRight, 40) + keys::kBackspace + keys::kDown, std::string(69, 'A') + ".TXT"},
      {"Blank to End cuts the text at the cursor", name,
       repeat(keys::kRight, 30) + keys::kF7 + keys::kDown, std::string(30, 'A')},
      {"typed over in change mode", "ABC", "XY" + std::string(keys::kDown), "XYC"},
  };
  for (const Case& c : cases) {
    ConsoleHarness h;
    char text[kLongFieldLimit + 1] = "";
    std::strcpy(text, c.initial.c_str());
    h.type(c.typed);
    // The result is 0 for the cases ending in Down as well, because each of them has changed the
    // text.
    EXPECT_EQ(edit_long_field(5, 10, 0, 10, kLongFieldLimit, text), 0) << c.name;
    EXPECT_EQ(text, c.want) << c.name;
  }
  {
    // A full field beeps at a further character and keeps what it has.
    ConsoleHarness h;
    char text[kLongFieldLimit + 1] = "";
    // Twelve characters fill the field and the thirteenth is the one that beeps. Enter then finds
    // the cursor at 12, so nothing is cut.
    h.type(std::string(13, 'x') + "\r");
    EXPECT_EQ(edit_long_field(5, 10, 0, 10, 12, text), 0);
    EXPECT_EQ(text, std::string(12, 'x'));
    EXPECT_EQ(h.terminal().bells(), 1);
  }
  char text[8] = "";
  EXPECT_EQ(edit_long_field(5, 10, 0, 0, 5, text), kFieldRefused);
  EXPECT_EQ(edit_long_field(5, 10, 0, 81, 5, text), kFieldRefused);
  // The buffer is far smaller than the length passed, so this call relies on the refusal coming
  // before the text is touched.
  EXPECT_EQ(edit_long_field(5, 10, 0, 10, kLongFieldLimit + 1, text), kFieldRefused);
}

TEST(FieldEditorTest, AcceptClearsTheMessageLine) {
  ConsoleHarness h;
  // Printed with flags 2, so the check for flags 0 below shows that the attribute is cleared along
  // with the characters.
  print_at(23, 0, 2, "a message");
  message_line_flag() = 1;
  edit(h, 5, 0, 5, "AB", "\r");
  EXPECT_EQ(message_line_flag(), 0);
  EXPECT_EQ(h.recorded_row(23), std::string(80, ' '));
  EXPECT_EQ(h.recorded_flags(23, 0), 0);
  EXPECT_EQ(h.terminal().text(23, 0, 9), "         ");
}

// Globals, because the hook is a plain function pointer and a lambda converted to one cannot
// capture locals.
int16_t g_calculator_length = 0;
bool g_active_inside = false;

TEST(FieldEditorTest, CalculatorHandsBackAValue) {
  ConsoleHarness h;
  set_calculator_hook([](char* result, int16_t length) {
    g_calculator_length = length;
    g_active_inside = calculator_active();
    std::strcpy(result, "1,234.5000");
  });
  // The string is split after \x03 because a hex escape takes in every hex digit that follows, and
  // 9 is one. The ten-character value replaces the old text, 9 lands at position 10, and Enter
  // with the cursor at 11 keeps all eleven characters.
  Edited e = edit(h, 5, 0, 12, "ABCDEFGHIJK", std::string("\x03") + "9\r");
  EXPECT_EQ(g_calculator_length, 12);
  EXPECT_TRUE(g_active_inside);
  EXPECT_FALSE(calculator_active());
  EXPECT_EQ(e.text, "1,234.50009");  // the cursor went to the end of the value
  EXPECT_EQ(h.terminal().text(5, 10, 12), "1,234.50009 ");

  ConsoleHarness blank;
  set_calculator_hook([](char* result, int16_t) { std::strcpy(result, "   "); });
  // At position 1 Ctrl-C is ignored, and Enter then cuts after A.
  e = edit(blank, 5, 0, 5, "ABC", std::string(keys::kRight) + "\x03\r");  // not at position 0
  EXPECT_EQ(e.text, "A");
  e = edit(blank, 5, 0, 5, "ABC", "\x03\r");  // a blank value changes nothing
  EXPECT_EQ(e.text, "ABC");
}

TEST(FieldEditorTest, ChainFromInsideTheCalculatorLeavesItFree) {
  // The abort prompt of a field inside the calculator chains to another program: the
  // jump back to the dispatcher passes through the field that started the calculator.
  ConsoleHarness h;
  // Throwing from the hook stands for that jump. The active flag therefore has to be cleared while
  // the exception unwinds, not just after a normal return.
  set_calculator_hook([](char*, int16_t) { throw ReturnToDispatcher{1}; });
  EXPECT_THROW(edit(h, 5, 0, 5, "ABC", "\x03"), ReturnToDispatcher);
  EXPECT_FALSE(calculator_active());  // the next program's fields can start it again
}

// Starts at -1 so that a prompt that was never called differs from both real flags, 0 and 1.
int16_t g_abort_flag = -1;
int g_abort_calls = 0;

TEST(FieldEditorTest, AbortPromptAtTheFirstPosition) {
  ConsoleHarness h;
  set_abort_prompt_hook([](int16_t flag) {
    g_abort_flag = flag;
    ++g_abort_calls;
  });
  // Right moves to position 1, where the first Ctrl-Z is ignored; Left returns to 0, where the
  // second calls the hook. Editing then goes on in the same field: Z overwrites A and Enter cuts
  // the rest.
  Edited e = edit(h, 5, 0, 5, "ABC", std::string(keys::kRight) + "\x1a" + keys::kLeft + "\x1aZ\r");
  EXPECT_EQ(g_abort_calls, 1);  // only the one typed at position 0
  EXPECT_EQ(g_abort_flag, 1);   // full-screen mode
  EXPECT_EQ(e.text, "Z");
}

TEST(FieldEditorTest, IndicatorInAWindow) {
  ConsoleHarness h;
  ConsoleState& c = console_state();
  c.depth = 1;
  // Depth 1 makes windows[1] the current window. The indicator's place comes from its numbers: row
  // 4 + 10 = 14, column 12 + 40 - 7 = 45.
  c.windows[1] = WindowRecord{0, 0, 4, 12, 10, 40, 0, nullptr};
  Edited e = edit(h, 2, 0, 5, "AB", std::string(keys::kInsert) + "\r");
  EXPECT_EQ(e.result, 0);
  // The indicator on the window's last row, its last column - 7: screen row 14, column 45.
  EXPECT_EQ(h.terminal().text(14, 45, 3), "Ins");
}

}  // namespace
}  // namespace qx

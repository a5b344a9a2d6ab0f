// Look-up lists run in their window over real data and index files: the keys of the
// list, its pages, typed narrowing, the chosen line, and what it leaves behind.
#include "console/lookup_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "console/windows.h"
#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/message_line.h"
#include "services/print.h"
#include "tests/support/ansi_station.h"
#include "tests/support/lookup_company.h"
#include "tests/support/lookup_fixture.h"

namespace qx {
namespace {

using testing::LookupCompany;
using testing::LookupRecord;
namespace keys = testing::ansi_keys;

// The keys ascend with the record numbers, and record n stands at index n - 1, which the
// random-key test relies on. HERB is a free record and is not listed, so twelve lines remain:
// APPLE to GRAPE fill the first page of seven, KALE to TARO make a second page of five.
const std::vector<LookupRecord> kProduce = {
    {1, "APPLE", "Red fruit"},   {2, "BEAN", "Green pod"}, {3, "CORN", "Yellow cob"},
    {4, "DATE", "Sweet"},        {5, "EGG", "Not a plant"}, {6, "FIG", "Soft"},
    {7, "GRAPE", "Bunches"},     {8, "HERB", "", true},     {9, "KALE", "Leafy"},
    {10, "LEEK", "Mild onion"},  {11, "SAGE", "Grey leaf"}, {12, "SORREL", "Sour"},
    {13, "TARO", "Root"}};

// The window of a list of width 6 and a description of 20: W = 33, at screen row 5,
// column 24; lines at rows 6 to 12, the selection field at row 15, column 33.
constexpr int kLeft = 24;
constexpr int kFirstLineRow = 6;
constexpr int kSelectionRow = 15;

std::string repeat(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// A text of blanks alone gives an empty string, which shown_keys takes as an unused line.
std::string trimmed(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// Runs a list from typed keys and keeps what came back. A test either ends the list with a key and
// looks at the result, or lets the keys run out and looks at the window still on the terminal.
class LookupListTest : public testing::LookupFixture {
 protected:
  // The -1 values stand for "not set": a run that hangs up keeps -1 as its result.
  struct Run {
    Status result = -1;
    std::string text;
    int32_t chosen = -1;
    bool hung_up = false;  // the keys ran out with the list still open
  };

  Run run(LookupCompany& c, const std::string& typed, const char* initial = "") {
    // Must hold the field width and a NUL; the widest field in these tests has 20 characters.
    char text[81] = {};
    std::strcpy(text, initial);
    h_.type(typed);
    Run r;
    // When the typed keys are used up with the list still waiting, ProcessExit comes out of the
    // run. The window has not been closed then, so the terminal still shows the list.
    try {
      r.result = run_look_up_list(c.value_item(), text);
    } catch (const ProcessExit&) {
      r.hung_up = true;
    }
    r.text = text;
    r.chosen = chosen_record_number();
    return r;
  }

  // The key column of the window's lines as the terminal shows them.
  std::string shown_keys() {
    testing::TerminalModel t = h_.terminal();
    std::string out;
    // Seven rows, one for each line of a page. Blank rows are skipped, so a page with three lines
    // gives three keys and no gaps.
    for (int row = kFirstLineRow; row < kFirstLineRow + 7; ++row) {
      std::string key = trimmed(t.text(row, kLeft + 2, 6));
      if (key.empty()) continue;
      if (!out.empty()) out += " ";
      out += key;
    }
    return out;
  }
};

// The lock on CORN and the free record HERB both drop out, so the first page takes in KALE to
// reach seven lines.
TEST_F(LookupListTest, TheWindowListsTheRecordsThatAnotherStationHasNotLocked) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  auto holder = hold(company, 3);  // CORN
  Run r = run(company, "");
  ASSERT_TRUE(r.hung_up);
  EXPECT_EQ(shown_keys(), "APPLE BEAN DATE EGG FIG GRAPE KALE");
  testing::TerminalModel t = h_.terminal();
  // Columns for width 6, description 20 and W 33: the key starts at window column 2, the vertical
  // line stands at 6 + 2 = 8 and the description at 33 - 20 - 1 = 12. The blanks between 8 and 12
  // belong to the list line.
  EXPECT_EQ(t.text(kFirstLineRow, kLeft, 34), "| APPLE |   Red fruit            |");
  EXPECT_EQ(t.text(kFirstLineRow + 1, kLeft, 34), "| BEAN  |   Green pod            |");
  EXPECT_EQ(t.text(13, kLeft, 34), "|--------------------------------|");
  EXPECT_EQ(t.text(14, kLeft, 34), "| Up/Dn  <RTN>=Select <ESC>=Quit |");
  EXPECT_EQ(t.text(kSelectionRow, kLeft, 34), "| Select:APPLE                   |");
  // Both highlighted parts of the current line are checked, the key at column 2 and the
  // description at column 12; the line below shows that the colour stays on one line.
  EXPECT_EQ(t.style(kFirstLineRow, kLeft + 2).foreground, 6);       // the current line
  EXPECT_EQ(t.style(kFirstLineRow, kLeft + 12).foreground, 6);
  EXPECT_EQ(t.style(kFirstLineRow + 1, kLeft + 2).foreground, -1);  // the others
  holder->finish();
}

// Starting on APPLE, seven downs pass the page's end and reach KALE, and twelve go through the
// whole list back to APPLE. The paging keys set the line as well: page down goes to the first line
// of the next page whatever line was current, page up to the last line of the page before.
TEST_F(LookupListTest, UpDownAndThePagesWrapAtBothEnds) {
  struct Case {
    const char* what;
    std::string typed;
    const char* text;
    int32_t chosen;
  } cases[] = {
      {"Enter on the first line", "\r", "APPLE ", 1},
      {"down to the second page", repeat(keys::kDown, 7) + "\r", "KALE  ", 9},
      {"down on the last line of the last page", repeat(keys::kDown, 12) + "\r", "APPLE ", 1},
      {"up on line 1 of the first page", std::string(keys::kUp) + "\r", "TARO  ", 13},
      {"and up again", repeat(keys::kUp, 2) + "\r", "SORREL", 12},
      {"up on line 1 of the second page", repeat(keys::kDown, 7) + keys::kUp + "\r", "GRAPE ", 7},
      {"line feed chooses too", std::string(keys::kDown) + "\n", "BEAN  ", 2},
      {"page down: the next page", std::string(keys::kPageDown) + "\r", "KALE  ", 9},
      {"page down from the third line", repeat(keys::kDown, 2) + keys::kPageDown + "\r", "KALE  ",
       9},
      {"page down and up: the first page, its last line current",
       std::string(keys::kPageDown) + keys::kPageUp + "\r", "GRAPE ", 7},
      {"page up on the first page", std::string(keys::kPageUp) + "\r", "TARO  ", 13},
  };
  for (const Case& c : cases) {
    LookupCompany company(dir_.path(), kProduce);
    ASSERT_EQ(company.open(), kOk);
    Run r = run(company, c.typed, "");
    EXPECT_EQ(r.result, kOk) << c.what;
    // The text handed back is padded to the field width, so APPLE comes with one blank and SORREL
    // with none.
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.chosen, c.chosen) << c.what;
    // Resets the fixture before the next case builds its files in the same directory. The
    // framework calls TearDown once more after the body, so it has to stand being repeated.
    TearDown();
  }
}

// SAGE is the first key above the bare letter S. The page ends with TARO and does not go on with
// APPLE, although moving past the end wraps; the selection field keeps showing what was typed.
TEST_F(LookupListTest, TypingSShowsThePageFromTheFirstKeyAboveS) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  Run r = run(company, "S");
  ASSERT_TRUE(r.hung_up);
  EXPECT_EQ(shown_keys(), "SAGE SORREL TARO");
  EXPECT_EQ(h_.terminal().text(kSelectionRow, kLeft + 9, 6), "S     ");
}

// With both letters taken back, the selection field shows the key of the current line again, but
// the list stays where the typing had moved it and does not return to APPLE.
TEST_F(LookupListTest, BackspaceTakesTheTypedTextBackToTheCurrentLine) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  Run r = run(company, std::string("SO") + keys::kBackspace + keys::kBackspace);
  ASSERT_TRUE(r.hung_up);
  EXPECT_EQ(h_.terminal().text(kSelectionRow, kLeft + 9, 6), "SAGE  ");
  EXPECT_EQ(shown_keys(), "SAGE SORREL TARO");
}

// Keys compare by character code. SOX lies above SORREL because X is above R, so TARO is the first
// key after it; taking back the X leaves SO, and SORREL is first again. Text with no key above it
// falls back to the first key, APPLE.
TEST_F(LookupListTest, TypedTextChoosesTheFirstKeyAboveIt) {
  struct Case {
    std::string typed;
    const char* text;
    int32_t chosen;
  } cases[] = {
      {"SO\r", "SORREL", 12},
      {"SOX\r", "TARO  ", 13},
      {std::string("SOX") + keys::kBackspace + "\r", "SORREL", 12},
      {"Z\r", "APPLE ", 1},  // nothing above Z: from the first key
      {"lee\r", "APPLE ", 1},  // lower case sorts above every upper-case key
  };
  for (const Case& c : cases) {
    LookupCompany company(dir_.path(), kProduce);
    ASSERT_EQ(company.open(), kOk);
    Run r = run(company, c.typed);
    EXPECT_EQ(r.result, kOk) << c.typed;
    EXPECT_EQ(r.text, c.text) << c.typed;
    EXPECT_EQ(r.chosen, c.chosen) << c.typed;
    TearDown();
  }
}

TEST_F(LookupListTest, RecordModeListsByRecordNumber) {
  std::vector<LookupRecord> records;
  for (int32_t n : {2, 5, 6, 9, 12, 13, 15, 17, 18, 20}) {
    // The keys K2, K5 and so on differ from the numbers, so a result such as "12    " can only
    // have come from the record number.
    records.push_back({n, "K" + std::to_string(n), "record " + std::to_string(n)});
  }
  // A typed number that is not in use moves on to the next one that is: 10 leads to 12. The
  // caller's own number is treated otherwise: 7 is free, and the list then starts at 2, not at 9.
  struct Case {
    const char* what;
    const char* initial;
    std::string typed;
    const char* text;
    int32_t chosen;
  } cases[] = {
      {"typing 12", "", "12\r", "12    ", 12},
      {"letters cannot be typed", "", "1x2\r", "12    ", 12},
      {"typing 10: the first in use from 10 on", "", "10\r", "12    ", 12},
      {"the caller's 5, in use", "5", "\r", "5     ", 5},
      {"the caller's 7, free: from the start", "7", "\r", "2     ", 2},
      {"up on line 1 of the first page", "", std::string(keys::kUp) + "\r", "20    ", 20},
  };
  for (const Case& c : cases) {
    LookupCompany company(dir_.path(), records, 20);
    ASSERT_EQ(company.open(), kOk);
    company.use_record_mode();
    Run r = run(company, c.typed, c.initial);
    EXPECT_EQ(r.result, kOk) << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.chosen, c.chosen) << c.what;
    TearDown();
  }
  LookupCompany company(dir_.path(), records, 20);
  ASSERT_EQ(company.open(), kOk);
  company.use_record_mode();
  Run r = run(company, "12");
  ASSERT_TRUE(r.hung_up);
  // From 12 on only six records are in use, so the seventh line stays blank.
  EXPECT_EQ(shown_keys(), "12 13 15 17 18 20");
}

// The stored keys carry leading blanks up to the width of 6. The caller's "42" must be moved to
// the right to meet "    42", and the blanks must come off again before the text is handed back.
TEST_F(LookupListTest, RightJustifiedKeysAreLookedUpAndHandedBackWithoutTheirBlanks) {
  LookupCompany company(dir_.path(), {{1, "     7", "seven"}, {2, "    42", "forty-two"},
                               {3, "   100", "hundred"}, {4, "  1234", "many"}});
  ASSERT_EQ(company.open(), kOk);
  company.set_right_justified(true);
  Run r = run(company, "\r", "42");
  EXPECT_EQ(r.result, kOk);
  EXPECT_EQ(r.text, "42");
  EXPECT_EQ(r.chosen, 2);
}

TEST_F(LookupListTest, AFieldWiderThanTheKeyGetsTheKeyText) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  // The width now exceeds the six text bytes of the key. The expected text still has six
  // characters, so neither the record number's bytes nor padding up to 20 may appear in it.
  company.set_width(20);  // keys of 10 bytes, the last 4 the record number
  Run r = run(company, std::string(keys::kDown) + "\r");
  EXPECT_EQ(r.result, kOk);
  EXPECT_EQ(r.text, "BEAN  ");
  EXPECT_EQ(r.chosen, 2);
}

TEST_F(LookupListTest, EscapeAndTabLeaveTextAndRecordBufferAsTheyWere) {
  for (const char* leave : {keys::kEscape, keys::kTab}) {
    LookupCompany company(dir_.path(), kProduce);
    ASSERT_EQ(company.open(), kOk);
    FieldDescriptor* d = find_field(2, 0, company.data_handle());
    // Puts text into the record buffer that belongs to no record in the file. Drawing the list
    // reads records into this buffer, so the comparison below fails unless the list puts the old
    // contents back.
    std::memcpy(d->data, "PEAR  Green and sweet ", 22);
    std::string before = company.record_buffer();
    // Row 8 from column 30 lies inside the list's window, so this text is covered while the list
    // is open and has to reappear when it closes.
    print_at(8, 30, 0, "under the list");
    // Moves and types before leaving, so that the list has read several records and changed its
    // selection by the time it is given up.
    Run r = run(company, repeat(keys::kDown, 3) + "S" + leave, "BEAN");
    EXPECT_EQ(r.result, kLookupNone);
    EXPECT_EQ(r.text, "BEAN");
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(company.record_buffer(), before);
    EXPECT_EQ(console_state().depth, 0);
    EXPECT_EQ(h_.terminal().text(8, 30, 14), "under the list");
    TearDown();
  }
}

// Any keys: the list ends with a line chosen (the text is that line's key) or without
// (the text as it was), and leaves the record buffer and the window stack as it found
// them.
TEST_F(LookupListTest, AnyKeysLeaveTheCallerAsItWasUnlessALineIsChosen) {
  // Tab and line feed are kept out because either would end the list early; the end is left to the
  // single key added after the sequence.
  const std::vector<std::string> alphabet = {
      keys::kUp,     keys::kDown, keys::kLeft, keys::kRight,  keys::kBackspace,
      keys::kDelete, keys::kF2,   keys::kF7,   keys::kPageUp, keys::kPageDown,
      "S",           "O",         "t",         "7",           " ",
      "~",           "\x01",      "\x7e"};
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  std::string before = company.record_buffer();
  // A fixed seed gives the same sequences in each run, so a failure can be repeated; the typed
  // keys are printed with it.
  std::mt19937 random(20261222);
  for (int sequence = 0; sequence < 60; ++sequence) {
    std::string typed;
    int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) typed += alphabet[random() % alphabet.size()];
    bool choose = random() % 2 == 0;
    typed += choose ? "\r" : keys::kEscape;
    // The same keys run by key and then by record number, on one company that stays open, so
    // anything left behind by one run would show in the next.
    for (bool mode : {true, false}) {
      if (mode) {
        // Undoes use_record_mode from the round before: key field 1 and the index file number must
        // both be set, as a 0 in either one lists by record number.
        put_be16(company.lookup_record()->bytes + 8, 1);
        company.lookup_record()->bytes[18] = testing::kLookupIndexFile;
      } else {
        company.use_record_mode();
      }
      Run r = run(company, typed, "BEAN");
      ASSERT_FALSE(r.hung_up) << typed;
      ASSERT_EQ(console_state().depth, 0) << typed;
      ASSERT_EQ(company.record_buffer(), before) << typed;
      if (!choose) {
        EXPECT_EQ(r.result, kLookupNone) << typed;
        EXPECT_EQ(r.text, "BEAN") << typed;
        EXPECT_EQ(r.chosen, 0) << typed;
        continue;
      }
      ASSERT_EQ(r.result, kOk) << typed;
      ASSERT_GE(r.chosen, 1) << typed;
      ASSERT_LE(r.chosen, 13) << typed;
      const LookupRecord& rec = kProduce[static_cast<size_t>(r.chosen - 1)];
      // The expected text is cut or padded to six characters: for record 6 it is "FIG   " by key
      // and "6     " by number.
      std::string want = mode ? (rec.key + "      ").substr(0, 6)
                              : (std::to_string(r.chosen) + "      ").substr(0, 6);
      EXPECT_EQ(r.text, want) << typed;
      // HERB, record 8, is within the range checked above but is free, so it must not be chosen.
      EXPECT_FALSE(rec.free) << typed;
    }
  }
}

// Two ways to an empty list: records that exist but are locked by another station, here by key,
// and records that are all free, here by number. Each ends as a list left without a choice, with a
// notice.
TEST_F(LookupListTest, NoDataToDisplayWhenEveryRecordIsFreeOrLocked) {
  {
    LookupCompany company(dir_.path(), kProduce);
    ASSERT_EQ(company.open(), kOk);
    auto holder = hold(company, -13);
    Run r = run(company, "x", "BEAN");
    EXPECT_EQ(r.result, kLookupNone);
    EXPECT_EQ(r.text, "BEAN");
    EXPECT_NE(h_.output().find("No Data To Display"), std::string::npos);
    holder->finish();
    TearDown();
  }
  std::vector<LookupRecord> all_free = kProduce;
  for (LookupRecord& rec : all_free) rec.free = true;
  LookupCompany company(dir_.path(), all_free);
  ASSERT_EQ(company.open(), kOk);
  company.use_record_mode();
  h_.clear_output();
  Run r = run(company, "x");
  EXPECT_EQ(r.result, kLookupNone);
  EXPECT_NE(h_.output().find("No Data To Display"), std::string::npos);
  EXPECT_EQ(console_state().depth, 0);
}

// Each case changes one byte of the look-up record: byte 1 is the item type, so no item of type 6
// is found; byte 17 is the data file number; byte 11 is the low byte of the display field number.
TEST_F(LookupListTest, ALookUpRecordThatNamesNothingOpenShowsItsMessage) {
  struct Case {
    const char* what;
    int byte;
    uint8_t value;
    int message;
  } cases[] = {
      {"no look-up record", 1, kItemText, 36},
      {"a data file that is not open", 17, 9, 12},
      {"a display field that does not exist", 11, 9, 35},
  };
  for (const Case& c : cases) {
    LookupCompany company(dir_.path(), kProduce);
    ASSERT_EQ(company.open(), kOk);
    company.lookup_record()->bytes[c.byte] = c.value;
    h_.clear_output();
    message_line_flag() = 0;
    // No keys are typed: the checks fail before the list would read one, so the run returns and
    // does not hang up.
    Run r = run(company, "", "BEAN");
    EXPECT_EQ(r.result, kLookupNone) << c.what;
    EXPECT_EQ(r.text, "BEAN") << c.what;
    EXPECT_TRUE(shown(kLookupLocation, c.message)) << c.what;
    TearDown();
  }
}

TEST_F(LookupListTest, NoWindowLeftMeansNoList) {
  LookupCompany company(dir_.path(), kProduce);
  ASSERT_EQ(company.open(), kOk);
  std::string before = company.record_buffer();
  // Fills the window stack to its limit, so the list's own open_window call has to fail.
  for (int i = 0; i < kMaxOpenWindows; ++i) ASSERT_EQ(open_window(1, 1, 3, 10, 16), 0);
  Run r = run(company, "", "BEAN");
  EXPECT_EQ(r.result, kLookupNone);
  EXPECT_TRUE(shown(kLookupLocation, 84));
  EXPECT_EQ(company.record_buffer(), before);
  // The depth is still the maximum: the failed list has closed none of the windows that were open
  // before it.
  EXPECT_EQ(console_state().depth, kMaxOpenWindows);
}

}  // namespace
}  // namespace qx

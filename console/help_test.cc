// Help texts from the help files, the help window and help-writing mode.
#include "console/help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "console/message_window.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::ConsoleHarness;
namespace keys = testing::ansi_keys;

// One record of a test help file. Byte 3 of the key has no member here because help_file leaves it
// 0; `lines` counts only in a record with `first` set.
struct HelpLine {
  uint8_t program;
  uint8_t section;
  char kind;
  int16_t number;
  bool first;
  uint8_t lines;
  const char* text;
};

// A help file of the given records (in order, from record 1); `last` is the header's
// last record (the record count unless a test says otherwise).
std::string help_file(const std::vector<HelpLine>& records, int last = -1) {
  // The header takes a whole 70-byte slot, so record n starts at n * 70, and a file of four
  // records has 350 bytes.
  std::string bytes(kHelpRecordSize * (records.size() + 1), '\0');
  auto* b = reinterpret_cast<uint8_t*>(bytes.data());
  // This is the number that help() hands to the search as its upper end, so a `last` above the
  // record count sends the search past the end of the file.
  put_be32(b + 12, static_cast<uint32_t>(last < 0 ? static_cast<int>(records.size()) : last));
  for (size_t i = 0; i < records.size(); ++i) {
    const HelpLine& h = records[i];
    uint8_t* r = b + kHelpRecordSize * (i + 1);
    r[0] = h.program;
    r[1] = h.section;
    r[2] = static_cast<uint8_t>(h.kind);
    put_be16(r + 4, static_cast<uint16_t>(h.number));
    r[6] = h.first ? 1 : 0;
    r[7] = h.lines;
    // Copies at most 61 of the 62 text bytes; the last one keeps its zero from the string's
    // construction and ends the text.
    std::strncpy(reinterpret_cast<char*>(r + 8), h.text, 61);
  }
  return bytes;
}

// Gives each test its own directory with a message file, the library's help file and the help file
// of module QXPY.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.fault_platform().set_env("AFILES", dir_.path().c_str());
    // Removes a value from the outer environment that would turn each help() call into the key
    // window.
    h_.fault_platform().set_env("AHELP", nullptr);
    reset_message_cache_for_testing();
    // The module code QXPY is what help() puts before HELP.DAT, so it has to agree with the file
    // written below.
    set_program_context("Check Register", "QXPY", "02.01", 18);
    testing::write_file(dir_.file("UTMESSAG.DAT"), testing::numbered_message_file());
    // Records must be given in ascending key order, as the search relies on it: 'R' comes before
    // 'X'.
    testing::write_file(dir_.file("UTILHELP.DAT"),
                        help_file({{0, 0, 'R', 0, true, 1, "Manual reference help"},
                                   {0, 0, 'X', 0, true, 1, "Standard keys help"}}));
    testing::write_file(dir_.file("QXPYHELP.DAT"),
                        help_file({{0, 0, 'O', 0, true, 1, "Module menu help"},
                                   {0, 18, 'X', 0, true, 3, "Register menu, line 1"},
                                   {0, 18, 'X', 0, false, 0, "line 2"},
                                   {0, 18, 'X', 0, false, 0, "line 3"}}));
  }
  testing::TempDir dir_;
  ConsoleHarness h_;
};

// Kind O with zeros elsewhere goes to the module's file, while kind X with the same zeros goes to
// UTILHELP.DAT. The Enter typed before each call ends the window that the call opens.
TEST_F(HelpTest, LibraryEntriesComeFromUtilhelpAndProgramEntriesFromTheModule) {
  struct Case {
    uint8_t program, section;
    char kind;
    const char* shown;
  } cases[] = {{0, 0, 'X', "Standard keys help"},
               {0, 0, 'O', "Module menu help"},
               {0, 18, 'X', "Register menu, line 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    h_.clear_output();
    h_.type("\r");
    EXPECT_EQ(help(c.program, c.section, static_cast<uint8_t>(c.kind), 0), 0);
    EXPECT_NE(h_.output().find(c.shown), std::string::npos);
  }
  // The key is all zeros but for the kind Q, so UTILHELP.DAT is searched, which holds only R and
  // X.
  EXPECT_EQ(help(0, 0, 'Q', 0), -1);  // no such entry: nothing shown
  EXPECT_EQ(console_state().depth, 0);
}

// The entry starts at record 2 and counts three lines, so its lines are records 2, 3 and 4.
TEST_F(HelpTest, EntryLinesFollowTheFirstRecordAndMissingOnesStayBlank) {
  h_.type("\r");
  ASSERT_EQ(help(0, 18, 'X', 0), 0);
  std::string out = h_.output();
  EXPECT_NE(out.find("line 2"), std::string::npos);
  EXPECT_NE(out.find("line 3"), std::string::npos);
  // The third line's record is cut off the file: the line stays blank.
  std::string file = testing::read_file(dir_.file("QXPYHELP.DAT"));
  // Takes record 4 away but leaves the count of 3 in record 2. The read of the third line fails,
  // and help() still returns 0.
  testing::write_file(dir_.file("QXPYHELP.DAT"), file.substr(0, file.size() - kHelpRecordSize));
  h_.clear_output();
  h_.type("\r");
  ASSERT_EQ(help(0, 18, 'X', 0), 0);
  out = h_.output();
  EXPECT_NE(out.find("line 2"), std::string::npos);
  EXPECT_EQ(out.find("line 3"), std::string::npos);
}

// The location tells the steps apart: a failed open is shown at 0, a failed header read or search
// at 149. The return value is the message number shown.
TEST_F(HelpTest, BrokenHelpFilesShowTheirStatus) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: the file is missing
    int location, number;
  } cases[] = {
      {"missing", "", 0, 1},
      {"truncated header", std::string(10, '\0'), 149, 5},
      // The header names 40 records of a file of 2: the search reads past the end.
      {"count beyond the end", help_file({{0, 0, 'O', 0, true, 1, "x"}}, 40), 149, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp wrote a good file, which has to go or the missing-file case would find it.
    std::remove(dir_.file("QXPYHELP.DAT").c_str());
    if (!c.bytes.empty()) testing::write_file(dir_.file("QXPYHELP.DAT"), c.bytes);
    message_line_flag() = 0;
    h_.clear_output();
    EXPECT_EQ(help(0, 18, 'X', 0), c.number);
    EXPECT_TRUE(testing::message_shown(h_.output(), c.location, c.number)) << h_.output();
  }
}

// Two rows of kWindowLineSize bytes stand back to back, the same layout that show_entry builds for
// its window.
TEST_F(HelpTest, StandardKeysHelpInsideAWindowOffersNoHelpOfItsOwn) {
  std::vector<char> lines(2 * kWindowLineSize, '\0');
  std::strcpy(lines.data(), "first");
  std::strcpy(lines.data() + kWindowLineSize, "second");
  // F1 in the window shows the standard keys; F1 there ends that window; Enter ends the
  // first one.
  h_.type(std::string(keys::kF1) + keys::kF1 + "\r");
  EXPECT_EQ(message_window(2, 16, lines.data()), 0);
  std::string out = h_.output();
  size_t label = out.find("F1=Standard Keys");
  ASSERT_NE(label, std::string::npos);
  // Looks behind the first label: a second one could only come from the inner window, which
  // show_entry opens with a line count of -1.
  EXPECT_EQ(out.find("F1=Standard Keys", label + 1), std::string::npos);
  EXPECT_NE(out.find("Standard keys help"), std::string::npos);
  EXPECT_EQ(console_state().depth, 0);
}

TEST_F(HelpTest, HelpWritingModeShowsTheKeyAndWaitsForEscape) {
  h_.fault_platform().set_env("AHELP", "1");
  h_.fault_platform().reset_counts();
  // Neither the x nor Enter closes the key window, as its loop runs until the field is left with
  // Escape.
  h_.type(std::string("x\r") + keys::kEscape);
  EXPECT_EQ(help(0, 18, 'X', 7), 0);
  // The counts were reset after SetUp, so 0 shows that help() turns to the key window before it
  // opens any file.
  EXPECT_EQ(h_.fault_platform().count(Call::kOpen), 0);
  std::string out = h_.output();
  for (const char* line : {"Help for application:QXPY:", "         Program:0:",
                           "         Section:18:", "   Data or Value:X:", "     Data Number:7:",
                           "<ESC>=Quit"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(console_state().depth, 0);
}

}  // namespace
}  // namespace qx

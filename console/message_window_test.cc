// Message windows, the message line and the window stack on an ANSI station.
#include "console/message_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "console/confirm.h"
#include "console/windows.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::ConsoleHarness;
namespace keys = testing::ansi_keys;

struct Message {
  int number;
  char type;
  char style;
  int lines;
  const char* text;
  int next;
};

std::string message_file(const std::vector<Message>& messages, int last) {
  std::string bytes(static_cast<size_t>(68 * (last + 1)), '\0');
  auto* b = reinterpret_cast<uint8_t*>(bytes.data());
  put_be32(b + 12, static_cast<uint32_t>(last));
  for (const Message& m : messages) {
    uint8_t* r = b + 68 * m.number;
    r[0] = static_cast<uint8_t>(m.type);
    r[1] = static_cast<uint8_t>(m.style);
    r[2] = static_cast<uint8_t>(m.lines);
    std::strncpy(reinterpret_cast<char*>(r + 3), m.text, 60);
    put_be32(r + 64, static_cast<uint32_t>(m.next));
  }
  return bytes;
}

// n lines of 61 bytes: "line 01" to "line nn".
std::vector<char> numbered_lines(int n) {
  std::vector<char> lines(static_cast<size_t>(n) * kWindowLineSize, '\0');
  for (int i = 0; i < n; ++i) {
    std::snprintf(lines.data() + i * kWindowLineSize, kWindowLineSize, "line %02d", i + 1);
  }
  return lines;
}

// The first line of every page shown, in order: the "line nn" texts printed at the
// window's first text row (screen row 2, column 10: the cursor address ESC[03;11H).
std::vector<int> page_starts(const std::string& output) {
  const std::string first_row = "\x1b[03;11H";
  std::vector<int> starts;
  for (size_t at = output.find(first_row); at != std::string::npos;
       at = output.find(first_row, at + 1)) {
    size_t text = output.find("line ", at);
    if (text != std::string::npos && text < at + first_row.size() + 16) {
      starts.push_back(std::stoi(output.substr(text + 5, 2)));
    }
  }
  return starts;
}

// The screen as it was before the fatal exit of a test's end of input wrote its line.
testing::TerminalModel screen_before_exit(const ConsoleHarness& h) {
  std::string out = h.output();
  out = out.substr(0, out.find("\r\n  SIGNAL"));
  testing::TerminalModel t;
  t.play(out);
  return t;
}

class MessageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.fault_platform().set_env("AFILES", dir_.path().c_str());
    reset_message_cache_for_testing();
    set_program_context("Check Register", "QXPY", "02.01", 18);
  }
  testing::TempDir dir_;
  ConsoleHarness h_;
};

TEST_F(MessageWindowTest, WindowMessageShowsItsLinesTheSeparatorAndTheNumberLine) {
  // Message 40 has three lines in records 40, 41, 42; message 50 claims four lines in a
  // chain that loops (50 -> 51 -> 50), which must end after its four lines.
  testing::write_file(dir_.file("UTMESSAG.DAT"),
                      message_file({{40, 'E', 'W', 3, "Cannot open %s", 41},
                                    {41, 'E', ' ', 0, "second line", 42},
                                    {42, 'E', ' ', 0, "third line", 0},
                                    {50, 'E', 'W', 4, "loop A", 51},
                                    {51, 'E', ' ', 0, "loop B", 50}},
                                   60));
  h_.type("x");  // typed before the message: discarded, so the window waits
  EXPECT_THROW(show_message(7, 40, "QXPY0105.DAT"), ProcessExit);
  testing::TerminalModel t = screen_before_exit(h_);
  // Five text rows: 10 - (5 + 1) / 2 = 7 is the top frame row, the window is 62 wide.
  EXPECT_EQ(t.text(7, 9, 62), "+" + std::string(60, '-') + "+");
  EXPECT_EQ(t.text(8, 9, 62), "|" + std::string("Cannot open QXPY0105.DAT") + std::string(36, ' ') + "|");
  EXPECT_EQ(t.text(9, 10, 11), "second line");
  EXPECT_EQ(t.text(10, 10, 10), "third line");
  EXPECT_EQ(t.text(11, 10, 60), std::string(60, '-'));
  EXPECT_EQ(t.text(12, 10, 60),
            "Message Number:  7/ 40E:   Program:QXPY18:    Version:02.01:");
  EXPECT_EQ(t.text(13, 43, 26), "Touch any key to continue:");
  EXPECT_EQ(t.text(14, 9, 22), "+----F1=Standard Keys-");
  EXPECT_GE(t.bells(), 1);

  message_line_flag() = 0;
  h_.clear_output();
  EXPECT_THROW(show_message(7, 50, ""), ProcessExit);
  t = screen_before_exit(h_);
  // Six text rows: the top frame on row 10 - 7 / 2 = 7.
  EXPECT_EQ(t.text(8, 10, 6), "loop A");
  EXPECT_EQ(t.text(9, 10, 6), "loop B");
  EXPECT_EQ(t.text(10, 10, 6), "loop A");
  EXPECT_EQ(t.text(11, 10, 6), "loop B");
  EXPECT_EQ(t.text(12, 10, 5), "-----");
}

TEST_F(MessageWindowTest, WindowFormFallsBackToTheMessageLine) {
  testing::write_file(dir_.file("UTMESSAG.DAT"),
                      message_file({{40, 'E', 'W', 1, "Cannot open %s", 0}}, 60));
  // Nine windows open: there is no window for the message.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(open_window(0, 0, 3, 10, 0), 0);
  show_message(7, 40, "");
  EXPECT_EQ(h_.terminal().text(23, 0, 36), "QXPY18:02.01:7/40E-Cannot open %s   ");
  EXPECT_EQ(console_state().depth, 9);
  while (close_window() == 0) {
  }
  // No room in the heap for the window's lines.
  message_line_flag() = 0;
  heap_reset();
  ASSERT_NE(heap_allocate(64488), nullptr);
  print_at(23, 0, 0, "%*r", 80, ' ');
  show_message(8, 40, "");
  EXPECT_EQ(h_.terminal().text(23, 0, 20), "QXPY18:02.01:8/40E-C");
}

TEST_F(MessageWindowTest, CachedMessageHasOnlyItsTypeAndText) {
  // Message 62 of the file asks for the window form; the cache keeps only its type and
  // text, so with no window open it is shown on the message line and does not wait.
  testing::write_file(dir_.file("UTMESSAG.DAT"),
                      message_file({{62, 'E', 'W', 3, "Invalid entry", 63}}, 70));
  load_message_cache();
  std::remove(dir_.file("UTMESSAG.DAT").c_str());
  EXPECT_NO_THROW(show_message(76, 62, ""));
  testing::TerminalModel t = h_.terminal();
  EXPECT_EQ(t.text(23, 0, 33), "QXPY18:02.01:76/62E-Invalid entry");
  EXPECT_EQ(console_state().depth, 0);
}

TEST_F(MessageWindowTest, FortyLinesPageInStepsOfEighteen) {
  std::vector<char> lines = numbered_lines(40);
  // Down three times (the third finds no page after 37 to 40), up three times (the third
  // finds the first page shown and waits), then any key.
  h_.type(std::string(keys::kDown) + keys::kDown + keys::kDown + keys::kUp + keys::kUp +
          keys::kUp + "x");
  EXPECT_EQ(message_window(40, 16, lines.data()), 0);
  EXPECT_EQ(page_starts(h_.output()), (std::vector<int>{1, 19, 37, 19, 1}));
  std::string out = h_.output();
  EXPECT_NE(out.find("Up/Dn Arrows to see more."), std::string::npos);
  EXPECT_EQ(console_state().depth, 0);
  // Closed: the whole screen shows again what it had (nothing), row 1 to 21 blank.
  testing::TerminalModel t = h_.terminal();
  for (int r = 1; r <= 21; ++r) EXPECT_EQ(t.row(r), std::string(80, ' ')) << r;
}

TEST_F(MessageWindowTest, MessageLineFlagSuppressesTheNextMessage) {
  testing::write_file(dir_.file("UTMESSAG.DAT"), testing::numbered_message_file());
  show_message(58, 31, "");
  testing::TerminalModel t = h_.terminal();
  EXPECT_EQ(t.row(23).substr(0, 25), "QXPY18:02.01:58/31E-messa");
  EXPECT_EQ(message_line_flag(), 1);
  h_.clear_output();
  EXPECT_EQ(show_message(58, 32, ""), 32);
  EXPECT_EQ(h_.output(), "");
}

TEST_F(MessageWindowTest, TenthWindowIsRefused) {
  for (int i = 0; i < 9; ++i) ASSERT_EQ(open_window(static_cast<int16_t>(i), 0, 5, 20, 0), 0);
  WindowRecord before[kWindowCount];
  std::memcpy(before, console_state().windows, sizeof before);
  EXPECT_EQ(open_window(0, 0, 5, 20, 0), -1);
  EXPECT_EQ(console_state().depth, 9);
  EXPECT_EQ(std::memcmp(before, console_state().windows, sizeof before), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(close_window(), 0);
  EXPECT_EQ(close_window(), -1);
}

TEST_F(MessageWindowTest, ClosingRepaintsFromTheWindowBelowAndTheWholeScreen) {
  print_at(5, 0, 0, "%s", std::string(80, 'S').c_str());
  print_at(6, 0, 0, "%s", std::string(80, 'S').c_str());
  ASSERT_EQ(open_window(4, 10, 3, 20, 0), 0);  // rows 4 to 7, columns 10 to 30
  print_at(1, 1, 0, "%s", std::string(19, 'A').c_str());
  print_at(2, 1, 0, "%s", std::string(19, 'A').c_str());
  ASSERT_EQ(open_window(5, 20, 3, 20, 2), 0);  // rows 5 to 8, columns 20 to 40
  print_at(1, 1, 2, "%s", std::string(19, 'B').c_str());
  EXPECT_EQ(h_.terminal().text(6, 20, 21), "|" + std::string(19, 'B') + "|");
  ASSERT_EQ(close_window(), 0);
  testing::TerminalModel t = h_.terminal();
  // Columns 20 to 30 come from the first window (its text and right frame), 31 to 40
  // from the whole screen; row 8 lies below the first window.
  EXPECT_EQ(t.text(5, 20, 21), std::string(10, 'A') + "|" + std::string(10, 'S'));
  EXPECT_EQ(t.text(6, 20, 21), std::string(10, 'A') + "|" + std::string(10, 'S'));
  EXPECT_EQ(t.text(7, 20, 21), std::string(10, '-') + "+" + std::string(10, ' '));
  EXPECT_EQ(t.text(8, 20, 21), std::string(21, ' '));
  EXPECT_FALSE(t.style(5, 35).reverse);  // the cells' own attributes, not the window's
  EXPECT_EQ(console_state().depth, 1);
}

TEST_F(MessageWindowTest, AcknowledgeOffersHelpAndTheAbortPrompt) {
  // No message file: the shown line and the manual reference on line 22. F1 shows help
  // entry 82; Ctrl-Z the abort prompt, and after "A" help entry 82 again; then any key.
  std::string help(70 * 2, '\0');
  help[15] = 1;  // the last record
  std::memcpy(&help[70], "\0\0R\0\0\0\1\1Manual reference help", 29);
  testing::write_file(dir_.file("UTILHELP.DAT"), help);
  h_.type(std::string(keys::kF1) + "\r" + "\x1a" + "a" + "\r" + "x");
  show_message(12, 31, "");
  std::string out = h_.output();
  EXPECT_TRUE(testing::message_shown(out, 12, 31));
  EXPECT_NE(out.find(kReferToManual), std::string::npos);
  EXPECT_NE(out.find("Abort exit, Quit, Product menu, Module menu:_"), std::string::npos);
  size_t first = out.find("Manual reference help");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find("Manual reference help", first + 1), std::string::npos);
  testing::TerminalModel t = h_.terminal();
  EXPECT_EQ(t.row(22), std::string(80, ' '));
  EXPECT_EQ(t.row(23), std::string(80, ' '));
  EXPECT_EQ(message_line_flag(), 0);
}

TEST_F(MessageWindowTest, ConfirmAsksAgainUntilYesOrNo) {
  testing::write_file(dir_.file("UTMESSAG.DAT"), testing::numbered_message_file());
  h_.type("x\r");
  h_.type("y\r");
  EXPECT_EQ(confirm(), 1);
  EXPECT_TRUE(testing::message_shown(h_.output(), 44, 62));
  h_.type("N\r");
  EXPECT_EQ(confirm(), 0);
  EXPECT_EQ(h_.terminal().text(22, 60, 20), std::string(20, ' '));
}

}  // namespace
}  // namespace qx

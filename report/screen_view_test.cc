#include "report/screen_view.h"

#include <gtest/gtest.h>

#include <string>

#include "data/print_layout.h"
#include "services/console_state.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"

namespace qx {
namespace {

using testing::ConsoleHarness;
namespace keys = testing::ansi_keys;

// A line of `width` columns: each column's last digit, every tenth column a letter
// that tells which ten it starts ("a123456789b1...").
std::string ruler(int width) {
  std::string line;
  for (int c = 0; c < width; ++c) line += static_cast<char>(c % 10 ? '0' + c % 10 : 'a' + c / 10);
  return line;
}

class ScreenViewTest : public ::testing::Test {
 protected:
  // A report of `report_width` on a terminal of `columns`, the screen in line mode as
  // a report on it has it; one line shown.
  void start(int report_width, int columns) {
    console_state().full_screen = 0;
    console_state().recording = 0;
    h_.fault_platform().set_console_columns(columns);
    print_page().report_width = static_cast<uint8_t>(report_width);
    start_screen_view();
    h_.clear_output();
    show_screen_line(line_.c_str(), static_cast<int>(line_.size()));
  }
  ConsoleHarness h_;
  std::string line_ = ruler(132);
};

TEST_F(ScreenViewTest, LinesAreCutAtTheTerminalsWidth) {
  start(132, 80);
  EXPECT_EQ(h_.output(), line_.substr(0, 80) + "\r\n");
  EXPECT_EQ(screen_view_width(), 80);
  h_.clear_output();
  start(132, 140);  // wide enough: whole
  EXPECT_EQ(h_.output(), line_ + "\r\n");
  h_.fault_platform().set_console_columns(0);  // not known: 80
  start_screen_view();
  EXPECT_EQ(screen_view_width(), 80);
}

// Right and Left move by half the width, within the report's: 0, 40, 52 (its right
// edge at the terminal's), then a beep; back 12, 0, a beep. Each move shows the kept
// line again from the new column, and the prompt.
TEST_F(ScreenViewTest, LeftAndRightShiftTheViewByHalfAScreen) {
  start(132, 80);
  h_.type(std::string(keys::kRight) + keys::kRight + keys::kRight + keys::kLeft + keys::kLeft +
          keys::kLeft + "\r");
  int offsets_seen = 0;
  pause_screen_view("Go on:");
  EXPECT_EQ(screen_view_offset(), 0);
  const std::string out = h_.output();
  for (int offset : {40, 52, 12}) {
    std::string shown = line_.substr(static_cast<size_t>(offset), 80) + "\r\nGo on:";
    if (out.find(shown) != std::string::npos) ++offsets_seen;
  }
  EXPECT_EQ(offsets_seen, 3) << out;
  EXPECT_EQ(h_.terminal().bells(), 2);
  // The page is forgotten at the end of the pause: a shift now shows no line.
  h_.clear_output();
  h_.type(std::string(keys::kRight) + "\r");
  pause_screen_view("Go on:");
  EXPECT_EQ(screen_view_offset(), 40);
  EXPECT_EQ(h_.output().find("123456789"), std::string::npos) << h_.output();
}

TEST_F(ScreenViewTest, AReportThatFitsDoesNotShift) {
  start(80, 80);
  h_.type(std::string(keys::kRight) + "x");
  pause_screen_view("Go on:");
  EXPECT_EQ(screen_view_offset(), 0);
  EXPECT_EQ(h_.terminal().bells(), 1);
}

}  // namespace
}  // namespace qx

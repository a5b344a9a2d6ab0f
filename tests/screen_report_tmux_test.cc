// The check register on the screen as a clerk reads it on the sample company, in a
// real terminal (tmux): on an 80-column terminal its 132-column lines are cut at the
// terminal's width instead of wrapping, and Left and Right shift the view by half a
// screen; a terminal as wide as the report shows the lines whole.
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

constexpr const char* kPause = "Please Enter RTN To Continue:";

// The register of every check, to the screen: the menu, layout 1, the options as they
// are, S.
std::unique_ptr<TmuxSession> register_on_the_screen(const SampleInstallation& company,
                                                    int columns) {
  auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"}, {}, columns);
  EXPECT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  type_entry(*s, "P");
  EXPECT_TRUE(s->wait_for_text("01  Check Register")) << s->screen_text();
  for (int field = 0; field < 8; ++field) type_entry(*s, "");
  EXPECT_TRUE(s->wait_for_text("Select- Screen,Printer")) << s->screen_text();
  type_entry(*s, "S");
  EXPECT_TRUE(s->wait_for_text(kPause)) << s->screen_text();
  return s;
}

// The first salary line on the screen (its rate, 2288.460, shows wherever the view
// is), and the row below it.
std::pair<std::string, std::string> salary_line(TmuxSession& s) {
  std::vector<std::string> rows = s.screen();
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    if (rows[r].find("2288.460") != std::string::npos) return {rows[r], rows[r + 1]};
  }
  return {};
}

// The key, and the view it leads to: the screen is read once it has changed (unless
// the key is to change nothing) and has settled.
void shift(TmuxSession& s, const char* key, bool changes = true) {
  const std::vector<std::string> before = s.screen();
  s.send_keys({key});
  for (int i = 0; changes && i < 250 && s.screen() == before; ++i) usleep(20000);
  s.wait_for_settle(150);
}

TEST(ScreenReportTerminalTest, LinesAreCutAtTheWidthAndTheViewShiftsByHalfAScreen) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = register_on_the_screen(company, 80);
  // Cut at column 80: the pay line ends inside the rate, and nothing of it wraps.
  auto [line, below] = salary_line(*s);
  ASSERT_EQ(line.size(), 80u) << s->screen_text();
  EXPECT_NE(line.find("05  Salary"), std::string::npos) << line;
  EXPECT_EQ(line.substr(62), "    2288.460     2") << line;
  EXPECT_EQ(below.find("288.46"), std::string::npos) << s->screen_text();

  // Right: 40 columns on, the amount whole; again: the report's right edge (column
  // 132) at the terminal's; a third time changes nothing.
  shift(*s, "Right");
  std::tie(line, below) = salary_line(*s);
  EXPECT_NE(line.find("80.0000    2288.460     2288.46"), std::string::npos) << s->screen_text();
  EXPECT_EQ(line.find("Salary"), std::string::npos) << line;
  EXPECT_NE(s->screen_text().find(kPause), std::string::npos) << s->screen_text();
  shift(*s, "Right");
  const std::vector<std::string> at_the_edge = s->screen();
  std::tie(line, below) = salary_line(*s);
  EXPECT_NE(line.find("2288.460     2288.46"), std::string::npos) << s->screen_text();
  shift(*s, "Right", false);
  EXPECT_EQ(s->screen(), at_the_edge);
  // Left twice: back at the first column.
  shift(*s, "Left");
  shift(*s, "Left");
  std::tie(line, below) = salary_line(*s);
  EXPECT_EQ(line.substr(62), "    2288.460     2") << s->screen_text();

  // The view stays where it is for the next page: the pay lines' captions lie left of
  // it, their hours in it.
  shift(*s, "Right");
  shift(*s, "Enter");
  EXPECT_EQ(s->screen_text().find("Pay type"), std::string::npos) << s->screen_text();
  EXPECT_NE(s->screen_text().find("Hours 2      Hours"), std::string::npos) << s->screen_text();
}

TEST(ScreenReportTerminalTest, AWideTerminalShowsTheLinesWhole) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = register_on_the_screen(company, 140);
  auto [line, below] = salary_line(*s);
  ASSERT_FALSE(line.empty()) << s->screen_text();
  EXPECT_NE(line.find("Salary             80.0000"), std::string::npos) << line;
  EXPECT_NE(line.find("80.0000    2288.460     2288.46"), std::string::npos) << line;
  EXPECT_NE(s->screen_text().find("Ibrahim,James"), std::string::npos);
  shift(*s, "Right", false);  // nothing to shift to
  std::tie(line, below) = salary_line(*s);
  EXPECT_NE(line.find("Salary             80.0000"), std::string::npos) << line;
}

}  // namespace
}  // namespace qx

// The calculator in a real terminal (tmux, 80 x 25): Ctrl-C in a field opens it, the
// keys work it, S hands the value to the field and the screen under it comes back.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

TEST(CalculatorTerminalTest, PercentOfTheAccumulatorIntoAField) {
  TmuxSession s({QX_CALCULATOR_DEMO});
  ASSERT_TRUE(s.started()) << "tmux did not start";
  ASSERT_TRUE(s.wait_for_text("Amount:")) << s.screen_text();
  s.send_keys({"C-c"});
  ASSERT_TRUE(s.wait_for_text("Calculator-02.09")) << s.screen_text();
  s.send_text("200+10%");
  s.wait_for_text_in_row(6, "10.0000  % |   2");
  s.wait_for_settle();
  // The window starts at row 4, column 12: the display at its row 3, the tape at 28.
  EXPECT_EQ(s.row(7).substr(19, 17), "          20.0000") << s.screen_text();
  EXPECT_EQ(s.row(5).substr(40, 26), "         200.0000  + |   1") << s.screen_text();
  EXPECT_EQ(s.row(6).substr(40, 26), "          10.0000  % |   2") << s.screen_text();
  s.send_text("=");
  s.wait_for_text_in_row(8, "220.0000    |   4");
  s.wait_for_settle();
  EXPECT_EQ(s.row(7).substr(19, 17), "         220.0000") << s.screen_text();
  EXPECT_EQ(s.row(8).substr(40, 26), "         220.0000    |   4") << s.screen_text();

  s.send_text("S");
  ASSERT_TRUE(s.wait_for_text_gone("Calculator-")) << s.screen_text();
  s.wait_for_settle();
  EXPECT_EQ(s.row(2).substr(2, 16), "Amount: 220.0000") << s.screen_text();
  EXPECT_EQ(s.row(7).substr(14, 24), "under the window, row 7 ") << s.screen_text();
  EXPECT_EQ(s.row(4).find("Calculator-"), std::string::npos);
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Result")) << s.screen_text();
  EXPECT_EQ(s.row(20).substr(2, 20), "Result 0: [220.0000]");
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_for_exit(), 0);
}

}  // namespace
}  // namespace qx

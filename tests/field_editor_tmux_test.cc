// The field editor in a real terminal (tmux, 80 x 25): keys typed as a person types
// them, the screen read back as a person sees it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::TmuxSession;

TEST(FieldEditorTerminalTest, EditsAFieldAndReadsALoneEscape) {
  TmuxSession s({QX_FIELD_EDITOR_DEMO, "ABCDE"});
  ASSERT_TRUE(s.started()) << "tmux did not start";
  ASSERT_TRUE(s.wait_for_text("Name:")) << s.screen_text();
  s.wait_for_settle(100);
  EXPECT_EQ(s.row(3).substr(0, 30), "  Name: ABCDE_______________  ");
  EXPECT_EQ(s.cursor(), std::make_pair(3, 8));

  s.send_keys({"Right", "Right", "IC", "x", "y", "BSpace"});
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Result")) << s.screen_text();
  EXPECT_EQ(s.row(3).substr(0, 30), "  Name: ABxCDE                ");
  EXPECT_EQ(s.row(5).substr(0, 22), "  Result 0: [ABxCDE]  ");
  EXPECT_EQ(s.row(21).substr(72, 3), "Ins");

  s.send_keys({"Escape"});  // nothing follows it: after the escape time it is the key
  ASSERT_TRUE(s.wait_for_text("Any key ends.")) << s.screen_text();
  EXPECT_EQ(s.row(8).substr(0, 10), "  Key -17 ") << s.screen_text();
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_for_exit(), 0);
}

}  // namespace
}  // namespace qx

// A look-up list in a real terminal (tmux, 80 x 25): the look-up key in a form field
// opens the list over the data file's index, a record that another station holds
// locked is not listed, Page Down and Page Up page it, up on the first line shows the
// last page, Enter puts the chosen key into the field and the screen under the list
// comes back.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::ChildProcess;
using testing::TempDir;
using testing::TmuxSession;

TEST(LookupTerminalTest, ChoosingFromTheListFillsTheField) {
  TempDir dir;
  TmuxSession::Options options;
  options.env = {"AUSER=" + dir.path(), "AFILES=" + dir.path()};
  TmuxSession s({QX_LOOKUP_DEMO, dir.path()}, options);
  ASSERT_TRUE(s.started()) << "tmux did not start";
  ASSERT_TRUE(s.wait_for_text("Item:")) << s.screen_text();
  ASSERT_TRUE(s.wait_for_text("F6=Look-Up")) << s.screen_text();
  ChildProcess holder(QX_LOCK_HOLDER, {dir.file("QXPY0105.DAT"), "0", "3", "40"});  // CORN
  ASSERT_TRUE(holder.wait_for_line("ready"));

  s.send_keys({"F6"});
  ASSERT_TRUE(s.wait_for_text("Select:")) << s.screen_text();
  s.wait_for_settle();
  // The window: top row 5, columns 24 to 57; lines on rows 6 to 12.
  EXPECT_EQ(s.row(6).substr(24, 34), "| APPLE |   Red fruit            |") << s.screen_text();
  EXPECT_EQ(s.row(7).substr(24, 34), "| BEAN  |   Green pod            |");
  EXPECT_EQ(s.row(8).substr(24, 34), "| DATE  |   Sweet                |");
  EXPECT_EQ(s.row(14).substr(24, 34), "| Up/Dn  <RTN>=Select <ESC>=Quit |");
  EXPECT_EQ(s.row(15).substr(24, 34), "| Select:APPLE                   |");

  // Page Down and Page Up, as the kit's stations define them: the next page, and the
  // page before with its last line current. Escape leaves the list as it found it.
  s.send_keys({"NPage"});
  ASSERT_TRUE(s.wait_for_text("Select:LEEK")) << s.screen_text();
  EXPECT_EQ(s.row(6).substr(24, 10), "| LEEK  | ") << s.screen_text();
  s.send_keys({"PPage"});
  ASSERT_TRUE(s.wait_for_text("Select:KALE")) << s.screen_text();
  EXPECT_EQ(s.row(6).substr(24, 10), "| APPLE | ") << s.screen_text();
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_for_text_gone("Select:")) << s.screen_text();
  s.send_keys({"F6"});
  ASSERT_TRUE(s.wait_for_text("Select:APPLE")) << s.screen_text();
  s.wait_for_settle();

  s.send_keys({"Up"});  // line 1 of the first page: the last page, its last line current
  s.wait_for_settle();
  EXPECT_EQ(s.row(6).substr(24, 10), "| FIG   | ") << s.screen_text();
  EXPECT_EQ(s.row(12).substr(24, 34), "| TARO  |   Root                 |");
  EXPECT_EQ(s.row(15).substr(24, 34), "| Select:TARO                    |");

  s.send_keys({"Enter"});
  s.wait_for_settle();
  EXPECT_EQ(s.row(8).substr(20, 21), "under the list, row 8") << s.screen_text();
  EXPECT_EQ(s.row(5).substr(12, 14), "Item:   TARO  ") << s.screen_text();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Result")) << s.screen_text();
  EXPECT_EQ(s.row(19).substr(2, 28), "Result 0: [TARO  ] record 13");
  s.send_keys({"q"});
  EXPECT_EQ(s.wait_for_exit(), 0);
  holder.finish();
}

}  // namespace
}  // namespace qx

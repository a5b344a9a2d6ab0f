#include "report/print_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "program/dispatcher.h"
#include "report/print_device.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "tests/support/report_fixture.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

using testing::Report;
using testing::set_header;
using testing::text_item;

class PrintKeysTest : public testing::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    load_layout({{1, "Keys", 20, 66, 0, {set_header(1, 'N', 1), text_item(1, 1, 1, "line")}}}, 1);
  }
  // Prints n lines of set 1 (of set -1: without the key check).
  static void print_lines(int n, int16_t set = 1) {
    for (int i = 0; i < n; ++i) print_set(set, 0, 'N');
  }
  static size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(PrintKeysTest, TwoLockKeysLetTheReportRunToItsEnd) {
  print_to_file("KEYS.PRN");
  console().type("!!S");
  print_lines(3);
  EXPECT_EQ(print_state().key_check_on, 0);
  EXPECT_EQ(console().output().find("Select-"), std::string::npos);
  finish_report();
  EXPECT_EQ(count(read("KEYS.PRN"), "line"), 3u);
}

TEST_F(PrintKeysTest, OneLockKeyThenAnotherKeyDoesNot) {
  print_to_file("KEYS.PRN");
  // "!" and "x" undo the lock; "S" stops; "q" is no answer; "C" goes on.
  console().type("!xSqC");
  print_lines(3);
  EXPECT_EQ(print_state().key_check_on, 1);
  EXPECT_EQ(print_state().lock_key_count, 0);
  const std::string& out = console().output();
  EXPECT_EQ(count(out, "Select- Continue,Abort Print,Module Menu:_"), 2u);
  EXPECT_NE(out.find("Invalid Entry - Try Again."), std::string::npos);
  // The stop closed the print file, Continue opened it again at its end.
  EXPECT_NE(print_file_handle(), kNoPrintFile);
  finish_report();
  EXPECT_EQ(count(read("KEYS.PRN"), "line"), 3u);
}

TEST_F(PrintKeysTest, AbortAndModuleMenuChain) {
  struct Case {
    const char* keys;
    const char* next;
  } cases[] = {{"sa", "QXPY1802.OVR"}, {"SM", "QXPY0002.OVR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    load_layout({{1, "Keys", 20, 66, 0, {set_header(1, 'N', 1), text_item(1, 1, 1, "line")}}}, 1);
    print_to_file("KEYS.PRN");
    console().type(c.keys);
    bool chained = false;
    try {
      print_lines(2);
    } catch (const ReturnToDispatcher&) {
      chained = true;
    }
    EXPECT_TRUE(chained);
    EXPECT_STREQ(next_program_name(), c.next);
    EXPECT_EQ(print_destination(), 0);
    EXPECT_EQ(print_state().repetition_index, 0);
    EXPECT_EQ(count(read("KEYS.PRN"), "line"), 1u);  // written before the stop, and kept
  }
}

TEST_F(PrintKeysTest, ScreenPausesEveryTwentyLines) {
  print_destination() = kToScreen;
  start_print();
  const std::string prompt = "Please Enter RTN To Continue:";
  // Each pause drops the keys typed ahead, so its key is typed just before it. The
  // sets are printed without the key check, which would take the keys first.
  print_lines(20, -1);
  EXPECT_EQ(count(console().output(), prompt), 0u);
  console().type("\r");
  print_lines(20, -1);  // line 21 waits first
  EXPECT_EQ(count(console().output(), prompt), 1u);
  console().type("\r");
  print_lines(5, -1);  // and line 41
  EXPECT_EQ(count(console().output(), prompt), 2u);
  const std::string out = console().output();
  EXPECT_EQ(count(out.substr(0, out.find(prompt)), "line"), 20u);

  console().type("\r");
  end_page();  // a pause of its own, and the count starts again
  EXPECT_EQ(print_state().line_on_page, 0);
  print_lines(20, -1);
  EXPECT_EQ(count(console().output(), prompt), 3u);
  console().type("\r");
  finish_report();  // the end-of-report pause, and the screen back to direct writing
  EXPECT_EQ(count(console().output(), prompt), 4u);
  EXPECT_FALSE(print_state().screen_suspended);
}

}  // namespace
}  // namespace qx

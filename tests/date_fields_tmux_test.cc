// Dates as a clerk types them into the check register's options on the sample company,
// in a real terminal (tmux): what is no date is refused with message 62, the empty
// "from" date may stay empty, the "to" date may not, digits alone complete in this
// century, and the captions and the help tell the two forms of a date.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/sample_installation.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::SampleInstallation;
using testing::TmuxSession;
using testing::type_entry;

constexpr int kFirstDateRow = 5;
constexpr int kLastDateRow = 6;
constexpr const char* kRefused = "62E-Invalid entry - please try again";

// Types `text` and Enter into the date field on `row`; true when it was refused: the
// message shown and the cursor still on the field.
bool refused(TmuxSession& s, int row, const std::string& text) {
  type_entry(s, text);
  bool said = s.wait_for_text_in_row(23, kRefused);
  return said && s.cursor().first == row;
}

TEST(DateFieldsTerminalTest, WhatIsNoDateIsRefusedAndTheCenturyIsTold) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"});
  ASSERT_TRUE(s->wait_for_text("Select- Quit,Print:")) << s->screen_text();
  type_entry(*s, "P");
  ASSERT_TRUE(s->wait_for_text("01  Check Register")) << s->screen_text();
  type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_cursor_row(kFirstDateRow)) << s->screen_text();
  EXPECT_NE(s->row(kFirstDateRow).find("Checks dated (MM.DD.YY) from . . 00/00/00"),
            std::string::npos)
      << s->screen_text();

  for (const char* typed : {"13/45/26", "02/30/26", "ABC", "02.29.26"}) {
    EXPECT_TRUE(refused(*s, kFirstDateRow, typed)) << typed << "\n" << s->screen_text();
  }
  // The empty date is the first date's default: left as it is, it is taken.
  type_entry(*s, "");
  ASSERT_TRUE(s->wait_for_cursor_row(kLastDateRow)) << s->screen_text();
  EXPECT_TRUE(s->wait_for_text_gone(kRefused)) << s->screen_text();

  // The last date may not be left empty; digits alone are this century, slashes the
  // 1900s.
  s->send_keys({"F7"});
  EXPECT_TRUE(refused(*s, kLastDateRow, "")) << s->screen_text();
  type_entry(*s, "112726");
  EXPECT_TRUE(s->wait_for_text_in_row(kLastDateRow, ". . 11.27.26")) << s->screen_text();
  ASSERT_TRUE(s->wait_for_cursor_row(kLastDateRow + 1)) << s->screen_text();
  s->send_keys({"Up"});
  ASSERT_TRUE(s->wait_for_cursor_row(kLastDateRow)) << s->screen_text();
  type_entry(*s, "11/27/26");
  EXPECT_TRUE(s->wait_for_text_in_row(kLastDateRow, ". . 11/27/26")) << s->screen_text();
  ASSERT_TRUE(s->wait_for_cursor_row(kLastDateRow + 1)) << s->screen_text();

  // Back on the last date, its help tells the rule with an example.
  s->send_keys({"Up"});
  ASSERT_TRUE(s->wait_for_cursor_row(kLastDateRow)) << s->screen_text();
  s->send_keys({"F1"});
  ASSERT_TRUE(s->wait_for_text("Last check date")) << s->screen_text();
  for (const char* line : {"11.27.26 is November 27, 2026", "11/27/26 is 1926",
                           "Digits alone, as 112726, are"}) {
    EXPECT_TRUE(s->wait_for_text(line)) << line << "\n" << s->screen_text();
  }
}

}  // namespace
}  // namespace qx

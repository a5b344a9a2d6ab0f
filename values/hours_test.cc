/*
 * Checks the conversions between decimal hours and hours.minutes, the two additions and the three
 * text forms against worked values. The text cases all pass through one helper that takes the
 * formatting function as an argument, so the same hours can be compared across the forms. The
 * tests share no state.
 */
#include "values/hours.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

TEST(HoursTest, Conversions) {
  EXPECT_EQ(to_decimal_hours(7.30), 7.5);
  EXPECT_EQ(to_hours_minutes(7.5), 7.30);
  EXPECT_EQ(to_decimal_hours_rounded(7.20), 7.3333);
  EXPECT_NEAR(to_decimal_hours(7.20), 7.3333333, 1e-6);
  EXPECT_EQ(to_hours_minutes(-7.5), -7.30);
  // 7.45 becomes 7.75 decimal hours and 0.30 becomes 0.5; their sum 8.25 turns back into 8.15.
  EXPECT_EQ(add_hours(7.45, 0.30, true), 8.15);
  EXPECT_EQ(add_hours_rounded(7.45, 0.30, true), 8.15);
  EXPECT_EQ(add_hours(0.20, 0.20, true), 0.40);
  EXPECT_EQ(add_hours(7.45, 0.30, false), 7.75);
  // The sum 0.00005 lies half way between two 4-decimal values and goes away from zero, to 0.0001.
  EXPECT_EQ(add_hours(0.00001, 0.00004, false), 0.0001);
}

using Form = int (*)(char*, size_t, double, bool, bool, int);

std::string hours_text(Form form, double h, bool minutes, bool clock, int width) {
  char out[64];
  form(out, sizeof out, h, minutes, clock, width);
  return out;
}

// The fraction .999 times 60 is 59.94 minutes, which rounds to 60 and shows whether a form
// carries. In the report and check clock texts a width of 8 leaves 4 places for the hours.
TEST(HoursTest, ThreeFormattingForms) {
  struct Case {
    std::string got, want;
  } cases[] = {
      // 7.999 decimal hours with the clock: only the register form carries 60 minutes.
      {hours_text(format_register_hours, 7.999, false, true, 8), "08:00"},
      {hours_text(format_check_hours, 7.999, false, true, 8), "   7:60 "},
      {hours_text(format_report_hours, 7.999, false, true, 8), "   7:60"},
      {hours_text(format_register_hours, 7.30, true, true, 8), "07:30"},
      {hours_text(format_register_hours, -7.5, false, true, 8), "-7:-30"},
      {hours_text(format_check_hours, -7.5, false, true, 8), "   7:30-"},
      {hours_text(format_report_hours, -7.30, true, true, 8), "   7:30"},
      {hours_text(format_register_hours, 7.30, true, false, 8), "  7.5000"},
      {hours_text(format_register_hours, 7.5, false, false, 8), "  7.5000"},
      {hours_text(format_check_hours, 7.20, true, false, 9), "  7.3333 "},
      {hours_text(format_check_hours, -7.5, false, false, 9), "  7.5000-"},
      {hours_text(format_report_hours, -7.5, false, false, 9), "  7.5000-"},
      // Report form rounds decimal hours to whole minutes: 7.51 is 7 h 31 min.
      {hours_text(format_report_hours, 7.51, false, false, 9), "  7.5167 "},
      {hours_text(format_check_hours, 7.51, false, false, 9), "  7.5100 "},
      {hours_text(format_register_hours, 40000.5, false, true, 8), "40000:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace qx

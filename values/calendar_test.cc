/*
 * Checks the conversion between date texts and day numbers in both directions. A slash puts the
 * year in the 1900s and a dot in the 2000s, and one day count runs on across both centuries.
 */
#include "values/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

// The slash century has 100 * 365 + 25 leap days = 36525, as 1900 counts as leap; 2000 does not,
// so the dot century adds 36524 and ends at 73049.
TEST(CalendarTest, DayNumbersOfDateTexts) {
  struct Case {
    const char* text;
    int32_t day;
  } cases[] = {
      {"01/01/00", 1},     {"02/28/00", 59},    {"02/29/00", 60},    {"03/01/00", 61},
      {"12/31/00", 366},   {"01/01/01", 367},   {"12/31/99", 36525}, {"01.01.00", 36526},
      {"02.28.00", 36584}, {"03.01.00", 36585}, {"01.01.01", 36891}, {"02.29.04", 38045},
      {"03.01.04", 38046}, {"12.31.99", 73049}, {"00/00/00", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_date(c.text), c.day) << c.text;
    if (c.day > 0) {
      EXPECT_EQ(std::string(format_date(c.day)), c.text) << c.day;
    }
  }
}

TEST(CalendarTest, InvalidTextsGiveNeighbouringDays) {
  EXPECT_EQ(parse_date("02.29.00"), parse_date("03.01.00"));  // 2000 has no February 29
  EXPECT_EQ(parse_date("02/30/95"), parse_date("03/02/95"));
  EXPECT_EQ(parse_date("13/01/95"), parse_date("12/31/95") + 1);
  EXPECT_EQ(parse_date("12"), parse_date("12/00/00"));  // a short text reads as zeros
  EXPECT_EQ(parse_date(""), 0);
  EXPECT_GT(parse_date("99/99/99999999999"), 0);  // long digit runs do not overflow
}

TEST(CalendarTest, FormattingClampsAndEmpties) {
  EXPECT_STREQ(format_date(73050), "12.31.99");
  EXPECT_STREQ(format_date(2000000000), "12.31.99");
  EXPECT_STREQ(format_date(0), "00/00/00");
  EXPECT_STREQ(format_date(-5), "00/00/00");
  EXPECT_EQ(parse_date(kLastDateText), kLastDay);
}

// ASSERT stops at the first day that fails, where EXPECT could report thousands of them.
TEST(CalendarTest, EveryDayRoundTrips) {
  char text[kDateTextSize];
  for (int32_t day = 1; day <= kLastDay; ++day) {
    format_date_text(day, text);
    ASSERT_EQ(parse_date(text), day) << text;
  }
}

}  // namespace
}  // namespace qx

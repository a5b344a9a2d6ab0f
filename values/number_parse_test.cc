/*
 * Runs parse_number over texts with signs, spaces, exponents and trailing letters, then over the
 * integer types inside and beyond their limits. Both the status and the stored value are checked,
 * since a refused text must leave the destination alone.
 */
#include "values/number_parse.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qx {
namespace {

TEST(NumberParseTest, Texts) {
  struct Case {
    const char* text;
    Status status;
    double want;
  } cases[] = {
      {"12.5", 0, 12.5},    {"  12.5  ", 0, 12.5}, {"-12.5", 0, -12.5}, {"12.5-", 0, -12.5},
      {"-12.5-", 0, -12.5}, {"+3", 0, 3},          {".25", 0, 0.25},    {"", 0, 0},
      {"   ", 0, 0},        {"12abc", 0, 12},      {"1e3", 0, 1000},    {"1e", 0, 1},
      {"abc", 21, 0},       {" x1", 21, 0},        {"$5", 21, 0},       {"-inf", 0, 0},
      {"0x10", 0, 0},  // decimal only: the 0 before the x
      {"- 5", 0, -5},  // the conversion skips the spaces after the sign, as atof does
      {"-  2.5-", 0, -2.5},
  };
  for (const Case& c : cases) {
    // The -99 set beforehand must survive a refused text. "-inf" is accepted and gives -0.0, which
    // compares equal to 0.
    double x = -99;
    EXPECT_EQ(parse_number(c.text, 'D', &x), c.status) << c.text;
    EXPECT_EQ(x, c.status == 0 ? c.want : -99) << c.text;
  }
}

TEST(NumberParseTest, IntegerTypesTruncateAndStayInRange) {
  int16_t i = 0;
  int32_t l = 0;
  EXPECT_EQ(parse_number("12.9", 'I', &i), 0);
  EXPECT_EQ(i, 12);
  // Truncation toward zero gives -12, where rounding down would give -13.
  EXPECT_EQ(parse_number("12.9-", 'I', &i), 0);
  EXPECT_EQ(i, -12);
  // A value beyond the range stops at the limit instead of wrapping.
  EXPECT_EQ(parse_number("40000", 'I', &i), 0);
  EXPECT_EQ(i, 32767);
  EXPECT_EQ(parse_number("-1e30", 'L', &l), 0);
  EXPECT_EQ(l, INT32_MIN);
  EXPECT_EQ(parse_number("123456789", 'L', &l), 0);
  EXPECT_EQ(l, 123456789);
  double f = 0;
  EXPECT_EQ(parse_number("1.5", 'F', &f), 0);
  EXPECT_EQ(f, 1.5);
  i = 5;
  EXPECT_EQ(parse_number("1", 'T', &i), kNotANumber);
  EXPECT_EQ(i, 5);
}

}  // namespace
}  // namespace qx

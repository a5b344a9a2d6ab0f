/*
 * Compares the output of format_value_text with exact strings, blanks included, so a shifted
 * column fails just as a wrong digit does. value_item builds an item by writing its type, width,
 * format and option bytes, and text_of formats it into a large buffer and returns a string for
 * EXPECT_EQ. The tests go from the negative styles of reals through rounding and zero options to
 * the other data types. The last one calls the formatter directly, because it needs a buffer small
 * enough to cut the text.
 */
#include "values/value_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qx {
namespace {

// A value item of the given data type, width, format flags and options.
LayoutItem value_item(char type, int width, uint8_t flags = 2, char print_option = 'D',
                      char screen_option = 'D', char mode = 'N') {
  LayoutItem item{};
  item.bytes[kItemTypeByte] = kItemValue;
  item.bytes[kItemSourceByte] = 'V';
  item.bytes[kItemDataTypeByte] = static_cast<uint8_t>(type);
  item.bytes[kItemWidthByte] = static_cast<uint8_t>(width);
  // The low digit gives a real's decimal places, so the default 2 prints 2.35; adding 0x80 removes
  // the sign column at the right.
  item.bytes[kItemFormatByte] = flags;
  item.bytes[kItemRoundingByte] = static_cast<uint8_t>(mode);
  item.bytes[kItemPrintOptionByte] = static_cast<uint8_t>(print_option);
  item.bytes[kItemScreenOptionByte] = static_cast<uint8_t>(screen_option);
  return item;
}

std::string text_of(const LayoutItem& item, const void* value, int16_t a, bool real_day = true) {
  char out[256];
  // Leaves no stray zero byte behind: the returned string ends where format_value_text itself put
  // its terminator.
  std::memset(out, '?', sizeof out);
  format_value_text(item, value, real_day, a, out, sizeof out);
  return out;
}

// Width 10 gives 9 columns in print: 8 for the number and 1 for the sign. Style 1 swaps the sign
// column for "CR" and style 2 drops it and adds two parentheses, so both reach 10 characters,
// while style 3 leaves 8. For style 5, 1234.5 becomes -1234.5 and takes style 1, hence "CR";
// -1234.5 becomes positive and gets a blank sign column.
TEST(ValueTextTest, RealsInPrintStyles) {
  double minus = -1234.5, plus = 1234.5;
  LayoutItem item = value_item('D', 10);
  struct Case {
    double* value;
    int style;
    const char* want;
  } cases[] = {
      {&minus, 'N', " 1234.50-"},  // a normal line: 78 keeps the "-", one column less
      {&minus, 0, " 1234.50-"},   {&minus, 1, " 1234.50CR"}, {&minus, 2, "( 1234.50)"},
      {&minus, 3, " 1234.50"},    {&plus, 1, " 1234.50 "},  // styles change negative values only
      {&plus, 2, " 1234.50 "},    {&plus, 4, " 1234.50-"},  // 4 to 7 negate first
      {&plus, 5, " 1234.50CR"},   {&plus, 6, "( 1234.50)"},  {&plus, 7, " 1234.50"},
      {&minus, 5, " 1234.50 "},   {&minus, 8, " 1234.50-"},  // above 7: as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_of(item, c.value, print_use(c.style)), c.want) << c.style;
  }
  // The screen and the text-only use take the whole width and no styles.
  EXPECT_EQ(text_of(item, &minus, kUseScreenText), "  1234.50-");
  // Without a sign column there is no sign column to style.
  LayoutItem no_sign = value_item('D', 10, 0x82);
  // With 0x80 set the minus stands directly before the digits, still within 9 columns, and styles
  // 1 and 2 change nothing.
  EXPECT_EQ(text_of(no_sign, &minus, print_use(1)), " -1234.50");
  EXPECT_EQ(text_of(no_sign, &minus, print_use(2)), " -1234.50");
}

TEST(ValueTextTest, RealsRoundAndZeroOptions) {
  double tiny = -0.004, zero = 0, near_zero = 0.00004, half = 2.345;
  EXPECT_EQ(text_of(value_item('D', 8), &tiny, print_use(1)), "  0.00 ");  // no "CR" for 0.00
  EXPECT_EQ(text_of(value_item('D', 8), &zero, print_use('N')), "  0.00 ");
  EXPECT_EQ(text_of(value_item('D', 8, 2, 'Z'), &zero, print_use('N')), "");
  EXPECT_EQ(text_of(value_item('D', 8, 2, 'Z'), &near_zero, print_use('N')), "");  // 4 places
  EXPECT_EQ(text_of(value_item('D', 8, 2, 'F'), &zero, print_use('N')), "");
  EXPECT_EQ(text_of(value_item('D', 8, 2, 'Z'), &half, print_use('N')),
            "   2.35 ");  // Z: no styles
  EXPECT_EQ(text_of(value_item('D', 8, 2, 'D', 'Z'), &zero, kUseScreenText), "");
  // The same 2.345 gave 2.35 with mode 'N' above; 'T' drops the third decimal. With one place, 'U'
  // goes up to 2.4 where rounding to nearest would give 2.3.
  EXPECT_EQ(text_of(value_item('D', 8, 2, 'D', 'D', 'T'), &half, kUseScreenText), "   2.34 ");
  EXPECT_EQ(text_of(value_item('F', 8, 1, 'D', 'D', 'U'), &half, kUseScreenText), "    2.4 ");
}

TEST(ValueTextTest, OtherTypes) {
  int16_t i = 42, i_zero = 0;
  int32_t l = -7, day = 36526, no_day = 0;
  double real_day = 38045.9;
  uint8_t y = 7, y_zero = 0;
  char text[] = "SMITH";
  struct Case {
    std::string got, want;
  } cases[] = {
      {text_of(value_item('I', 5, 0), &i, kUseScreenText), "0042 "},
      {text_of(value_item('I', 5, 0x80), &i, kUseScreenText), "00042"},
      {text_of(value_item('I', 5, 0, 'D', 'Z'), &i_zero, kUseScreenText), ""},
      {text_of(value_item('I', 5, 0, 'Z'), &i_zero, kUseScreenText), "0000 "},  // screen option
      {text_of(value_item('L', 6, 0), &l, print_use('N')), "00007-"},           // no print styles
      {text_of(value_item('J', 10), &day, kUseScreenText, false), "01.01.00  "},
      {text_of(value_item('J', 8), &real_day, kUseScreenText, true), "02.29.04"},
      {text_of(value_item('J', 8, 0, 'Z'), &no_day, print_use('N'), false), ""},
      {text_of(value_item('T', 8), text, kUseScreenText), "SMITH   "},
      {text_of(value_item('T', 3), text, kUseScreenText), "SMITH"},  // cut by the caller
      {text_of(value_item('Y', 4), &y, kUseScreenText), "   7"},
      {text_of(value_item('Y', 4, 0, 'Z'), &y_zero, print_use('N')), ""},
      {text_of(value_item('X', 4), &y, kUseScreenText), ""},
      {text_of(value_item('D', 0), &real_day, kUseScreenText), ""},
      {text_of(value_item('D', 6), nullptr, kUseTestPattern), "XXXXXX"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ValueTextTest, WideValuesStayInTheBuffer) {
  double big = 1e300;
  char small[12];
  format_value_text(value_item('D', 200), &big, true, kUseScreenText, small, sizeof small);
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
  double minus = -5;
  // Nine columns of number plus two parentheses make 11 characters, which with the zero byte fill
  // the 12 bytes exactly. One byte less capacity, as in the next call, costs the closing
  // parenthesis.
  format_value_text(value_item('D', 11), &minus, true, print_use(2), small, sizeof small);
  EXPECT_STREQ(small, "(     5.00)");
  format_value_text(value_item('D', 11), &minus, true, print_use(2), small, sizeof small - 1);
  EXPECT_STREQ(small, "(     5.00");  // cut to fit
}

}  // namespace
}  // namespace qx

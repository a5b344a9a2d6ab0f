/*
 * Compares the fixed-width number texts with literal results, with and without the sign column.
 * Small wrappers turn each formatter's buffer into a std::string, so a table row holds the text
 * got beside the text wanted. The formatters run while a table is built; the loops only compare.
 */
#include "base/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

// 64 bytes hold the longest row with room to spare, so no case here reaches the cut at capacity.
std::string signed_text(double x, int width, uint8_t flags, char mode) {
  char out[64];
  format_signed_number(x, out, sizeof out, width, flags, mode);
  return out;
}

std::string integer_text(int16_t v, int width, uint8_t flags) {
  char out[64];
  format_integer(v, out, sizeof out, width, flags);
  return out;
}

std::string long_text(int32_t v, int width, uint8_t flags) {
  char out[64];
  format_long(v, out, sizeof out, width, flags);
  return out;
}

// Flags 0x82 are bit 7 plus 2 decimals: the minus then stands before the digits instead of in the
// last column.
TEST(NumberFormatTest, SignedNumbers) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {signed_text(-5, 8, 2, 'N'), "   5.00-"},
      {signed_text(-5, 8, 0x82, 'N'), "   -5.00"},
      {signed_text(5, 8, 2, 'N'), "   5.00 "},
      {signed_text(1234.565, 10, 2, 'N'), "  1234.57 "},
      {signed_text(-1234.565, 10, 2, 'N'), "  1234.57-"},
      {signed_text(2.341, 6, 2, 'U'), " 2.35 "},
      {signed_text(2.349, 6, 2, 'T'), " 2.34 "},
      {signed_text(-0.004, 6, 2, 'N'), " 0.00 "},  // rounds to zero: no "-"
      {signed_text(-0.004, 6, 0x82, 'N'), "  0.00"},
      {signed_text(12345.6, 5, 1, 'N'), "12345.6 "},  // too wide: nothing is cut
      {signed_text(7, 4, 0, 'N'), "  7 "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// -32768 and INT32_MIN have no positive counterpart in their own type, so these rows cover the
// digits at that limit.
TEST(NumberFormatTest, IntegersAndLongs) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {integer_text(42, 5, 0), "0042 "},
      {integer_text(-42, 5, 0), "0042-"},
      {integer_text(-32768, 7, 0), " 32768-"},
      {integer_text(-32768, 4, 0), "32768-"},  // no digit is cut
      {integer_text(12345, 3, 0), "12345 "},
      {integer_text(42, 5, 0x80), "00042"},
      {integer_text(-42, 5, 0x80), "-00042"},  // at least the width in digits
      {integer_text(-32768, 6, 0x80), "-032768"},
      {integer_text(0, 1, 0), "0 "},
      {long_text(42, 5, 0), "0042 "},
      {long_text(1234567, 9, 0), "01234567 "},
      {long_text(INT32_MIN, 5, 0), "2147483648-"},
      {long_text(-7, 3, 0x80), "-007"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace qx

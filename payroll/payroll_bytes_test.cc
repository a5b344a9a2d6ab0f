/*
 * Runs the byte helpers in one chain on two four-byte arrays, where each step works on what the
 * step before left, so the order of the calls matters.
 */
#include "payroll/payroll_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qx {
namespace {

TEST(PayrollBytesTest, FillCopySwapCompareAndTests) {
  uint8_t a[4];
  fill_bytes(a, 4, 7);
  EXPECT_TRUE(all_equal(a, 4, 7));
  uint8_t b[4] = {1, 2, 3, 0xFF};
  copy_bytes(b, a, 3);  // source first
  // The fourth byte is still the 7 of the fill, which shows that the copy stopped after 3.
  EXPECT_EQ(std::memcmp(a, "\1\2\3\7", 4), 0);
  swap_bytes(a, b, 4);
  EXPECT_EQ(std::memcmp(b, "\1\2\3\7", 4), 0);
  EXPECT_EQ(a[3], 0xFF);
  EXPECT_GT(compare_bytes(a, b, 4), 0);  // 0xFF above 7: unsigned
  EXPECT_EQ(compare_bytes(a, b, 3), 0);
  // The first byte does equal 1; the second, 2, makes it false.
  EXPECT_FALSE(all_equal(a, 4, 1));
  EXPECT_TRUE(all_equal(a, 0, 9));
  EXPECT_TRUE(all_spaces(""));
  EXPECT_TRUE(all_spaces("   "));
  EXPECT_FALSE(all_spaces("  x "));
}

}  // namespace
}  // namespace qx

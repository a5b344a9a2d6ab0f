/*
 * Checks amount_in_words against a table of amounts and widths that covers the three forms, their
 * exact spacing, rounding and the refused inputs, and then against a NaN.
 */
#include "payroll/checks/amount_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qx {
namespace {

// The widths sit on the edges where the form changes. For 1215.50 the words take 45 characters,
// the grouped figures 25 and the plain figures 15, so 45 keeps the words, 44 and 24 each drop to a
// shorter form, and 14 fails.
TEST(AmountWordsTest, FormsAndSpacing) {
  struct Case {
    double amount;
    int width;
    int16_t result;
    const char* want;
  } cases[] = {
      {1215.50, 80, 0, " One Thousand Two Hundred Fifteen  And 50/100"},
      {1215.50, 45, 0, " One Thousand Two Hundred Fifteen  And 50/100"},
      {1215.50, 44, 0, "1 Thousand 215 And 50/100"},
      {1215.50, 40, 0, "1 Thousand 215 And 50/100"},
      {1215.50, 24, 0, "1215 And 50/100"},
      {1215.50, 20, 0, "1215 And 50/100"},
      {1215.50, 14, -1, ""},
      {21.00, 80, 0, "  Twenty-One And 00/100"},
      {20.00, 80, 0, "  Twenty And 00/100"},
      {10.00, 80, 0, "  Ten  And 00/100"},
      {13.00, 80, 0, "  Thirteen  And 00/100"},
      {100.00, 80, 0, "  One Hundred  And 00/100"},
      {0.50, 80, 0, "No And 50/100"},
      {0.50, 13, 0, "No And 50/100"},
      {0.50, 12, -1, ""},
      {0.004, 80, 0, "No And 00/100"},
      {0.995, 80, 0, "  One And 00/100"},  // rounded to the cent first
      {1000000.00, 80, 0, "One Million   And 00/100"},
      {1000001.00, 80, 0, "One Million  One And 00/100"},
      {999999999.99, 80, 0, "999 Million 999 Thousand 999 And 99/100"},
      {999999999.99, 38, 0, "999999999 And 99/100"},
      {1000000000.00, 80, -1, ""},
      {-0.01, 80, -1, ""},
      {5.00, 10, -1, ""},
      {5.00, 0, -1, ""},
  };
  for (const Case& c : cases) {
    char out[256];
    // Filled with x so that a missing terminator or an untouched buffer shows up in the
    // comparison.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(amount_in_words(c.amount, out, static_cast<uint8_t>(c.width)), c.result)
        << c.amount << " in " << c.width;
    EXPECT_EQ(std::string(out), c.want) << c.amount << " in " << c.width;
    EXPECT_LE(std::strlen(out), static_cast<size_t>(c.width));
  }
}

TEST(AmountWordsTest, NotANumberIsRefused) {
  // One byte more than the width, as the function requires, and not empty at first, so the refusal
  // must clear it.
  char out[81] = "x";
  EXPECT_EQ(amount_in_words(__builtin_nan(""), out, 80), -1);
  EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace qx

#include "base/decimal_rounding.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/format.h"

namespace qx {
namespace {

TEST(DecimalRoundingTest, Modes) {
  struct Case {
    double x;
    int decimals;
    char mode;
    double want;
  } cases[] = {
      {2.345, 2, 'N', 2.35},
      {-2.345, 2, 'N', -2.35},
      {2.3449, 2, 'N', 2.34},
      {2.341, 2, 'U', 2.35},
      {2.3401, 2, 'U', 2.34},
      {2.349, 2, 'T', 2.34},
      {-2.341, 2, 'U', -2.35},  // U rounds the magnitude
      {2.349, 2, 'X', 2.34},    // an unknown mode truncates
      {9.995, 2, 'N', 10.0},
      {-9.995, 2, 'N', -10.0},  // the carry moves the sign
      {0.5, 0, 'N', 1.0},
      {-0.5, 0, 'N', -1.0},
      {0.49, 0, 'N', 0.0},
      {999.9999, 3, 'N', 1000.0},
      {1.23456789, 6, 'N', 1.234568},  // six places: the formatter's own rounding
      {1.2345, 18, 'N', 1.23},         // decimals are taken modulo 16
      {1.2345, 9, 'T', 1.2345},        // 7 to 15 act as 6
      {123456789.125, 2, 'N', 123456789.13},
      {-0.004, 2, 'N', -0.0},
      {1e25, 2, 'N', 1e25},  // wider than 30 columns
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decimal_rounded(c.x, c.decimals, c.mode), c.want)
        << c.x << " to " << c.decimals << " with " << c.mode;
  }
  EXPECT_TRUE(std::isnan(decimal_rounded(std::nan(""), 2, 'N')));
  EXPECT_EQ(decimal_rounded(INFINITY, 2, 'N'), INFINITY);
  double x = 7.125;
  decimal_round(&x, 2, 'U');
  EXPECT_EQ(x, 7.13);
}

// The rounding of a printed text done with exact digit arithmetic, read back by the
// C library: what the routine must agree with.
double exact_rounding(double x, int d, char mode) {
  char text[600];
  format_to_buffer(text, "%.6lf", x);
  std::string s = text;
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  size_t point = s.find('.');
  std::string digits = s.substr(0, point) + s.substr(point + 1);  // 6 decimals
  size_t keep = point + d;
  int dropped = digits[keep] - '0';
  bool up = (mode == 'N' && dropped >= 5) || (mode == 'U' && dropped != 0);
  if (d == 6) up = false;
  std::string kept = "0" + digits.substr(0, keep);
  if (up) {
    size_t i = kept.size();
    while (kept[--i] == '9') kept[i] = '0';
    ++kept[i];
  }
  std::string result =
      (negative ? "-" : "") + kept.substr(0, kept.size() - d) + "." + kept.substr(kept.size() - d);
  return std::strtod(result.c_str(), nullptr);
}

TEST(DecimalRoundingTest, AgreesWithExactArithmeticOnThePrintedText) {
  std::mt19937_64 random(20260422);
  std::uniform_int_distribution<int64_t> magnitude(0, 999999999999);
  std::uniform_int_distribution<int> scale(0, 8), places(0, 6), sign(0, 1);
  const char modes[] = {'N', 'U', 'T'};
  for (int i = 0; i < 20000; ++i) {
    double x = static_cast<double>(magnitude(random)) / std::pow(10.0, scale(random));
    if (i % 4 == 0) x = std::trunc(x) + 0.5 * std::pow(10.0, -places(random));  // halves
    if (sign(random)) x = -x;
    int d = places(random);
    char mode = modes[i % 3];
    ASSERT_EQ(decimal_rounded(x, d, mode), exact_rounding(x, d, mode))
        << std::to_string(x) << " to " << d << " with " << mode;
  }
}

// The rounding as the old column form does it: "%30.6lf" with a space in front, the
// increment carried leftwards through the column (a space becoming 0, a sign moving
// left), and the column read back by the standard conversion.
double column_rounding(double x, int decimals, char mode) {
  int d = decimals & 15;
  if (d > 6) d = 6;
  char text[600];
  text[0] = ' ';
  int length = 1 + format_to_buffer(text + 1, sizeof text - 1, "%30.6lf", x);
  const char* point = static_cast<const char*>(std::memchr(text, '.', length));
  if (!point) return x;
  int first = static_cast<int>(point - text) + 1 + d;
  int end = first >= length ? length : first;
  if (first < length) {
    int c = mode == 'N' ? 5 : mode == 'U' ? 9 : 0;
    for (int i = first; i >= 0 && c != 0; --i) {
      char& ch = text[i];
      if (ch == '.') continue;
      if (ch == '-') {
        text[i - 1] = '-';
        ch = '0';
      } else if (ch == ' ') {
        ch = '0';
      }
      int digit = ch - '0' + c;
      ch = static_cast<char>('0' + digit % 10);
      c = digit > 9 ? 1 : 0;
    }
  }
  const char* p = text;
  while (p < text + end && *p == ' ') ++p;
  double value = 0;
  std::from_chars(p, text + end, value);  // a text beyond the reals leaves 0
  return value;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DecimalRoundingTest, AgreesBitForBitWithTheColumnForm) {
  std::mt19937_64 random(18);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> exponent(-12, 30), places(0, 15), sign(0, 1);
  const char modes[] = {'N', 'U', 'T', 'X'};
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 9.9999995, -9.9999995, 99.995, 1e-7,
                                -1e-7, 4e-7, 5e-7, 999999999999999.9, 1e15, 9.0071992547409e15,
                                1.7976931348623157e308, -1.7976931348623157e308, 4.9e-324};
  for (int i = 0; i < 200000; ++i) {
    double x = unit(random) * std::pow(10.0, exponent(random));
    if (i % 5 == 0) x = std::round(x * 1000) / 1000 + 0.0005;
    values.push_back(sign(random) ? -x : x);
  }
  for (double x : values) {
    int d = places(random);
    char mode = modes[random() % 4];
    double got = decimal_rounded(x, d, mode);
    double want = column_rounding(x, d, mode);
    ASSERT_TRUE(same_bits(got, want)) << std::to_string(x) << " (" << x << ") to " << d << " with "
                                      << mode << ": " << got << " against " << want;
  }
}

// Values of few decimals take a short way; they must come back exactly as the column
// form gives them: every whole number of cents up to 2^20, and short decimals of every
// length up to a million.
TEST(DecimalRoundingTest, ShortDecimalsAgreeWithTheColumnForm) {
  const char modes[] = {'N', 'U', 'T'};
  for (int64_t k = -(1 << 20); k < (1 << 20); k += 1) {
    double x = static_cast<double>(k) / 100;
    for (int d : {2, 4}) {
      char mode = modes[(k + d) % 3 < 0 ? -(k + d) % 3 : (k + d) % 3];
      double got = decimal_rounded(x, d, mode);
      if (!same_bits(got, column_rounding(x, d, mode))) {
        FAIL() << k << " cents to " << d;
      }
    }
  }
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> places(0, 6), sign(0, 1);
  std::uniform_real_distribution<double> unit(0, 1);
  const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  for (int i = 0; i < 2000000; ++i) {
    int j = places(random);
    double limit = 1e6 * powers[j];
    double k = std::floor(unit(random) * limit);
    double x = k / powers[j];
    if (sign(random)) x = -x;
    int d = j + places(random) % (7 - j);  // at least as many decimals as x has
    char mode = modes[i % 3];
    double got = decimal_rounded(x, d, mode);
    ASSERT_TRUE(same_bits(got, column_rounding(x, d, mode)))
        << std::to_string(x) << " (" << k << "/10^" << j << ") to " << d;
  }
}

}  // namespace
}  // namespace qx

#include "base/decimal_rounding.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/format.h"

namespace qx {

namespace {

constexpr int kTextDecimals = 6;
// Numbers of up to 15 digits are exact as reals, and so is their quotient by a power
// of ten up to 10^6, rounded once: the value of the digits' text.
constexpr int kExactDigits = 15;
constexpr double kPowersOfTen[kTextDecimals + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
// Below this magnitude the formatter's six-decimal text shows the digits of a value
// with at most six decimals exactly (its error stays far below half a unit of the
// last of its digits).
constexpr double kShortDecimalLimit = 1e6;

int increment_for(char mode) {
  if (mode == kRoundHalfAway) return 5;
  if (mode == kRoundUp) return 9;
  return 0;
}

// The value of a decimal text ("-12.34"), read as the standard conversion reads it.
double text_value(const char* text, const char* end) {
  double value = 0;
  std::from_chars(text, end, value);
  return value;
}

}  // namespace

// The digits are those of the text "%.6f" of the system's formatter (the "%30.6lf"
// column without its padding): the increment is added at the first digit to be
// dropped, a carry runs into the digits kept (and beyond the first into a new one),
// and the digits kept are read back as a real.
double decimal_rounded(double x, int decimals, char mode) {
  int d = decimals & 15;
  if (d > kTextDecimals) d = kTextDecimals;
  // A value that has no more than d decimals already (the real nearest to a whole
  // number of units of the d-th decimal) comes back unchanged in every mode: its text
  // holds zeros from the first dropped digit on. Amounts, rates and hours mostly are
  // such values. (A negative zero is written without its sign, and comes back as 0.)
  if (std::fabs(x) < kShortDecimalLimit &&
      std::nearbyint(x * kPowersOfTen[d]) / kPowersOfTen[d] == x) {
    return x + 0.0;
  }
  // One place in front of the text for a digit that a carry adds.
  char text[1 + kFixedTextSize];
  char* start = text + 1;
  int length = fixed_text(x, kTextDecimals, start);
  const char* point = static_cast<const char*>(std::memchr(start, '.', static_cast<size_t>(length)));
  if (point == nullptr) return x;  // nan or inf
  bool negative = start[0] == '-';
  char* digits = negative ? start + 1 : start;
  int first_dropped = static_cast<int>(point - digits) + 1 + d;
  int kept_end = d == kTextDecimals ? static_cast<int>(start + length - digits) : first_dropped;
  if (d < kTextDecimals && digits[first_dropped] - '0' + increment_for(mode) > 9) {
    int i = first_dropped - 1;
    for (; i >= 0; --i) {
      if (digits[i] == '.') continue;
      if (digits[i] != '9') break;
      digits[i] = '0';
    }
    if (i >= 0) {
      ++digits[i];
    } else {
      *--digits = '1';  // the carry runs past the first digit
      ++kept_end;
    }
  }
  // The digits kept as a whole number, and their value with d decimals.
  int64_t whole = 0;
  int count = 0;
  for (int i = 0; i < kept_end && count <= kExactDigits; ++i) {
    if (digits[i] == '.') continue;
    whole = whole * 10 + (digits[i] - '0');
    ++count;
  }
  if (count > kExactDigits) {
    if (negative) *--digits = '-';
    return text_value(digits, digits + kept_end + (negative ? 1 : 0));
  }
  double value = static_cast<double>(whole) / kPowersOfTen[d];
  return negative ? -value : value;
}

}  // namespace qx

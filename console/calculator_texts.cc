#include "console/calculator_texts.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/decimal_rounding.h"
#include "base/format.h"
#include "base/number_format.h"

namespace qx {
namespace {

constexpr double kHighest = 999999999.9999;
constexpr double kLowest = -999999999.999;
constexpr int kSignColumnWidth = 15;  // the number in 14 places and its sign column
constexpr uint8_t kFourDecimals = 4;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

double decimal_value(const char* text, size_t length) {
  const char* end = text + length;
  while (text < end && *text == ' ') ++text;
  double value = 0;
  std::from_chars(text, end, value);
  return value;
}

// A "-" in front of the first non-blank character of text (which starts with a blank).
void put_minus(char* text) {
  size_t first = std::strspn(text, " ");
  if (first > 0 && text[first] != '\0') text[first - 1] = '-';
}

}  // namespace

bool in_calculator_range(double v) { return v >= kLowest && v <= kHighest; }

void CalculatorTexts::build(double v) {
  char number[32];
  format_signed_number(std::fabs(v), number, sizeof number, kSignColumnWidth, kFourDecimals,
                       kRoundHalfAway);
  a_[0] = ' ';
  std::memcpy(a_ + 1, number, kCalculatorTextASize);
  a_[kCalculatorTextASize + 1] = '\0';

  // Text B from the right: after the third and the sixth whole-number digit a comma,
  // when another digit stands before it.
  std::memset(b_, ' ', kCalculatorTextBSize);
  b_[kCalculatorTextBSize] = '\0';
  const char* text_a = a_ + 1;
  const char* point = std::strchr(text_a, '.');
  int to = kCalculatorTextBSize;
  int whole_digits = 0;
  for (int from = kCalculatorTextASize - 1; from >= 0 && to > 0; --from) {
    bool whole = point != nullptr && text_a + from < point;
    if (whole && is_digit(text_a[from])) {
      if ((whole_digits == 3 || whole_digits == 6) && to > 1) b_[--to] = ',';
      ++whole_digits;
    }
    b_[--to] = text_a[from];
  }
  if (v < 0) {
    put_minus(a_);
    put_minus(b_);
  }
}

int CalculatorTexts::first_shown_in_b() const {
  return static_cast<int>(std::strspn(b_, " "));
}

void CalculatorTexts::put_decimal_digit(int n, char d) {
  if (n < 1 || n > kCalculatorDecimals) return;
  a_[1 + kPointIndex + n] = d;
}

double CalculatorTexts::value_of_a() const {
  return decimal_value(a_, std::strlen(a_));
}

double CalculatorTexts::value_without_last_whole_digit() const {
  char text[kCalculatorTextASize + 2];
  // "%8.8s%s" of text A and text A from its point on, with the sign place in front.
  format_to_buffer(text, "%9.9s%s", a_, a_ + 1 + kPointIndex);
  return decimal_value(text, std::strlen(text));
}

}  // namespace qx

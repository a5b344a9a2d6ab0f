// The calculator's value texts. Text A is the value with four decimals in 14
// characters, the whole part in the nine places before the point (the calculator types
// into it: decimal n is character 9 + n); text B is the same with thousands commas,
// right-aligned in 17 characters (123,456,789.0000). A negative value has a "-" just in
// front of its first digit in both.
#ifndef QX_CONSOLE_CALCULATOR_TEXTS_H_
#define QX_CONSOLE_CALCULATOR_TEXTS_H_

namespace qx {

inline constexpr int kCalculatorTextASize = 14;
inline constexpr int kCalculatorTextBSize = 17;
inline constexpr int kCalculatorDecimals = 4;

// The values the display and the memory can show: -999999999.999 to 999999999.9999.
// NaN is outside.
bool in_calculator_range(double v);

class CalculatorTexts {
 public:
  CalculatorTexts() { build(0); }
  void build(double v);

  // Text A (14 characters). A nine-digit negative number keeps its "-" in a place of
  // its own in front of the 14, so that its value keeps the sign.
  const char* a() const { return a_ + 1; }
  const char* b() const { return b_; }
  // Index in text B of its first non-blank character.
  int first_shown_in_b() const;

  // Puts digit d at decimal place n (1 to 4) of text A.
  void put_decimal_digit(int n, char d);
  // The decimal value of text A.
  double value_of_a() const;
  // The value of text A without its last whole-number digit: the first eight places
  // of the whole part followed by the point and the decimals.
  double value_without_last_whole_digit() const;

 private:
  static constexpr int kPointIndex = 9;  // in text A
  char a_[kCalculatorTextASize + 2];     // the sign place, then text A
  char b_[kCalculatorTextBSize + 1];
};

}  // namespace qx

#endif  // QX_CONSOLE_CALCULATOR_TEXTS_H_

// Decimal rounding: amounts round on their printed text, so that a value rounds the
// way it prints. The value is written with "%30.6lf" by the system's formatter, the
// digits are rounded at the wanted place and the cut text is read back as a real.
#ifndef QX_BASE_DECIMAL_ROUNDING_H_
#define QX_BASE_DECIMAL_ROUNDING_H_

namespace qx {

// Rounding modes.
inline constexpr char kRoundHalfAway = 'N';  // half away from zero
inline constexpr char kRoundUp = 'U';        // up when the first dropped digit is not 0
inline constexpr char kRoundTruncate = 'T';  // any other letter truncates as well

// x rounded to `decimals` places. Only the first dropped digit counts, and it is a
// digit of the magnitude: 'N' rounds halves away from zero and 'U' rounds the
// magnitude up. decimals is taken modulo 16 and should be 0 to 6; 7 to 15 act as 6.
// NaN and infinities come back unchanged.
double decimal_rounded(double x, int decimals, char mode);

// Rounds *x in place.
inline void decimal_round(double* x, int decimals, char mode) {
  *x = decimal_rounded(*x, decimals, mode);
}

}  // namespace qx

#endif  // QX_BASE_DECIMAL_ROUNDING_H_

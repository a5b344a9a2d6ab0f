#include "values/number_parse.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace qx {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the decimal number that starts at p: [+-] digits [. digits] [e [+-] digits].
const char* decimal_end(const char* p, const char* end) {
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* mantissa = p;
  while (p < end && is_digit(*p)) ++p;
  if (p < end && *p == '.') ++p;
  while (p < end && is_digit(*p)) ++p;
  if (p == mantissa || (p == mantissa + 1 && *mantissa == '.')) return mantissa;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < end && (*e == '+' || *e == '-')) ++e;
    if (e < end && is_digit(*e)) {
      while (e < end && is_digit(*e)) ++e;
      p = e;
    }
  }
  return p;
}

// The standard decimal conversion of the leading number of [p, end); 0 when none. The
// C library converts it (overflow gives an infinity, as it always has); the piece holds
// decimal characters only, so no other form of number can be read.
double leading_real(const char* p, const char* end) {
  // Like the standard conversion, white space before the number is passed over ("- 5").
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  const char* stop = decimal_end(p, end);
  return p < stop ? std::strtod(std::string(p, stop).c_str(), nullptr) : 0.0;
}

// Truncated toward zero and kept within the type's range; NaN gives 0.
template <typename Int>
Int truncated(double x) {
  using Limits = std::numeric_limits<Int>;
  if (std::isnan(x)) return 0;
  if (x <= Limits::min()) return Limits::min();
  if (x >= Limits::max()) return Limits::max();
  return static_cast<Int>(x);
}

}  // namespace

Status parse_number(const char* text, char type, void* destination) {
  if (type != 'D' && type != 'F' && type != 'I' && type != 'L') return kNotANumber;
  const char* begin = text;
  const char* end = text + std::strlen(text);
  while (end - begin > 1 && end[-1] == ' ') --end;
  while (begin < end && *begin == ' ') ++begin;
  if (begin < end && !is_digit(*begin) && *begin != '+' && *begin != '-' && *begin != '.') {
    return kNotANumber;
  }
  double sign = 1;
  if (begin < end && *begin == '-') {
    sign = -1;
    ++begin;
  }
  if (begin < end && end[-1] == '-') {
    sign = -1;
    --end;
  }
  double x = sign * leading_real(begin, end);
  if (type == 'I') {
    int16_t v = truncated<int16_t>(x);
    std::memcpy(destination, &v, sizeof v);
  } else if (type == 'L') {
    int32_t v = truncated<int32_t>(x);
    std::memcpy(destination, &v, sizeof v);
  } else {
    std::memcpy(destination, &x, sizeof x);
  }
  return kOk;
}

}  // namespace qx

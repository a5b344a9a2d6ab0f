#include "base/number_format.h"

#include "base/decimal_rounding.h"
#include "base/format.h"

namespace qx {

namespace {

// "[-]digits" with the digits of the magnitude padded with zeros to `digits`, then
// the sign column when there is one.
int whole_number(int64_t v, char* dest, size_t capacity, int digits, char sign_column) {
  char text[24];
  char* p = text + sizeof text - 1;
  *p = '\0';
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = static_cast<int>(text + sizeof text - 1 - p);
  int zeros = digits > length ? digits - length : 0;
  const char sign[2] = {sign_column, '\0'};
  return format_to_buffer(dest, capacity, "%s%*r%s%s", v < 0 && sign_column == 0 ? "-" : "", zeros,
                          '0', p, sign);
}

int formatted_whole(int64_t v, char* dest, size_t capacity, int width, uint8_t flags) {
  if (flags & kNoSignColumn) return whole_number(v, dest, capacity, width, 0);
  return whole_number(v < 0 ? -v : v, dest, capacity, width - 1, v < 0 ? '-' : ' ');
}

}  // namespace

int format_signed_number(double x, char* dest, size_t capacity, int width, uint8_t flags,
                         char mode) {
  int decimals = flags & 0x7F;
  x = decimal_rounded(x, decimals, mode);
  if (flags & kNoSignColumn) {
    return format_to_buffer(dest, capacity, "%*.*lf", width, decimals, x);
  }
  char sign = ' ';
  if (x < 0) {
    x = decimal_rounded(-x, decimals, mode);
    sign = '-';
  }
  return format_to_buffer(dest, capacity, "%*.*lf%c", width - 1, decimals, x, sign);
}

int format_integer(int16_t v, char* dest, size_t capacity, int width, uint8_t flags) {
  if (v == INT16_MIN && !(flags & kNoSignColumn)) {
    // Not "%*.*s": a precision would cut "32768" in a narrow width to a wrong number,
    // where every other value keeps all its digits.
    return format_to_buffer(dest, capacity, "%*s-", width - 1, "32768");
  }
  return formatted_whole(v, dest, capacity, width, flags);
}

int format_long(int32_t v, char* dest, size_t capacity, int width, uint8_t flags) {
  return formatted_whole(v, dest, capacity, width, flags);
}

}  // namespace qx

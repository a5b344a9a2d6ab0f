/*
 * Builds the text of a value from its bytes, following the item's data type, width, flags and
 * option. The use code a picks the print or the screen option, and for reals it also carries the
 * style for negative amounts. The output is emptied first, so a suppressed zero, a width of 0 or
 * an unknown data type yields an empty text.
 */
#include "values/value_text.h"

#include <cmath>
#include <cstring>

#include "base/decimal_rounding.h"
#include "base/format.h"
#include "base/number_format.h"
#include "values/calendar.h"

namespace qx {

namespace {

template <typename T>
T read_value(const void* value) {
  T v;
  // Copied byte by byte because the value may lie at an address not aligned for T.
  std::memcpy(&v, value, sizeof v);
  return v;
}

int32_t day_of(const void* value, bool day_is_real) {
  if (!day_is_real) return read_value<int32_t>(value);
  double x = read_value<double>(value);
  // Converting a NaN or an out-of-range real to an integer is undefined in C++, so these are
  // settled first. Otherwise the fraction is cut off: 5.9 gives day 5.
  if (std::isnan(x)) return 0;
  if (x <= INT32_MIN) return INT32_MIN;
  if (x >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(x);
}

// Appends c when there is room.
void append_char(char* out, size_t capacity, size_t* length, char c) {
  if (*length + 1 < capacity) {
    out[(*length)++] = c;
    out[*length] = '\0';
  }
}

// The negative styles on a formatted number whose last character, the sign column,
// is "-": 1 writes "CR" for it, 2 drops it and puts the number in parentheses, 3 drops
// it; other styles keep it.
void apply_negative_style(int style, char* out, size_t capacity, size_t length) {
  if (style < 1 || style > 3) return;
  // real_text has made the number one column narrower. With an item width of 10 it has 9
  // characters; without the sign 8 remain, and "CR" or the parentheses bring it back to 10.
  out[--length] = '\0';
  if (style == 1) {
    append_char(out, capacity, &length, 'C');
    append_char(out, capacity, &length, 'R');
  } else if (style == 2) {
    if (length + 1 < capacity) {
      // Moves length + 1 bytes so that the zero byte goes along.
      std::memmove(out + 1, out, length + 1);
      out[0] = '(';
      ++length;
    }
    append_char(out, capacity, &length, ')');
  }
}

void real_text(const LayoutItem& item, double x, int16_t a, char option, char* out,
               size_t capacity) {
  x = decimal_rounded(x, 4, kRoundHalfAway);
  // Tested after the rounding to four decimals, so 0.00004 counts as zero and is left empty.
  if ((option == 'Z' || option == 'F') && x == 0) return;
  int width = item.width();
  bool styled = a <= -3 && (option == 'D' || option == 'F');
  int style = -a - 3;
  if (styled) {
    width -= 1;
    // Styles 4 to 7 are styles 0 to 3 with the sign turned round: a = -8 gives style 5, so a
    // positive amount prints with "CR". The -81 of a normal line gives style 78, which changes
    // nothing.
    if (style >= 4 && style <= 7) {
      x = -x;
      style -= 4;
    }
  }
  uint8_t flags = item.format_flags();
  int length = format_signed_number(x, out, capacity, width, flags, item.rounding_mode());
  bool negative = !(flags & kNoSignColumn) && length > 0 && out[length - 1] == '-';
  if (styled && negative) apply_negative_style(style, out, capacity, static_cast<size_t>(length));
}

}  // namespace

void format_value_text(const LayoutItem& item, const void* value, bool day_is_real, int16_t a,
                       char* out, size_t capacity) {
  out[0] = '\0';
  int width = item.width();
  // Handled before the value is read, because value_formatter passes a null value with the test
  // pattern.
  if (a == kUseTestPattern) {
    format_to_buffer(out, capacity, "%*r", width, 'X');
    return;
  }
  if (width == 0) return;
  char option = static_cast<char>(a < -1 ? item.print_option() : item.screen_option());
  bool zero_empty = option == 'Z';
  switch (item.data_type()) {
    case 'D':
    case 'F':
      real_text(item, read_value<double>(value), a, option, out, capacity);
      break;
    case 'I': {
      int16_t v = read_value<int16_t>(value);
      if (!(zero_empty && v == 0)) format_integer(v, out, capacity, width, item.format_flags());
      break;
    }
    case 'L': {
      int32_t v = read_value<int32_t>(value);
      if (!(zero_empty && v == 0)) format_long(v, out, capacity, width, item.format_flags());
      break;
    }
    case 'J': {
      int32_t day = day_of(value, day_is_real);
      if (!(zero_empty && day == 0))
        format_to_buffer(out, capacity, "%-*s", width, format_date(day));
      break;
    }
    case 'T': {
      const char* text = static_cast<const char*>(value);
      size_t length = strnlen(text, capacity - 1);
      // The width pads a short text but does not cut a long one; value_formatter cuts at the width
      // when it prints on the screen.
      format_to_buffer(out, capacity, "%-*.*s", width, static_cast<int>(length), text);
      break;
    }
    case 'Y': {
      uint8_t v = read_value<uint8_t>(value);
      if (!(zero_empty && v == 0)) format_to_buffer(out, capacity, "%*d", width, v);
      break;
    }
    default:
      break;
  }
}

}  // namespace qx

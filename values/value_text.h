// The text of one layout value item: the rules of the value formatter once the value
// itself is in hand (values/value_formatter.h fetches it and shows it).
//
// The use is the formatter's first argument a: a >= -1 the screen (option byte 24);
// -2 the test pattern (width x "X"); a <= -3 print with the style number -a - 3
// (option byte 22). Options: 'D' show; 'Z' show, empty text for 0; 'F' both. In print
// the options 'D' and 'F' also give real values the negative styles: the width is one
// less, styles 4 to 7 negate the value first and count as style - 4, and a negative
// value with a sign column gets style 1 "CR" for the sign, 2 parentheses "(%s)" and no
// sign, 3 no sign; style 0 and styles above 7 keep the "-".
#ifndef QX_VALUES_VALUE_TEXT_H_
#define QX_VALUES_VALUE_TEXT_H_

#include <cstddef>
#include <cstdint>

#include "data/layout_item.h"

namespace qx {

inline constexpr int16_t kUseScreenText = -1;
inline constexpr int16_t kUseTestPattern = -2;
// The use a of print style s ('N' is 78, so a normal line prints with -81).
inline constexpr int16_t print_use(int style) { return static_cast<int16_t>(-(style + 3)); }

// Writes the text of item's value into out (capacity bytes, zero-terminated, cut to
// fit) for use a. value points to the value in program form by the item's data type:
// 'I' int16_t, 'L' int32_t, 'D' and 'F' double, 'J' a double day number when
// day_is_real (a program variable) and an int32_t otherwise (a data field), 'Y'
// uint8_t, 'T' a zero-terminated text. Other types, and a width of 0, give the empty
// text. value may be unaligned, and is not read for the test pattern.
void format_value_text(const LayoutItem& item, const void* value, bool day_is_real, int16_t a,
                       char* out, size_t capacity);

}  // namespace qx

#endif  // QX_VALUES_VALUE_TEXT_H_

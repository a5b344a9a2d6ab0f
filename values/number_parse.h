// Number parsing: the text of an entry or a range bound read as a number.
#ifndef QX_VALUES_NUMBER_PARSE_H_
#define QX_VALUES_NUMBER_PARSE_H_

#include "base/status.h"

namespace qx {

inline constexpr Status kNotANumber = 21;

// Reads text as a number of type 'D' or 'F' (stored as a double), 'I' (int16_t) or
// 'L' (int32_t) into *destination. Surrounding spaces are ignored; a leading or a
// trailing "-" makes the value negative; the leading number of the rest is read as a
// decimal real ("12abc" is 12, an empty rest is 0). Integers are truncated toward zero
// and kept within their type's range. Returns 0, or 21 when the text does not start
// like a number (a digit, "+", "-" or ".") or the type is unknown; nothing is stored then.
// REQUIRES: destination holds an object of the type's size.
Status parse_number(const char* text, char type, void* destination);

}  // namespace qx

#endif  // QX_VALUES_NUMBER_PARSE_H_

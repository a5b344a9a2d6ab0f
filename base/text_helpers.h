// Small text helpers of the dialogue: a run of one character, and upper case.
#ifndef QX_BASE_TEXT_HELPERS_H_
#define QX_BASE_TEXT_HELPERS_H_

#include <cstdint>

namespace qx {

inline constexpr int kFillStringLimit = 255;

// A shared buffer holding `count` copies of `ch` (at most kFillStringLimit; none when
// count <= 0) and a NUL. The next call overwrites it.
const char* fill_string(int ch, int count);
// Turns the letters a to z of `text` into A to Z in place; returns text.
char* upper_case_string(char* text);
// A letter a to z as A to Z; every other value as it is.
int16_t upper_case_char(int16_t ch);

}  // namespace qx

#endif  // QX_BASE_TEXT_HELPERS_H_

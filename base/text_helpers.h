// Small text helpers of the dialogue: a run of one character, upper case, and a long
// text shown by its end.
#ifndef QX_BASE_TEXT_HELPERS_H_
#define QX_BASE_TEXT_HELPERS_H_

#include <cstddef>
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

// `text` as it fits in `width` characters (at least 4), into out (size bytes): whole
// when it fits, else "..." and its last width - 3 characters, since the end of a file
// name tells most ("...payroll_office_2026/REGISTER.TXT"). Returns out.
const char* shown_tail(const char* text, int width, char* out, size_t size);

}  // namespace qx

#endif  // QX_BASE_TEXT_HELPERS_H_

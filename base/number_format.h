// Number texts of fixed width with a trailing sign column: the forms in which amounts,
// rates and counts appear on every screen and report.
//
// Format flags: bit 7 set = no sign column; the low 7 bits are the decimals of reals.
// With a sign column the last character is " " for a value of 0 or more and "-" for a
// negative one, and the number before it is written without a sign.
#ifndef QX_BASE_NUMBER_FORMAT_H_
#define QX_BASE_NUMBER_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace qx {

inline constexpr uint8_t kNoSignColumn = 0x80;

// Each writes into dest (capacity bytes, always zero-terminated; the text is cut to
// fit) and returns the length stored.

// x rounded to the flags' decimals with `mode`, right-aligned: exactly `width`
// characters when it fits, the sign column last; with bit 7 set the number alone in
// `width` characters, a leading "-" for a negative value.
int format_signed_number(double x, char* dest, size_t capacity, int width, uint8_t flags,
                         char mode);

// v with leading zeros to the width less the sign column (42 in width 5 is "0042 ");
// a value with more digits than that keeps them all. -32768 is written with spaces in
// front (" 32768-" in width 7). With bit 7 set, leading zeros to the whole width and a
// leading "-" for a negative value.
int format_integer(int16_t v, char* dest, size_t capacity, int width, uint8_t flags);
// The same for 32-bit values, without the special case.
int format_long(int32_t v, char* dest, size_t capacity, int width, uint8_t flags);

}  // namespace qx

#endif  // QX_BASE_NUMBER_FORMAT_H_

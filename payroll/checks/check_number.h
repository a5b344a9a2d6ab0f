// Two text rules of the check run: the check number counted up as text, and a name
// written SURNAME,GIVEN turned round to GIVEN SURNAME for printing.
#ifndef QX_PAYROLL_CHECKS_CHECK_NUMBER_H_
#define QX_PAYROLL_CHECKS_CHECK_NUMBER_H_

namespace qx {

inline constexpr int kCheckNumberWidth = 8;
inline constexpr int kLongestTextRule = 80;

// Adds one to the number held in the first `width` characters of text (1 to 80), in
// place, working from the right end: a "." is passed over, a space counts as "0", a
// digit carries into the position on its left; a number that runs out of positions
// starts again as "1" in the last position ("99999999" becomes "       1"); any other
// character ends the count, the characters before it moving one place left so that
// the position becomes "1" ("A0000099" becomes "A0000100"). The result is left-aligned
// and padded with spaces to the width. A text shorter than the width is taken as
// standing right-aligned in it, for the count works from the right.
// REQUIRES: text holds width + 1 bytes.
void increment_check_number(char* text, int width);

// Turns "SURNAME,GIVEN" in the first `length` characters (3 to 80) into "GIVEN SURNAME"
// padded with spaces to the length; a space after the comma stays in front of the given
// name. The text stays as it is when it holds no comma, when the comma is its first
// character, or when a space stands before the comma.
// REQUIRES: text holds length + 1 bytes.
void reverse_name(char* text, int length);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_NUMBER_H_

// The amount line of a check: the dollars spelled out in English words and the cents
// as a fraction of 100 ("One Thousand Two Hundred Fifteen  And 50/100"). When the
// words do not fit, the dollar groups in figures ("1 Thousand 215 And 50/100"), then
// the dollars in figures alone ("1215 And 50/100").
#ifndef QX_PAYROLL_CHECKS_AMOUNT_WORDS_H_
#define QX_PAYROLL_CHECKS_AMOUNT_WORDS_H_

#include <cstdint>

namespace qx {

// The amount, rounded to the cent, as the longest of the three forms that fits in
// `width` characters. Returns 0 with the text in destination, or -1 with an empty
// text when none fits, the width is 10 or less, or the amount is below 0 or above
// 999999999.99.
// REQUIRES: destination holds width + 1 bytes.
int16_t amount_in_words(double amount, char* destination, uint8_t width);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_AMOUNT_WORDS_H_

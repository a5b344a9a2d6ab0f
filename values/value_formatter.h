// The value formatter: the value of one layout value item, taken from its program
// variable or data field, as text in the shared scratch text, and shown on the screen
// when a position is given. The rules of the text are those of values/value_text.h.
#ifndef QX_VALUES_VALUE_FORMATTER_H_
#define QX_VALUES_VALUE_FORMATTER_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx {

// a and b select the use:
//   a >= 0, b >= 0  shown on the screen at row a, column b; an item whose screen option
//                   is neither 'D' nor 'Z' is not shown (result 0, nothing written)
//   a = -1, b < 0   the text only (screen options)
//   a = -2          the test pattern: width x "X"
//   a <= -3         the print text with style -a - 3 (-81 for a normal line)
// Returns 0; 12 when the file of a field item is not open (message 12 at location 38);
// otherwise the status of a failed variable look-up or field read, the text then
// empty.
Status value_formatter(const LayoutItem& item, int16_t a, int16_t b);

}  // namespace qx

#endif  // QX_VALUES_VALUE_FORMATTER_H_

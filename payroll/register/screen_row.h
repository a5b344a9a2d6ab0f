// Blanking one row of the screen or of the open pop-up window.
#ifndef QX_PAYROLL_REGISTER_SCREEN_ROW_H_
#define QX_PAYROLL_REGISTER_SCREEN_ROW_H_

#include <cstdint>

namespace qx {

// Writes spaces over `row` from column 0 with normal attributes: the width of the open
// pop-up window when one is open, otherwise 80 columns, and 79 on row 23 (the message
// line).
void clear_screen_row(int16_t row);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_SCREEN_ROW_H_

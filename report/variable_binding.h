// Binding program variables to the value items of the loaded layouts: a value item is
// read through the address bound to it whenever it is shown or printed, so a program
// changes its variable and prints the set again to print the new value.
#ifndef QX_REPORT_VARIABLE_BINDING_H_
#define QX_REPORT_VARIABLE_BINDING_H_

#include <cstdint>

#include "runtime/status.h"

namespace qx {

inline constexpr char kBindPrint = 'R';   // a set of the print layout
inline constexpr char kBindScreen = 'S';  // a screen of the screen table

// Binds `address` to the first value item of the set or screen whose source is 'V'
// and whose variable number is `variable`. Returns 0; for a print layout used from
// its file 1 when the set or variable is missing (message 52 or 56 at location 47);
// otherwise 42 (no set header or value item) or 46 (no such variable), shown at
// location 79.
// REQUIRES: address points to a variable of the item's data type ('I' int16_t, 'L'
// int32_t, 'D' 'F' 'J' double, 'Y' uint8_t, 'T' a text of the item's width and its
// zero byte; for a variable that several items show, the widest of them) that lives
// as long as the layout.
Status bind_variable(char kind, uint8_t set, uint16_t variable, void* address);

}  // namespace qx

#endif  // QX_REPORT_VARIABLE_BINDING_H_

// Binding program variables to the value items of the loaded layouts: a value item is
// read through the address bound to it whenever it is shown or printed, so a program
// changes its variable and prints the set again to print the new value. The value
// formatter and form entry reach a program variable through the bound address.
#ifndef QX_VALUES_VARIABLE_BINDING_H_
#define QX_VALUES_VARIABLE_BINDING_H_

#include <cstdint>

#include "base/status.h"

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

// Kind 'R': set `set` of the loaded print layout (its memory table, or the variable
// table of a layout used from its file); kind 'S': screen `set` of the screen table.
// Finds the first value item of the set or screen whose source is 'V' and whose
// variable number is `variable`, as bind_variable binds it, and gives the address bound
// to it (its value slot until the program binds a variable of its own). Returns 0 with
// a non-null *address, or, after showing the message of the binding's look-up (42 or
// 46 at location 79, 52 or 56 at location 47), that status.
Status find_bound_address(char kind, uint8_t set, uint16_t variable, void** address);

// The width (item byte 18) of the value item of the print layout that bind_variable
// binds for the set and variable; 0 when the layout has none. Shows no message.
uint8_t bound_item_width(uint8_t set, uint16_t variable);

}  // namespace qx

#endif  // QX_VALUES_VARIABLE_BINDING_H_

// The address bound to a layout variable: the look-up through which the value
// formatter and form entry reach a program variable. It belongs with the variable
// binding of the report output (bind_variable) and the loaded layout tables, which
// implement it.
#ifndef QX_VALUES_BOUND_VARIABLE_H_
#define QX_VALUES_BOUND_VARIABLE_H_

#include <cstdint>

#include "runtime/status.h"

namespace qx {

// Kind 'R': set `set` of the loaded print layout (its memory table, or the variable
// table of a layout used from its file); kind 'S': screen `set` of the screen table.
// Finds the first value item of the set or screen whose source is 'V' and whose
// variable number is `variable`, as bind_variable binds it, and gives the address bound
// to it (its value slot until the program binds a variable of its own). Returns 0 with
// a non-null *address, or, after showing the message of the binding's look-up (42 or
// 46 at location 79, 52 or 56 at location 47), that status.
Status find_bound_address(char kind, uint8_t set, uint16_t variable, void** address);

}  // namespace qx

#endif  // QX_VALUES_BOUND_VARIABLE_H_

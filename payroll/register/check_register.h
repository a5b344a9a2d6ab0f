// Program QXPY18, the check register: lists the pay checks of a date range with their
// hours, pay lines and deductions, and a distribution summary per pay type and per
// deduction type with a reconciliation line; optionally sorted by check number first
// (the program is then entered again after the sort and prints from its work file).
#ifndef QX_PAYROLL_REGISTER_CHECK_REGISTER_H_
#define QX_PAYROLL_REGISTER_CHECK_REGISTER_H_

#include <cstdint>

#include "payroll/register/register_state.h"

namespace qx {

// The program's entry in QXPY0702's program table. Never returns: the menu's Quit
// chains to the module menu.
int16_t check_register_entry();

// The dialogue of one run from the menu's "Print": layout, options, destination, then
// the register printed or collected for the sort.
void run_register(RegisterState& state);

// The screen header and screen layout 1.
void show_register_screen();

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_CHECK_REGISTER_H_

// Program QXPY23, the direct deposit report: employees with an amount, by deposit
// group (employee field 68), with a total per group and a grand total. "Audit" lists
// the checks of a date range with each check's direct deposit; "Report" lists the
// employees' month, quarter or year direct deposit. The selection is collected in the
// console's work file and, when more than one group can occur, sorted by group and
// employee number; the program is then entered again after the sort and prints from
// the work file.
#ifndef QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_H_
#define QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_H_

#include <cstdint>

#include "payroll/register/direct_deposit_state.h"

namespace qx {

// The program's entry in QXPY0702's program table. Never returns: the menu's Quit
// chains to the module menu.
int16_t direct_deposit_entry();

// One run from the menu in `mode`: the layout, the selection of screen 4, the dates of
// screen 5 (Audit) or the period of screen 6 (Report), then the collection.
void run_deposit_mode(DepositState& state, DepositMode mode);

// The screen header and screen layout 1.
void show_deposit_screen();

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_H_

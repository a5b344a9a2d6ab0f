// Program QXPY17, print checks: the check run of the payroll module. Print numbers the
// ready checks that are not printed from a starting number, stamps them with the check
// date and marks them printed; Reprint (under the company's authorization) prints
// printed checks again with new numbers; Manual prints the manual checks, keeping their
// numbers. A check form (a layout whose line set 1 is repeated across) prints the check
// with its stub; a register-style layout lists the checks page by page and changes
// nothing.
#ifndef QX_PAYROLL_CHECKS_PRINT_CHECKS_H_
#define QX_PAYROLL_CHECKS_PRINT_CHECKS_H_

#include <cstdint>

#include "payroll/checks/check_run_state.h"

namespace qx {

// The program's entry in QXPY0602's program table. Never returns: the menu's Quit
// chains to the module menu.
int16_t print_checks_entry();

// One run from the menu: the dialogue, then the selection printed to the destination
// chosen, and the program's screen again.
void run_checks(CheckRun& run);

// The printing of a run whose dialogue is done (the layout loaded, the destination
// chosen, the selection range built): the print started, the layout's variables bound,
// the walk, the report finished, the device stopped and the layout released.
void print_selection(CheckRun& run);

// The screen header and screen layout 1.
void show_print_checks_screen();

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_PRINT_CHECKS_H_

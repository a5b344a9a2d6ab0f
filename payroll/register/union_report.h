// Program QXPY24, the union report: lists, union by union and employee by employee,
// the pay lines that count for a union and the union deductions taken, side by side,
// with totals per union number, per employee and per union. "Audit" works on the
// checks of a date range and their detail lines, "Report" on the employees' month,
// quarter or year-to-date records. The lines are collected in the console's work
// file and sorted by the sort utility; the program is entered again after the sort
// and prints from the sorted file.
#ifndef QX_PAYROLL_REGISTER_UNION_REPORT_H_
#define QX_PAYROLL_REGISTER_UNION_REPORT_H_

#include <cstdint>

#include "payroll/register/union_state.h"

namespace qx {

// The program's entry in QXPY0702's program table. Never returns: the menu's Quit
// chains to the module menu.
int16_t union_report_entry();

// The screen header and screen layout 1.
void show_union_screen();

// One run from the menu in `mode`: the options (and the union list), then the lines
// collected and handed to the sort, which does not come back. Returns after a cancel,
// an empty selection or a failure, with the program's screen shown again.
void run_union_report(UnionState& state, UnionMode mode);

// At entry: prints the report from a work file of this program that is sound, after
// the destination is chosen; deletes any other work file with a message.
void print_leftover_union_report(UnionState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_REPORT_H_

// The distribution summary of the check register: after the last check, a page with
// the amount of every pay type and every deduction type that the run accumulated, their
// totals, and the reconciliation line.
#ifndef QX_PAYROLL_REGISTER_REGISTER_SUMMARY_H_
#define QX_PAYROLL_REGISTER_REGISTER_SUMMARY_H_

#include "payroll/register/register_state.h"

namespace qx {

// Prints the summary when at least one page of checks was printed; nothing otherwise.
void print_summary(RegisterState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_REGISTER_SUMMARY_H_

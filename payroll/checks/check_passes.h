// The passes over a check's record chains that fill the tables its stub is printed
// from: the earnings details (check field 8, then detail field 6), the deduction
// details (check field 10) and the employee's period-to-date deductions (employee field
// 8, then field 6 of file 16), each with its pay or deduction type looked up.
#ifndef QX_PAYROLL_CHECKS_CHECK_PASSES_H_
#define QX_PAYROLL_CHECKS_CHECK_PASSES_H_

#include <cstdint>

#include "payroll/checks/check_run_state.h"

namespace qx {

// The pay type record of `type` in the pay type file's buffer (blanked when there is
// none: a number below 1, a free record, one past the file), unless it is the type the
// buffer holds for this check already.
void look_up_pay_type(CheckRun& run, int32_t type);

// The type number of the detail in the detail file's record buffer (field 280).
int32_t detail_type(const CheckRun& run);

// Adds the check's earnings to run.stub; details whose fields 286 and 289 are both 0
// are passed over.
void earnings_pass(CheckRun& run);

// Adds the check's deductions (details whose field 291 is not 0) and then the
// employee's period-to-date year values (field 299, when not 0) to run.deductions.
void deduction_passes(CheckRun& run);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_PASSES_H_

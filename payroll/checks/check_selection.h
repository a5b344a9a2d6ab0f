// Which checks the check run prints: the key range of the walk over the sort order's
// index, the employee filter and the check's verdict.
#ifndef QX_PAYROLL_CHECKS_CHECK_SELECTION_H_
#define QX_PAYROLL_CHECKS_CHECK_SELECTION_H_

#include "base/status.h"
#include "payroll/checks/check_run_state.h"

namespace qx {

// The sort order's index and the file it orders (orders 1 to 3 the employee indexes 2,
// 3 and 4 over the employee file, 4 the check index over the check file), and the keys
// from the selection's lower bounds (record number 0) to its upper bounds (the largest
// record number; key fields without a bound all 0xFF). Returns 0, or the status of a
// key that could not be built.
Status build_selection_range(CheckRun& run);

// Whether the employee in the employee file's record buffer is selected: employee
// number, name and department (field 50) within the selection's bounds, both ends
// included, texts in byte order.
bool employee_selected(const CheckRun& run);

enum class CheckVerdict {
  kReject,
  kAccept,
  kMarkZeroNet,  // a check form's check of no net amount, not printed yet: marked printed
};

// The verdict on the check in the check file's record buffer: Print and Reprint take
// checks that are not manual, Manual only manual ones; never a check that is not ready
// (field 276 0); on a check form Print only checks not printed, Reprint only printed
// ones (manual checks either way); the period date (275) within the selection's dates;
// on a check form a net amount (271) of 0 or less is never printed (marked when not
// printed yet); Reprint also needs the check number (262) and the check date (267)
// within their reprint ranges.
CheckVerdict check_verdict(const CheckRun& run);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_SELECTION_H_

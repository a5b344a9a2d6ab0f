// The set-up dialogue of a posting run: the selection, whether to subtract the used
// hours, the accrual method, what the maximum applies to and the accrual basis, each a
// form; cancel on a form goes back to the one before, and the method N skips the last
// two. It ends with the confirmation "ARE YOU SURE   (Y/N)".
#ifndef QX_PAYROLL_CHECKS_LEAVE_DIALOGUE_H_
#define QX_PAYROLL_CHECKS_LEAVE_DIALOGUE_H_

#include "payroll/checks/leave_options.h"

namespace qx {

// Resets the options to their defaults, binds and shows them, and runs the dialogue.
// True when the run is to go ahead; false after a cancel at the first form, when
// neither the used hours are subtracted nor an accrual made (nothing to do), or when
// the confirmation is refused.
bool run_leave_dialogue(LeaveOptions& options);

// Whether the options post anything: an accrual method other than N, or the used
// hours subtracted.
bool posts_anything(const LeaveOptions& options);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_DIALOGUE_H_

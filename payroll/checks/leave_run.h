// One posting run of sick, vacation or other leave hours: the question about the last
// run of the kind when it did not finish, the set-up dialogue, the walk of the
// employees in employee-number order, and each selected employee posted and written,
// noted in the posting journal before its record is written and marked done after.
#ifndef QX_PAYROLL_CHECKS_LEAVE_RUN_H_
#define QX_PAYROLL_CHECKS_LEAVE_RUN_H_

#include <cstdint>

#include "base/status.h"
#include "payroll/checks/leave_journal.h"
#include "payroll/checks/leave_state.h"

namespace qx {

// How a run ended.
struct RunOutcome {
  bool ran = false;       // false: cancelled, nothing to do, or no journal
  bool finished = false;  // false after a failure (shown) that stopped the run
  int32_t posted = 0;     // employees written in this run
  Status failure = 0;     // the status that stopped it
};

// Runs one posting run of leave kind `kind` (0 sick, 1 vacation, 2 other) from the
// menu; at its end the message line says how many employees were posted.
RunOutcome run_leave_posting(LeaveState& state, int kind);

// The two ways a run posts once its options are in the state and the journal is open:
// a new run (its run record written first), or the rest of the unfinished run whose
// run record is `record` (after its last employee written).
RunOutcome post_new_run(LeaveState& state, int kind, LeaveJournal* journal);
RunOutcome post_rest_of_run(LeaveState& state, int kind, LeaveJournal* journal, int32_t record);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_RUN_H_

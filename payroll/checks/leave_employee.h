// Posting one employee of a run: the employee's selection fields read from the record
// buffer, its basis hours (the check hours of its unposted checks, or the month's,
// quarter's or year's hours), its new balance and used hours worked out, noted in the
// journal, written, and marked done.
#ifndef QX_PAYROLL_CHECKS_LEAVE_EMPLOYEE_H_
#define QX_PAYROLL_CHECKS_LEAVE_EMPLOYEE_H_

#include <cstdint>

#include "base/status.h"
#include "payroll/checks/leave_arithmetic.h"
#include "payroll/checks/leave_fields.h"
#include "payroll/checks/leave_journal.h"
#include "payroll/checks/leave_selection.h"
#include "payroll/checks/leave_state.h"

namespace qx {

// What a run works with while it walks the employees.
struct LeaveRun {
  LeaveState* state = nullptr;
  int kind = 0;
  LeaveFieldNumbers fields{};
  PostingRule rule;
  AnniversaryRange anniversaries;
  LeaveJournal* journal = nullptr;
  int32_t run_record = 0;  // the run's record in the journal
  int32_t posted = 0;
};

// The run's fields, rule and anniversary range from the state's options.
void prepare_leave_run(LeaveRun* run);

// The selection fields of the employee in the employee file's record buffer.
LeaveEmployee read_leave_employee(const LeaveRun& run);

// The kind's balance, used hours, rate and maximum of the employee in the buffer.
// Returns 0, or the status of a field the dictionary lacks (shown).
Status read_leave_hours(const LeaveRun& run, LeaveHours* hours);

// The check hours of the employee in the buffer (accrual basis 1): regular, overtime
// and other hours of its checks whose field 278 is blank, followed from employee field
// 334 through check field 6; in hours.minutes when the company keeps them so. Returns
// 0, or the status of a check or a field that cannot be read (shown by the record and
// field layers), or 5 (shown with the check file's name) for a chain that loops or
// leads to a free record.
Status check_hours(const LeaveRun& run, double* hours);

// Posts employee record `record`, which is in the buffer and selected: worked out,
// noted in the journal, written, marked done. Returns 0, or the failing status after
// it has been shown (the run stops there).
Status post_employee(LeaveRun& run, int32_t record);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_EMPLOYEE_H_

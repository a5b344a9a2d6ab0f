// Which employees a posting run posts: the selection of screen 1 applied to the fields
// of an employee record, the anniversary date (field 35) compared by month and day.
#ifndef QX_PAYROLL_CHECKS_LEAVE_SELECTION_H_
#define QX_PAYROLL_CHECKS_LEAVE_SELECTION_H_

#include <cstdint>

#include "payroll/checks/leave_options.h"

namespace qx {

// The fields of an employee record that the selection reads.
struct LeaveEmployee {
  char number[kLeaveTextSize] = {};       // field 16
  double division = 0;                    // 51
  double job_class = 0;                   // 52
  double department = 0;                  // 50
  int32_t anniversary = 0;                // 35, a day number
  char status = ' ';                      // the first character of field 43
  int pay_kind = 0;                       // 41
  char leave_class[kLeaveTextSize] = {};  // the kind's class: field 57, 62 or 67
};

// The day of the same month and day in 1900 (the year and the century left out), so
// that 03/15/62 and 03.15.05 both give day 75; 0 for the empty date.
int32_t month_and_day(int32_t day);

// The month-and-day bounds of a run: the options' field-35 range in that form.
struct AnniversaryRange {
  int32_t first = 0;
  int32_t last = 0;
};
AnniversaryRange anniversary_range(const LeaveOptions& options);

// Whether the employee is posted: the number, the three numeric ranges, the
// anniversary's month and day and the leave class within their ranges (both ends
// included, texts in byte order); the status B or the employee's, and never an
// inactive employee (I); and the flag of the employee's pay kind (1 to 4) Y. Pay kind
// 0 reads the status answer in place of a flag (posted when it is Y); a pay kind above
// 4 is never posted.
bool employee_selected(const LeaveEmployee& employee, const LeaveOptions& options,
                       const AnniversaryRange& range);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_SELECTION_H_

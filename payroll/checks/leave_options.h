// The choices of a posting run of sick, vacation or other leave hours: the selection of
// screen 1 and the answers of screens 2, 4, 6 and 7, in the forms the screens bind.
#ifndef QX_PAYROLL_CHECKS_LEAVE_OPTIONS_H_
#define QX_PAYROLL_CHECKS_LEAVE_OPTIONS_H_

namespace qx {

// Leave kinds: the menu choice minus 1.
inline constexpr int kSickLeave = 0;
inline constexpr int kVacationLeave = 1;
inline constexpr int kOtherLeave = 2;
inline constexpr int kLeaveKinds = 3;

// Text variables have room for any edit text; the screens' fields are narrower.
inline constexpr int kLeaveTextSize = 81;
inline constexpr int kPayKinds = 4;

struct LeaveOptions {
  char first_employee[kLeaveTextSize] = {};  // screen 1: 1
  char last_employee[kLeaveTextSize] = {};   // 2
  double lowest_division = 0;                // 3, 4: employee field 51
  double highest_division = 0;
  double lowest_job_class = 0;  // 5, 6: field 52
  double highest_job_class = 0;
  double lowest_department = 0;  // 7, 8: field 50
  double highest_department = 0;
  double first_anniversary = 0;  // 9, 10: field 35, by month and day
  double last_anniversary = 0;
  char first_class[kLeaveTextSize] = {};  // 11, 12: the kind's leave class
  char last_class[kLeaveTextSize] = {};
  char status[kLeaveTextSize] = {};                // 13: B any, or the status letter
  char pay_kinds[kPayKinds][kLeaveTextSize] = {};  // 14 to 17: Y posts pay kind 1 to 4
  char method[kLeaveTextSize] = {};                // screen 2: 1, A add, R replace, N none
  double basis = 0;                                // screen 4: 1, the accrual basis number
  char subtract[kLeaveTextSize] = {};              // screen 6: 1, Y subtract the used hours
  char maximum[kLeaveTextSize] = {};               // screen 7: 1, E the balance, B the accrual
};

// The defaults of every new dialogue: every employee ("      " to "zzzzzz"), every
// number 0 to 32767, every month and day (0 to 12/31), every class ("    " to "zzzz"),
// the letters empty and the basis 0.
void set_default_options(LeaveOptions* options);

// The accrual basis number: the basis truncated to an integer (0 for values outside
// the 16-bit range).
int basis_number(const LeaveOptions& options);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_OPTIONS_H_

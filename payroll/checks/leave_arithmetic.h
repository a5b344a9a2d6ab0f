// The arithmetic of posting one employee's leave hours: the used hours taken off the
// balance, the accrual (a rate times a basis, or the rate itself) added to it or put in
// its place, and the maximum applied to the accrual or to the ending balance. Every
// step rounds to 4 decimals (half away from zero), as the amounts print.
#ifndef QX_PAYROLL_CHECKS_LEAVE_ARITHMETIC_H_
#define QX_PAYROLL_CHECKS_LEAVE_ARITHMETIC_H_

namespace qx {

// One leave kind's four numbers as the employee record holds them: in hours.minutes
// when the company keeps its hours so (the rate never: it is a ratio, or an accrual
// in decimal hours).
struct LeaveHours {
  double balance = 0;
  double used = 0;
  double rate = 0;
  double maximum = 0;  // 0: no maximum
};

// Accrual methods and what the maximum applies to, as the clerk answers them.
inline constexpr char kAccrualAdd = 'A';
inline constexpr char kAccrualReplace = 'R';
inline constexpr char kAccrualNone = 'N';
inline constexpr char kMaximumOfBalance = 'E';
inline constexpr char kMaximumOfAccrual = 'B';

struct PostingRule {
  bool subtract_used = false;
  char method = kAccrualNone;
  char maximum_applies = ' ';
  int basis_number = 0;        // 1 check hours, 2 month, 3 quarter, 4 year hours
  bool hours_minutes = false;  // the company keeps hours as hours.minutes
};

// Whether the basis number takes a basis (1 to 4); with any other number the rate
// itself is the accrual.
bool basis_counts(int basis_number);

// The balance and used hours after posting, in the record's form. `basis` is the
// basis hours in the record's form (hours.minutes with the hours flag); it is read
// only when the rule accrues with a basis number of 1 to 4.
struct PostedHours {
  double balance = 0;
  double used = 0;
};
PostedHours post_leave_hours(const LeaveHours& stored, double basis, const PostingRule& rule);

// The running total of check hours (decimal hours, 4 decimals) with a check's regular,
// overtime and other hours added one by one (each first turned into decimal hours when
// the company keeps hours.minutes).
double add_check_hours(double total, const double hours[3], bool hours_minutes);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_ARITHMETIC_H_

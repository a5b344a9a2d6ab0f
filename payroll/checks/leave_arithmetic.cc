/*
 * Works out leave balances in decimal hours, whichever form the record keeps. post_leave_hours
 * converts hours.minutes on entry and back on return, and in between takes off the used hours,
 * applies the accrual and then the maximum. add_check_hours builds the check total that can serve
 * as its basis; that total stays decimal, so its caller converts it.
 */
#include "payroll/checks/leave_arithmetic.h"

#include "base/decimal_rounding.h"
#include "values/hours.h"

namespace qx {
namespace {

double round4(double x) { return decimal_rounded(x, 4, kRoundHalfAway); }

bool capped(double value, double maximum) { return maximum != 0 && value > maximum; }

}  // namespace

bool basis_counts(int basis_number) { return basis_number >= 1 && basis_number <= 4; }

PostedHours post_leave_hours(const LeaveHours& stored, double basis, const PostingRule& rule) {
  const bool hm = rule.hours_minutes;
  double balance = hm ? to_decimal_hours(stored.balance) : stored.balance;
  double used = hm ? to_decimal_hours(stored.used) : stored.used;
  double maximum = hm ? to_decimal_hours(stored.maximum) : stored.maximum;
  const bool of_balance = rule.maximum_applies == kMaximumOfBalance;

  if (rule.subtract_used) {
    balance = round4(balance - used);
    if (of_balance && capped(balance, maximum)) balance = maximum;
    used = 0;
  }
  if (rule.method != kAccrualNone) {
    double accrual = stored.rate;
    if (basis_counts(rule.basis_number)) {
      // Only the basis is converted, never the rate: 40.30 in hours.minutes at 0.1 gives 40.5 *
      // 0.1 = 4.05.
      accrual = round4((hm ? to_decimal_hours(basis) : basis) * stored.rate);
    }
    if (rule.maximum_applies == kMaximumOfAccrual && capped(accrual, maximum)) accrual = maximum;
    if (rule.method == kAccrualAdd) balance = round4(balance + accrual);
    // Replacing discards the balance reduced above, yet used stays 0 if it was subtracted.
    if (rule.method == kAccrualReplace) balance = accrual;
  }
  if (of_balance && capped(balance, maximum)) balance = maximum;
  if (hm) return {to_hours_minutes(balance), to_hours_minutes(used)};
  return {balance, used};
}

double add_check_hours(double total, const double hours[3], bool hours_minutes) {
  for (int i = 0; i < 3; ++i) {
    total = round4(total + (hours_minutes ? to_decimal_hours(hours[i]) : hours[i]));
  }
  return total;
}

}  // namespace qx

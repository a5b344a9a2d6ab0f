// The sample company: a realistic, deterministic payroll of a small manufacturer, made
// in memory (qxkit/payroll_records.h) from a seed, a number of employees and a date.
//
// The story it tells, period by period (pay periods of two weeks ending on Fridays, the
// last one on or before the date):
//   - every period but the last is paid and posted: its checks are printed and numbered
//     from 10001 in employee-number order, dated with the period's end, and marked
//     posted (check field 278 "P"), so their amounts are in the employees' month,
//     quarter and year totals and in the period-to-date records (month, quarter and
//     year of the last posted period, whose month is not closed yet);
//   - the last period is the check run at hand: its checks are ready and not printed,
//     without number or date, and not posted;
//   - in the second period (when there are three or more) two checks were spoiled: each
//     is kept as a voided check ("*VOIDED*", no amounts, posted "V") and was replaced by
//     a manual check with the pay; in the middle period the sales staff were paid a
//     bonus by manual check; manual checks are numbered from 501;
//   - with eight employees or more the last one has left: an inactive employee whose
//     final pay (with the vacation not taken) is a manual check of the current run.
// Hourly staff are paid regular, overtime, vacation and sick hours, salaried staff a
// salary; the sales staff also a mileage allowance (a class-T pay type). Deductions are
// federal and state withholding, social security, medicare, union dues (with the
// employer's pension contribution as the union's second value) and 401(k) savings.
// Every amount is whole cents: net = gross - deductions on every check, and the period
// totals are the sums of the posted checks.
#ifndef QX_QXKIT_SAMPLE_COMPANY_H_
#define QX_QXKIT_SAMPLE_COMPANY_H_

#include <cstdint>
#include <string>

#include "qxkit/payroll_records.h"

namespace qx::kit {

struct SampleOptions {
  int employees = 24;
  uint64_t seed = 1;
  int32_t date = 0;  // day number of "today"; the last period ends on or before it
  int periods = 6;   // pay periods, the current run included
};

inline constexpr int kSampleMaxPeriods = 26;

// REQUIRES: 1 <= employees, 1 <= periods <= kSampleMaxPeriods, date in 2001..2099.
Payroll make_sample_company(const SampleOptions& options);

// The sample's fixed tables.
std::vector<PayType> sample_pay_types();
std::vector<DeductionType> sample_deduction_types();
std::vector<Union> sample_unions();

// The end of the last pay period: the Friday on or before `date`.
int32_t last_period_end(int32_t date);

}  // namespace qx::kit

#endif  // QX_QXKIT_SAMPLE_COMPANY_H_

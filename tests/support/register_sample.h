// The sample payroll of the check register's tests: six employees paid every two weeks
// from 02.27.26 to 04.10.26 (hourly with overtime, salaried, with vacation, bonus and
// memo pay), the usual deductions, and the checks that make a register interesting: a
// manual check, three voided checks (equal check numbers, one of them without lines), a
// check without net pay, a check whose direct deposit field holds a negative amount,
// and check numbers that do not follow the index order.
#ifndef QX_TESTS_SUPPORT_REGISTER_SAMPLE_H_
#define QX_TESTS_SUPPORT_REGISTER_SAMPLE_H_

#include <vector>

#include "tests/support/payroll_company.h"

namespace qx::testing {

// Adds the sample to an open company; returns the checks as added (in the order of
// their record numbers, the first being record 1).
std::vector<CheckSpec> add_register_sample(PayrollCompany& company);

// The pay amount of a pay line as the register computes it (decimal hours, two
// decimals), worked out here by plain arithmetic.
double sample_pay_amount(const PayLine& line);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_REGISTER_SAMPLE_H_

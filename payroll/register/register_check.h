// Printing one check of the register: its heading with the check's hours, its pay
// lines with their amounts, and its deductions in groups of equal consecutive types;
// the amounts go into the distribution files as they are printed.
#ifndef QX_PAYROLL_REGISTER_REGISTER_CHECK_H_
#define QX_PAYROLL_REGISTER_REGISTER_CHECK_H_

#include <cstdint>

#include "payroll/chain_guard.h"
#include "payroll/register/register_state.h"
#include "payroll/type_record.h"

namespace qx {

// Prints the check whose record is in the check file's record buffer.
void print_check(RegisterState& state, int32_t check);

// The pay amount of the pay detail in the detail file's record buffer: field 286, or,
// when field 287 is Y, 286 times the hours of field 285 (hours.minutes turned into
// decimal hours first when the company keeps them so), rounded to the company's
// decimals; plus field 288 times field 289. The line prints it as it is; it is rounded
// where it is added to the distribution.
double pay_amount(const RegisterState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_REGISTER_CHECK_H_

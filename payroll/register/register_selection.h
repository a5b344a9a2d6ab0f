// Which checks the register lists: the options' defaults, the selection of a check,
// and the walk over the check index from the low key to the high key of the run.
#ifndef QX_PAYROLL_REGISTER_REGISTER_SELECTION_H_
#define QX_PAYROLL_REGISTER_REGISTER_SELECTION_H_

#include <cstdint>

#include "base/status.h"
#include "payroll/register/register_state.h"

namespace qx {

inline constexpr char kVoidedCheckNumber[] = "*VOIDED*";

// Dates 0 (no lower bound) and the calendar's last day; Y for options 3, 4, 6 and 10,
// N for option 5 (sort).
void set_default_options(RegisterOptions* options);

inline bool option_yes(const char* option) { return option[0] == 'Y'; }

// Whether the check in the check file's record buffer is listed: its date (field 275)
// within the options' dates, both ends included; its status (277) not 0; its kind
// (263 Y or not) wanted by option 3 or 4; voided (262 exactly "*VOIDED*") only with
// option 6; and, with option 10 N, field 271 above 0.
bool check_selected(const RegisterState& state);

// Reads the checks of the check index in key order from the run's low key to its high
// key and calls visit with the number of each check that is selected, its record in
// the check file's record buffer. The key's first field (the employee number) runs
// over all its values; the dates are those of the selection, and the keys of other
// dates are passed over without their checks being read (payroll/check_date_skip.h),
// as the selection would leave those checks out. A check that cannot be
// read has been shown by the record layer and is passed over, as is one deleted since
// its key was found; a damaged or unreadable index ends the walk with its status shown
// for the index, a damaged one also when it names a check past the check file's end. A
// visitor that sets state.walk_ended ends the walk after it.
using CheckVisitor = void (*)(RegisterState& state, int32_t check);
Status walk_selected_checks(RegisterState& state, CheckVisitor visit);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_REGISTER_SELECTION_H_

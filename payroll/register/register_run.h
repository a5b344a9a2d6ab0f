// One run of the check register once its options are taken: printed in the order of
// the check index, or collected in the console's work file for the sort utility and
// printed from it when the program is entered again after the sort (its work file:
// payroll/register/register_work.h).
#ifndef QX_PAYROLL_REGISTER_REGISTER_RUN_H_
#define QX_PAYROLL_REGISTER_REGISTER_RUN_H_

#include <cstdint>

#include "base/status.h"
#include "payroll/register/register_state.h"
#include "payroll/register/register_work.h"

namespace qx {

inline constexpr char kRegisterChainName[] = "PQXPY18";

// Prints the register of the options in check-index order to the destination chosen:
// the checks, the summary, then the end of the report (the program's screen is shown
// again by the caller).
void print_register(RegisterState& state);

// Collects the selected checks in the work file and starts the sort, which does not
// come back. Returns when there is nothing to sort (the work file deleted) or after a
// failure that has been shown (location 96 for the work file, 80 for the sort).
Status collect_for_sort(RegisterState& state);

// At the program's entry: when the console's work file is the register's own (its tag,
// its size and its records agree, payroll/register/register_work.h), prints the
// register from it after the user has chosen a destination (the layout is the one of
// the run that wrote it), and deletes it; a leftover of a run that did not end is said
// first. Any other work file is deleted with a message naming it. Returns true when a
// work file of the register was found.
bool resume_after_sort(RegisterState& state);

// Prints the register from the `count` work records of the sorted work file open on
// `work`: each check read by its record number (the selection was applied when the
// file was written), then the summary and the end of the report.
void print_sorted_register(RegisterState& state, int16_t work, int32_t count);

// The start and the end of a printed register: the print started, the layout's
// variables bound, the totals and the distribution files made; and the report
// finished, the device stopped, the layout released, the distribution files deleted.
void prepare_report(RegisterState& state);
void finish_register(RegisterState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_REGISTER_RUN_H_

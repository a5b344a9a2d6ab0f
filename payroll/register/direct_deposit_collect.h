// Collecting the direct deposit report: the employees (Report mode) or the checks
// (Audit mode) of the options' ranges, read in the order of the employee index or the
// check index and written to the console's work file; then the sort by group and
// employee number when more than one group can occur, or the report printed from the
// work file at once.
#ifndef QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_COLLECT_H_
#define QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_COLLECT_H_

#include "base/status.h"
#include "payroll/register/direct_deposit_state.h"

namespace qx {

inline constexpr char kDepositChainName[] = "PQXPY23";

// Whether an employee passes the options: its number (field 16) compared as text from
// the first to the last number, over each bound's length and its zero; its name (field
// 17) compared over the length of each name bound; its group (field 68) within the
// lowest and highest group.
bool employee_selected(const DepositOptions& options, const char* number, const char* name,
                       double group);

// Collects the run of state.mode into a new work file. With a lowest and a highest
// group that differ, the file goes to the sort, which does not come back (the program
// is entered again through "PQXPY23"); otherwise it is printed at once. Returns after
// printing, or after a failure that has been shown (the work file then deleted): its
// creation (location 96), a record or the header that cannot be written (location 0
// with the file's name), an index that cannot be read or that names a record past
// its data file (location 58; message 32 for the latter, the index marked damaged), a
// sort that cannot be started (location 80).
Status collect_deposits(DepositState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_COLLECT_H_

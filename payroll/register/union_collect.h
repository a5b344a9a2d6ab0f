// Collecting the union report's lines into the console's work file and handing it to
// the sort utility. Report mode walks the employee index and takes each employee's
// period-to-date deductions, then pay; Audit mode walks the check index and takes each
// check's deduction lines, then its pay lines. A line is left out when:
//   1. its union number is 0;
//   2. its union is not in the union table, or the union's class lies outside the
//      class range;
//   3. Report: all the period's values of the record are 0; Audit: the check date lies
//      outside the date range, the line's field 48 is blank, or its field 279 is 1 and
//      both its values (291, 292) are 0;
//   4. the union's code letter lies outside the letter range;
//   5. it is a deduction line of another deduction type than the union's (field 259).
// A check, employee or union whose index key names a record past its data file marks
// that index damaged (message 32) and ends the collection without a report, which would
// miss its lines; a key whose record is free (deleted meanwhile) is passed over.
#ifndef QX_PAYROLL_REGISTER_UNION_COLLECT_H_
#define QX_PAYROLL_REGISTER_UNION_COLLECT_H_

#include <cstdint>

#include "base/status.h"
#include "payroll/register/union_state.h"

namespace qx {

inline constexpr char kUnionChainName[] = "PQXPY24";

// Writes the lines of the run's options into a new work file, then the end record and
// the header. Returns the number of lines (the file closed, ready for the sort), 0
// when there is none (the file deleted), or a negated status after a failure that
// has been shown (the file deleted).
int32_t collect_union_lines(UnionState& state);

// Collects and starts the sort, which does not come back. Returns when there was no
// line or after a failure that has been shown; the work file is then deleted.
void collect_and_sort(UnionState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_COLLECT_H_

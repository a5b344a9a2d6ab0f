// Printing the union report from its sorted work file: union code letter by letter,
// employee by employee and union number by union number, each group's pay lines and
// deduction lines side by side, with totals per union number, per employee and per
// union code letter.
#ifndef QX_PAYROLL_REGISTER_UNION_PRINT_H_
#define QX_PAYROLL_REGISTER_UNION_PRINT_H_

#include <cstdint>

#include "payroll/register/union_state.h"
#include "payroll/register/union_work_file.h"

namespace qx {

// Prints the report from the work file open on `work`, whose header `header` has been
// read and found sound: the run's options restored from it, the layout loaded and the
// destination chosen (a cancelled destination prints nothing). Ends with the layout
// released and the work file closed and deleted.
void print_union_report(UnionState& state, int16_t work, const UnionHeader& header);

// The listing itself, once the layout and destination are set: the walk over the
// lines from record 1 to the first record at or beyond the header's count (or the end
// record), then the last totals and the end of the report.
void print_union_lines(UnionState& state, int16_t work, const UnionHeader& header);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_PRINT_H_

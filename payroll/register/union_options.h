// The options of a union report run, asked step by step, each cancel going back one
// step:
//   step        screen                         cancel goes to
//   layout      the layout list (2, 3)         the end of the run
//   codes       4: lowest and highest letter   layout
//   classes     7: lowest and highest class    codes
//   dates       5: first and last check date   classes        (Audit only)
//   period      6: M, Q or the year            classes        (Report only)
//   columns     8: N skips the union list      dates (Audit) or period (Report)
//   union list  9                              columns
#ifndef QX_PAYROLL_REGISTER_UNION_OPTIONS_H_
#define QX_PAYROLL_REGISTER_UNION_OPTIONS_H_

#include "payroll/register/union_state.h"

namespace qx {

// Binds the variables of screens 4 to 9 (once, at entry).
void bind_union_options(UnionState& state);

// Sets the defaults of the mode, shows them and asks the options. True when they are
// complete and the lines are to be collected; false when the run was cancelled.
bool ask_union_options(UnionState& state, UnionMode mode);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_OPTIONS_H_

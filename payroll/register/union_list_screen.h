// The union list on screen 9: fifteen places for union numbers in five groups of
// three, each union entered shown with its fields on screen 10 (row 18).
#ifndef QX_PAYROLL_REGISTER_UNION_LIST_SCREEN_H_
#define QX_PAYROLL_REGISTER_UNION_LIST_SCREEN_H_

#include "payroll/register/union_state.h"

namespace qx {

enum class UnionListResult { kDone, kCancelled };

// Paints screen 9 with its places empty and edits them from the first: Q ends the
// list, a union number takes its place (refused with message 33 when the union table
// does not hold it, 372 when an earlier place holds it, 62 when it is not a number of
// 0 to 255), 0 leaves the rest of its group empty. Going back from a place blanks it
// and edits the one before; from the first place the list is cancelled. The union
// list of `state` holds the numbers entered.
UnionListResult edit_union_list(UnionState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_LIST_SCREEN_H_

// The program table of QXPY0702.EXE: every program of the payroll module and the sort
// utility, in the order QXPY00 to QXPY27, QXPY50 to QXPY58, SORT00, each with the group
// of the executable that holds it. Only programs of group 07 have an entry function here; a
// program of the group whose code is not built in yet has none, and the dispatcher
// reports it as a load error.
#ifndef QX_PAYROLL_REGISTER_QXPY0702_PROGRAMS_H_
#define QX_PAYROLL_REGISTER_QXPY0702_PROGRAMS_H_

#include "runtime/dispatcher.h"

namespace qx {

// The executable's own overlay name.
inline constexpr char kQxpy0702Name[] = "QXPY0702.OVR";
// 38 entries and the end entry (name null).
inline constexpr int kQxpy0702ProgramCount = 38;
extern const ProgramTableEntry kQxpy0702Programs[kQxpy0702ProgramCount + 1];

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_QXPY0702_PROGRAMS_H_

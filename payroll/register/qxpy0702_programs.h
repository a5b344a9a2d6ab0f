// The program table of QXPY0702.EXE: every program of the payroll module and the sort
// utility, in the order QXPY00 to QXPY27, QXPY50 to QXPY58, SORT00, each with the group
// of the executable that holds it. Only programs of group 07 have an entry function here; a
// program of the group whose code is not built in yet has none, and the dispatcher
// reports it as a load error.
#ifndef QX_PAYROLL_REGISTER_QXPY0702_PROGRAMS_H_
#define QX_PAYROLL_REGISTER_QXPY0702_PROGRAMS_H_

#include <array>

#include "payroll/module_programs.h"
#include "payroll/register/check_register.h"
#include "payroll/register/direct_deposit.h"
#include "payroll/register/union_report.h"
#include "program/dispatcher.h"
#include "sort/sort_program.h"

namespace qx {

// The executable's own overlay name.
inline constexpr char kQxpy0702Name[] = "QXPY0702.OVR";
// 38 entries and the end entry (name null).
inline constexpr int kQxpy0702ProgramCount = 38;
inline constexpr auto kQxpy0702Table = program_table<kQxpy0702ProgramCount>(
    std::array<ProgramEntryOf, 4>{{{"QXPY18", check_register_entry},
                                   {"QXPY23", direct_deposit_entry},
                                   {"QXPY24", union_report_entry},
                                   {"SORT00", sort00_entry}}});
inline constexpr const ProgramTableEntry* kQxpy0702Programs = kQxpy0702Table.data();

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_QXPY0702_PROGRAMS_H_

// The program table of QXPY0602.EXE: every program of the payroll module, in
// the order QXPY00 to QXPY27, QXPY50 to QXPY58, each with the group of the
// executable that holds it. Only programs of group 06 have an entry function here; a
// program of the group whose code is not built in yet has none, and the dispatcher
// reports it as a load error.
#ifndef QX_PAYROLL_CHECKS_QXPY0602_PROGRAMS_H_
#define QX_PAYROLL_CHECKS_QXPY0602_PROGRAMS_H_

#include <array>

#include "payroll/checks/leave_posting.h"
#include "payroll/checks/print_checks.h"
#include "payroll/module_programs.h"
#include "program/dispatcher.h"

namespace qx {

// The executable's own overlay name.
inline constexpr char kQxpy0602Name[] = "QXPY0602.OVR";
// 37 entries (no sort utility) and the end entry (name null).
inline constexpr int kQxpy0602ProgramCount = 37;
inline constexpr auto kQxpy0602Table = program_table<kQxpy0602ProgramCount>(
    std::array<ProgramEntryOf, 2>{
        {{"QXPY17", print_checks_entry}, {"QXPY51", post_sick_vacation_entry}}});
inline constexpr const ProgramTableEntry* kQxpy0602Programs = kQxpy0602Table.data();

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_QXPY0602_PROGRAMS_H_

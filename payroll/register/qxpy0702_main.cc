// QXPY0702.EXE: payroll group 07 (check register, direct deposit report, union report
// and the sort utility). Started by the launcher with the overlay name of a program.
#include "payroll/register/qxpy0702_programs.h"

int main(int argc, char** argv) {
  qx::executable_entry(argc, argv, qx::kQxpy0702Programs, qx::kQxpy0702Name);
}

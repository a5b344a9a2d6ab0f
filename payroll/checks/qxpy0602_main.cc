// QXPY0602.EXE: payroll group 06 (print checks, post sick/vacation). Started by the
// launcher with the overlay name of a program.
#include "payroll/checks/qxpy0602_programs.h"

int main(int argc, char** argv) {
  qx::executable_entry(argc, argv, qx::kQxpy0602Programs, qx::kQxpy0602Name);
}

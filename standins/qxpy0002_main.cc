// QXPY0002.EXE, the payroll module's menu (program QXPY00): a stand-in for a program outside check
// processing (standins/standin_programs.h). Started by the launcher with an overlay name.
#include "standins/standin_programs.h"

int main(int argc, char** argv) {
  qx::executable_entry(argc, argv, qx::module_menu_programs(), qx::kModuleMenuExecutableName);
}

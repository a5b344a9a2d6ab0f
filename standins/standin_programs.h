// Stand-ins for the product's programs outside check processing, so that an installation
// is usable on its own: the product menu (QAVIK.EXE, the overlay "QAVIK.OVR"), the
// payroll module's menu (program QXPY00 in QXPY0002.EXE) and Utility Program 2, the
// station set-up (program UTIL02 in UTIL0002.EXE). They are programs of the system like
// the others: the dispatcher runs them, they start up, show their menus and chain.
//
//   QXPY00  lists and offers the check-processing programs that are built into their
//           group's executable (print checks, the check register, the direct deposit and
//           union reports, post sick/vacation); never the sort utility. Quit goes to the
//           product menu.
//   QAVIK   offers the payroll module and the station set-up; Quit leaves for the
//           operating system.
//   UTIL02  tells which console is not set up, and why, and how to set it up with
//           qxkit; once the station is defined it goes on to the product menu. Reached
//           with the station defined, it shows the station and how to change it.
#ifndef QX_STANDINS_STANDIN_PROGRAMS_H_
#define QX_STANDINS_STANDIN_PROGRAMS_H_

#include <string>
#include <vector>

#include "program/dispatcher.h"

namespace qx {

inline constexpr char kModuleMenuExecutableName[] = "QXPY0002.OVR";
inline constexpr char kProductMenuExecutableName[] = "QAVIK.OVR";
inline constexpr char kUtilityExecutableName[] = "UTIL0002.OVR";

// The program tables of the three executables (each ended by an entry whose name is
// null). The module menu's table holds every program of the module, as the payroll
// executables' tables do, so the dispatcher hands every other program to its group.
const ProgramTableEntry* module_menu_programs();
const ProgramTableEntry* product_menu_programs();
const ProgramTableEntry* utility_programs();

// A check-processing program as the module menu offers it.
struct OfferedProgram {
  int number;         // 17 = QXPY17
  const char* item;   // the menu item
  const char* title;  // the line on the menu screen
};
// The programs of check processing whose entry is built into their group's executable,
// in program-number order.
std::vector<OfferedProgram> programs_on_offer();

}  // namespace qx

#endif  // QX_STANDINS_STANDIN_PROGRAMS_H_

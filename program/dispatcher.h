// The program dispatcher: each executable holds several programs of the payroll
// module and runs them one after the other. It takes the name of the program to run
// from the next-program name, finds it in the executable's program table, calls its
// entry when the program belongs to this executable's group, and otherwise starts the
// executable of the program's group through the launcher, which replaces this one.
//
// Names:
//   program name      QXPY18         module code and program number
//   overlay name      QXPY1802.OVR   optional directory, program name, sub-number, ".OVR"
//   own name          QXPY0702.OVR   the executable's own overlay name (group 07)
//   executable name   QXPY0802.EXE   overlay name with the group for the number, ".EXE"
//   product menu      QAVIK.OVR      the default next-program name
//   launcher          QAVIKC.EXE     starts another executable
//
// A program ends by naming the next one and jumping back to the dispatcher's return
// point (services/next_program.h); the dispatcher catches that jump around the entry.
#ifndef QX_PROGRAM_DISPATCHER_H_
#define QX_PROGRAM_DISPATCHER_H_

#include <cstdint>

#include "services/next_program.h"

namespace qx {

inline constexpr char kLauncherName[] = "QAVIKC.EXE";

// Dispatch status of one run: the program was called and came back, or it was not run
// (not in the table although of this executable's module, or the launcher failed).
inline constexpr int16_t kDispatchRan = 0;
inline constexpr int16_t kDispatchNotRun = 1;

using ProgramEntryFunction = int16_t (*)();

// One entry of a program table; the table ends with an entry whose name is null.
struct ProgramTableEntry {
  const char* name;            // program name, 6 characters ("QXPY18")
  ProgramEntryFunction entry;  // null when another executable holds the program
  const char* group;           // 2-digit group of the executable that holds it
};

// The executable's own overlay name ("QXPY0702.OVR"), empty before the entry ran.
const char* own_executable_name();
// Installs the program table and the own overlay name without running anything
// (executable_entry does it; tests call it directly). REQUIRES: both outlive the run.
void set_program_table(const ProgramTableEntry* table, const char* own_name);

// The executable entry: called by main with its arguments, its program table and its
// own overlay name. The first argument, when present, names the first program. Never
// returns: the executable ends through the fatal exit or is replaced by the launcher.
// An argument longer than the next-program name is refused with a message and the
// fatal exit.
[[noreturn]] void executable_entry(int argc, const char* const argv[],
                                   const ProgramTableEntry* table, const char* own_name);

// Runs the program named by `name` (the next-program name is not changed here) and
// returns the dispatch status.
int16_t run_program(const char* name);

// k + 1 when entry k is `program` and belongs to this executable's group, -(k + 1)
// when it belongs to another group, 0 when no entry matches (case-sensitive, whole).
int16_t find_program(const char* program);

// Starts the launcher with the executable of `group` for `overlay` (the product menu
// keeps its own name); returns 1 only when the launcher could not be started (the
// console is then started up again). Short of memory: a message and the fatal exit.
int16_t start_group_executable(const char* overlay, const char* group);

// The value the last program came back with, for tests.
int16_t last_return_value();

}  // namespace qx

#endif  // QX_PROGRAM_DISPATCHER_H_

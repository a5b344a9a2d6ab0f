// A test executable: the program table of QXPY0702.EXE with test entries for QXPY18
// and QXPY23, so that the routing tests can watch the dispatcher call an entry.
//   QXPY18  says that it was called, names QXPY23 as the next program and returns 0
//   QXPY23  says what the last program came back with, then chains to QXPY2002.OVR
#include <cstdio>
#include <cstring>

#include "payroll/register/qxpy0702_programs.h"

namespace {

qx::ProgramTableEntry g_table[qx::kQxpy0702ProgramCount + 1];

void say(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

int16_t check_register_probe() {
  say("QXPY18 entry called\n");
  qx::set_next_program_name("QXPY2302.OVR");
  return 0;
}

int16_t direct_deposit_probe() {
  char line[64];
  std::snprintf(line, sizeof line, "came back with %d\n", qx::last_return_value());
  say(line);
  qx::set_next_program_name("QXPY2002.OVR");
  qx::return_to_dispatcher(0);
}

void set_entry(const char* name, qx::ProgramEntryFunction entry) {
  for (qx::ProgramTableEntry& e : g_table) {
    if (e.name && std::strcmp(e.name, name) == 0) e.entry = entry;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::memcpy(g_table, qx::kQxpy0702Programs, sizeof g_table);
  set_entry("QXPY18", check_register_probe);
  set_entry("QXPY23", direct_deposit_probe);
  qx::executable_entry(argc, argv, g_table, qx::kQxpy0702Name);
}

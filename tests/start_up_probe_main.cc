// A test executable: the program table of QXPY0602.EXE with a probe program as QXPY51,
// which runs the program start-up and the screen header and then either chains to a
// reference or shows a menu again and again, printing each result on row 5 and waiting
// for a key before the next menu.
//
// Environment (besides the system's own variables):
//   QX_PROBE_CHAIN    a program reference to chain to after the start-up
//   QX_PROBE_ITEMS    the menu items, separated by commas (default Print,Reprint,Manual)
//   QX_PROBE_TYPE     the menu type (default 0)
//   QX_PROBE_NUMBER   the program number of the context (default 51)
#include <cstdlib>
#include <cstring>

#include "console/field_editor.h"
#include "console/menu.h"
#include "console/screen_header.h"
#include "data/chaining.h"
#include "payroll/checks/qxpy0602_programs.h"
#include "platform/platform.h"
#include "program/program_start_up.h"
#include "services/print.h"
#include "services/program_context.h"

namespace {

qx::ProgramTableEntry g_table[qx::kQxpy0602ProgramCount + 1];

const char* env(const char* name, const char* fallback) {
  const char* v = qx::platform().get_env(name);
  return v ? v : fallback;
}

int16_t probe() {
  auto number = static_cast<uint8_t>(std::atoi(env("QX_PROBE_NUMBER", "51")));
  qx::set_program_context("Start-up Probe", "QXPY", "02.01", number);
  qx::program_start_up();
  qx::screen_header(0);
  if (const char* reference = qx::platform().get_env("QX_PROBE_CHAIN")) qx::chain_to(reference);
  static char items_text[256];
  std::strncpy(items_text, env("QX_PROBE_ITEMS", "Print,Reprint,Manual"), sizeof items_text - 1);
  const char* items[16] = {nullptr};
  int16_t count = 0;
  for (char* item = std::strtok(items_text, ","); item && count < 15;
       item = std::strtok(nullptr, ",")) {
    items[++count] = item;
  }
  auto type = static_cast<int16_t>(std::atoi(env("QX_PROBE_TYPE", "0")));
  for (int run = 1;; ++run) {
    int16_t result = qx::menu(items, count, type);
    qx::print_at(5, 2, 0, "Result %d (run %d)   ", result, run);
    char key[2] = {};
    qx::edit_field(5, 30, 0, 0, key);  // a key, so that the answer on row 22 can be read
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::memcpy(g_table, qx::kQxpy0602Programs, sizeof g_table);
  for (qx::ProgramTableEntry& e : g_table) {
    if (e.name && std::strcmp(e.name, "QXPY51") == 0) e.entry = probe;
  }
  qx::executable_entry(argc, argv, g_table, qx::kQxpy0602Name);
}

// A test executable: the program table of QXPY0602.EXE with a probe program as QXPY51,
// which adds employees to the company's employee file through the record layer, as a
// program that adds records does. After the program start-up and the screen header it
// opens the employee file with its indexes and adds QX_PROBE_ADDS employees (default 2),
// numbered from QX_PROBE_FIRST (default 900001): each add waits for a key, and its
// result stands on row 5 ("Add 2: status 31, record 0"). A key after the last ends the
// program with the clerk's Quit, so the station has let go of the file when it ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/field_editor.h"
#include "console/screen_header.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/record_file.h"
#include "payroll/checks/qxpy0602_programs.h"
#include "payroll/payroll_fields.h"
#include "platform/platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "services/fatal_exit.h"
#include "services/print.h"
#include "services/program_context.h"

namespace {

qx::ProgramTableEntry g_table[qx::kQxpy0602ProgramCount + 1];

int env_number(const char* name, int fallback) {
  const char* v = qx::platform().get_env(name);
  return v ? std::atoi(v) : fallback;
}

void wait_for_key(int16_t row) {
  char key[2] = {};
  qx::edit_field(row, 40, 0, 0, key);
}

// The employee numbered `number` (its name made from it) added to the open file.
qx::Status add_employee(int16_t employees, int number, int32_t* record) {
  using qx::kDataRecordType;
  if (qx::Status st = qx::clear_record_buffer(kDataRecordType, employees); st != qx::kOk) {
    return st;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%06d", number);
  std::memcpy(qx::find_field(kDataRecordType, qx::kEmployeeNumber.number, employees)->data, text, 6);
  std::snprintf(text, sizeof text, "Probe,No %d", number);
  std::memcpy(qx::find_field(kDataRecordType, qx::kEmployeeName.number, employees)->data, text,
              std::strlen(text));
  *record = 0;
  return qx::record_op(kDataRecordType, record, employees, qx::kRecordAdd);
}

int16_t probe() {
  qx::set_program_context("Add Probe", "QXPY", "02.01", 51);
  qx::program_start_up();
  qx::screen_header(0);
  int16_t employees = -1, by_number = -1, by_name = -1, by_department = -1;
  const qx::FileOpenEntry files[] = {{qx::kEmployeeFile, 0, 0, &employees},
                                     {qx::kEmployeeNumberIndex, 0, 0, &by_number},
                                     {qx::kEmployeeNameIndex, 0, 0, &by_name},
                                     {qx::kEmployeeDepartmentIndex, 0, 0, &by_department},
                                     {0, 0, 0, nullptr}};
  if (qx::Status st = qx::open_company_files("QXPY", "01", files); st != qx::kOk) {
    qx::print_at(5, 2, 0, "Open: status %d", st);
  } else {
    const int adds = env_number("QX_PROBE_ADDS", 2), first = env_number("QX_PROBE_FIRST", 900001);
    for (int i = 1; i <= adds; ++i) {
      qx::print_at(4, 2, 0, "A key adds employee %ld", static_cast<long>(first + i - 1));
      wait_for_key(4);
      int32_t record = 0;
      const qx::Status added = add_employee(employees, first + i - 1, &record);
      qx::print_at(5, 2, 0, "Add %d: status %d, record %ld        ", i, added,
                   static_cast<long>(record));
    }
  }
  qx::print_at(6, 2, 0, "A key ends.");
  wait_for_key(6);
  qx::quit_exit();
}

}  // namespace

int main(int argc, char** argv) {
  std::memcpy(g_table, qx::kQxpy0602Programs, sizeof g_table);
  for (qx::ProgramTableEntry& e : g_table) {
    if (e.name && std::strcmp(e.name, "QXPY51") == 0) e.entry = probe;
  }
  qx::executable_entry(argc, argv, g_table, qx::kQxpy0602Name);
}

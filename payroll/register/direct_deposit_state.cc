/*
 * Keeps the one state that collecting and printing the deposits share, and prepares it for a run.
 * Opening the files fills the handles first, because the amount decimals are then read through the
 * employee file's handle. Option defaults are set separately, per mode.
 */
#include "payroll/register/direct_deposit_state.h"

#include <cstring>

#include "data/dictionary.h"
#include "data/record_file.h"
#include "payroll/control_record.h"
#include "payroll/payroll_bytes.h"
#include "payroll/payroll_fields.h"
#include "services/program_context.h"

namespace qx {
namespace {

constexpr int kNumberWidth = 6;
constexpr int kNameWidth = 25;

void set_text(char* text, char c, int n) {
  fill_bytes(text, static_cast<size_t>(n), static_cast<uint8_t>(c));
  text[n] = '\0';
}

// The control record's decimals for amounts; 2 when the record cannot be read.
int amount_decimals(int16_t employees) {
  int32_t record = 0;
  // The read has to come first: the decimals are then taken by the file handle alone.
  if (record_op(kControlRecordType, &record, employees, kRecordGet) != kOk) return 2;
  return control_amount_decimals(employees);
}

}  // namespace

DepositState& deposit_state() {
  static DepositState state;
  return state;
}

void open_deposit_files(DepositState& state) {
  DepositFiles& f = state.files;
  FileOpenEntry list[] = {
      {kEmployeeFile, 0, 0, &f.employees},
      {kEmployeeNumberIndex, 0, 0, &f.employee_index},
      {kEmployeeNameIndex, 0, 0, &f.name_index},
      {kEmployeeDepartmentIndex, 0, 0, &f.department_index},
      {kCheckFile, 0, 0, &f.checks},
      {kCheckIndex, 0, 0, &f.check_index},
      {0, 0, 0, nullptr},
  };
  const ProgramContext& p = program_context();
  ignore_status(open_company_files(p.module, p.company, list));
  state.decimals = amount_decimals(f.employees);
}

void set_default_options(DepositMode mode, DepositOptions* o) {
  set_text(o->first_number, ' ', kNumberWidth);
  // Lowercase z sorts after digits and capitals in ASCII, so ZZ0001 still falls below zzzzzz.
  set_text(o->last_number, 'z', kNumberWidth);
  set_text(o->first_name, ' ', kNameWidth);
  set_text(o->last_name, 'z', kNameWidth);
  // Starting at 1 leaves out group 0 unless the option is lowered.
  o->lowest_group = 1;
  o->highest_group = 255;
  // Only this mode's own options are set; the other mode's keep their earlier values.
  if (mode == DepositMode::kAudit) {
    o->first_date = 0;
    o->last_date = parse_date(kLastDateText);
  } else {
    o->period[0] = '\0';
  }
}

}  // namespace qx

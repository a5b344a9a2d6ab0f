/*
 * Keeps the register's single state object and fills in its file handles and control values when
 * the program is entered.
 */
#include "payroll/register/register_state.h"

#include "data/dictionary.h"
#include "data/record_file.h"
#include "payroll/control_record.h"
#include "services/program_context.h"

namespace qx {
namespace {

// Needs the employee file open: the control record is record 0 of that file, and the values are
// taken from its record buffer.
void read_control_values(RegisterState& state) {
  int16_t employees = state.files.employees;
  int32_t record = 0;
  ignore_status(record_op(kControlRecordType, &record, employees, kRecordGet));
  state.control.hours_minutes = control_number(kControlHoursMinutes, employees) != 0;
  state.control.clock = control_number(kControlClockHours, employees) != 0;
  state.control.decimals = control_amount_decimals(employees);
}

}  // namespace

RegisterState& register_state() {
  // Built on the first call and kept until the program ends, so values stay from one call to the
  // next.
  static RegisterState state;
  return state;
}

void open_register_files(RegisterState& state) {
  RegisterFiles& f = state.files;
  // Each entry names a file and where its handle goes; the zero entry ends the list.
  FileOpenEntry list[] = {
      {kEmployeeFile, 0, 0, &f.employees},
      {kPayTypeFile, 0, 0, &f.pay_types},
      {kDeductionTypeFile, 0, 0, &f.deduction_types},
      {kCheckFile, 0, 0, &f.checks},
      {kCheckDetailFile, 0, 0, &f.details},
      {kCheckIndex, 0, 0, &f.check_index},
      {0, 0, 0, nullptr},
  };
  const ProgramContext& p = program_context();
  ignore_status(open_company_files(p.module, p.company, list));
  read_control_values(state);
}

}  // namespace qx

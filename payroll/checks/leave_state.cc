/*
 * Holds the program's single LeaveState and ties it to the company's files and to the option
 * screens. Opening fills the file handles first, because the hours flag is then read through the
 * employee file's handle. The show and blank functions name screens and take no options, so
 * bind_leave_options has to run before show_leave_options has values to show.
 */
#include "payroll/checks/leave_state.h"

#include "data/dictionary.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/checks/leave_fields.h"
#include "services/program_context.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

constexpr int16_t kControlRecord = 1;
constexpr uint8_t kExclusive = 1;
constexpr uint8_t kInquiry = 1;

constexpr uint8_t kSelectionScreen = 1;
constexpr uint8_t kMethodScreen = 2;
constexpr uint8_t kBasisScreen = 4;
constexpr uint8_t kSubtractScreen = 6;
constexpr uint8_t kMaximumScreen = 7;
// Screen 3 is left out because it shows the employee being posted, not an option.
constexpr uint8_t kOptionScreens[] = {kSelectionScreen, kMethodScreen, kBasisScreen,
                                      kSubtractScreen, kMaximumScreen};

void read_control_values(LeaveState& state) {
  int16_t employees = state.files.employees;
  int32_t record = 0;
  double hours_minutes = 0;
  if (record_op(kControlRecord, &record, employees, kRecordGet) == kOk) {
    ignore_status(
        get_number_field(kControlRecord, kHoursMinutesControl, employees, &hours_minutes));
  }
  // A control record that cannot be read leaves the local value at 0, so the flag becomes false
  // whatever it was before.
  state.hours_minutes = hours_minutes != 0;
}

}  // namespace

LeaveState& leave_state() {
  static LeaveState state;
  return state;
}

void open_leave_files(LeaveState& state) {
  LeaveFiles& f = state.files;
  // Each entry carries the address of the handle it fills. The zero entry with the null pointer
  // ends the list, so a further file goes above it.
  FileOpenEntry list[] = {
      {kLeaveEmployeeFile, 0, kExclusive, &f.employees},
      {kLeaveNumberIndex, 0, kExclusive, &f.number_index},
      {kLeaveNameIndex, 0, kExclusive, &f.name_index},
      {kLeaveDepartmentIndex, 0, kExclusive, &f.department_index},
      {kLeaveCheckFile, kInquiry, 0, &f.checks},
      {0, 0, 0, nullptr},
  };
  const ProgramContext& p = program_context();
  // The status can be dropped because a failed open leaves for the module menu from inside the
  // call.
  ignore_status(open_company_files(p.module, p.company, list));
  read_control_values(state);
}

// The position in the array is the screen variable's number: first_employee is 1, status 13 and
// the pay kinds 14 to 17. An entry moved or inserted renumbers those after it. The screens get
// addresses, so the options must outlive their use.
void bind_leave_options(LeaveOptions& o) {
  // clang-format off
  void* selection[] = {o.first_employee,     o.last_employee,      &o.lowest_division,
                       &o.highest_division,  &o.lowest_job_class,  &o.highest_job_class,
                       &o.lowest_department, &o.highest_department, &o.first_anniversary,
                       &o.last_anniversary,  o.first_class,        o.last_class,
                       o.status,             o.pay_kinds[0],       o.pay_kinds[1],
                       o.pay_kinds[2],       o.pay_kinds[3]};
  // clang-format on
  uint16_t variable = 1;
  for (void* address : selection)
    ignore_status(bind_variable(kBindScreen, kSelectionScreen, variable++, address));
  ignore_status(bind_variable(kBindScreen, kMethodScreen, 1, o.method));
  ignore_status(bind_variable(kBindScreen, kBasisScreen, 1, &o.basis));
  ignore_status(bind_variable(kBindScreen, kSubtractScreen, 1, o.subtract));
  ignore_status(bind_variable(kBindScreen, kMaximumScreen, 1, o.maximum));
}

void show_leave_options() {
  for (uint8_t screen : kOptionScreens) show_screen_values(screen, 0);
}

void blank_leave_options() {
  for (uint8_t screen : kOptionScreens) blank_screen_fields(screen, 0);
}

}  // namespace qx

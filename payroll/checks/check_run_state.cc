#include "payroll/checks/check_run_state.h"

#include <cstring>

#include "base/format.h"
#include "data/chaining.h"
#include "data/dictionary.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/checks/check_fields.h"
#include "services/program_context.h"
#include "services/station_record.h"
#include "values/calendar.h"

namespace qx {
namespace {

namespace f = check_fields;

constexpr int16_t kControlRecord = 1;
constexpr uint8_t kReadWrite = 0;
constexpr uint8_t kInquiry = 1;  // read only: no shadow copies

double control_number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kControlRecord, field, handle, &v));
  return v;
}

// A one-byte count of decimals; the decimal rounding takes it modulo 16, 7 to 15 as 6.
int decimals_of(double v) { return v >= 0 && v <= 255 ? static_cast<int>(v) : 0; }

// A company whose control record cannot be read (shown by the record layer) has no
// decimals or hours form to print its amounts with: the program leaves for the module
// menu, as it does for a file that does not open.
void read_control_values(CheckRun& run) {
  int16_t employees = run.files.employees;
  int32_t record = 0;
  if (record_op(kControlRecord, &record, employees, kRecordGet) != kOk) chain_to("P00");
  run.control.hours_minutes = control_number(f::kHoursMinutes, employees) != 0;
  run.control.clock = control_number(f::kClockHours, employees) != 0;
  run.control.rate_decimals = decimals_of(control_number(f::kRateDecimals, employees));
  run.control.decimals = decimals_of(control_number(f::kAmountDecimals, employees));
}

void set_text(char* text, const char* value) {
  format_to_buffer(text, kScreenTextSize, "%s", value);
}

}  // namespace

CheckRun& check_run() {
  static CheckRun run;
  return run;
}

void open_check_files(CheckRun& run) {
  CheckFiles& h = run.files;
  FileOpenEntry list[] = {
      {f::kEmployeeFile, kInquiry, 0, &h.employees},
      {f::kEmployeeNumberIndex, kInquiry, 0, &h.by_number},
      {f::kEmployeeNameIndex, kInquiry, 0, &h.by_name},
      {f::kDepartmentIndex, kInquiry, 0, &h.by_department},
      {f::kPayTypeFile, kInquiry, 0, &h.pay_types},
      {f::kDeductionTypeFile, kInquiry, 0, &h.deduction_types},
      {f::kCheckFile, kReadWrite, 0, &h.checks},
      {f::kDetailFile, kInquiry, 0, &h.details},
      {f::kCheckIndex, kReadWrite, 0, &h.check_index},
      {f::kPeriodDeductionFile, kInquiry, 0, &h.period_deductions},
      {0, 0, 0, nullptr},
  };
  const ProgramContext& p = program_context();
  ignore_status(open_company_files(p.module, p.company, list));
  read_control_values(run);
}

void set_default_selection(Selection* s) {
  *s = Selection{};
  s->sort_order = 1;
  set_text(s->first_employee, "      ");
  set_text(s->last_employee, "zzzzzz");
  format_to_buffer(s->first_name, kScreenTextSize, "%*r", 25, ' ');
  format_to_buffer(s->last_name, kScreenTextSize, "%*r", 25, 'z');
  s->lowest_department = 0;
  s->highest_department = 32767;
  s->first_date = 0;
  s->last_date = parse_date(kLastDateText);
  set_text(s->reversed_names, "N");
  set_text(s->check_number, "");
  set_text(s->first_reprint, "        ");
  set_text(s->last_reprint, "zzzzzzzz");
  s->first_reprint_date = 0;
  s->last_reprint_date = parse_date(kLastDateText);
  char today[kDateTextSize];
  std::memcpy(today, station_text(kStationWorkingDate), kDateTextSize - 1);
  today[kDateTextSize - 1] = '\0';
  s->check_date = parse_date(today);
}

}  // namespace qx

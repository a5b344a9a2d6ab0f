/*
 * Keeps the report's single state object as a function-local static and fills it. Opening the
 * files puts the handles straight into that state, and the control values are then read through
 * the employees handle, so that order is fixed. Setting the defaults touches neither handles nor
 * control values, so it can be repeated for another run while the files stay open.
 */
#include "payroll/register/union_state.h"

#include <cstring>

#include "data/dictionary.h"
#include "data/record_file.h"
#include "payroll/control_record.h"
#include "payroll/register/union_fields.h"
#include "services/program_context.h"
#include "values/calendar.h"

namespace qx {
namespace {

namespace uf = union_fields;

// A one-byte field as its byte (a wider one held within 0..255).
uint8_t control_byte(int16_t field, int16_t handle) {
  // The range test comes before the cast because converting an out-of-range double to a byte is
  // undefined. 1.9 gives 1, while 300 and -1 both give 255, which still counts as nonzero.
  double v = control_number(field, handle);
  return static_cast<uint8_t>(v >= 0 && v <= 255 ? v : 255);
}

void read_control_values(UnionState& state) {
  int16_t employees = state.files.employees;
  int32_t record = 0;
  // The three fields below are taken through this same handle, so the control record is fetched
  // first.
  ignore_status(record_op(uf::kControlRecord, &record, employees, kRecordGet));
  state.control.hours_minutes = control_byte(uf::kHoursMinutes, employees);
  state.control.clock = control_byte(uf::kClock, employees);
  state.control.decimals = control_amount_decimals(employees);
}

void set_letter(char* option, const char* value) {
  // strncpy fills the rest with zeros after a short value but adds no zero after one that fills
  // the space, hence the explicit last byte.
  std::strncpy(option, value, kUnionOptionSize - 1);
  option[kUnionOptionSize - 1] = '\0';
}

}  // namespace

UnionState& union_state() {
  static UnionState state;
  return state;
}

void open_union_files(UnionState& state) {
  UnionFiles& f = state.files;
  FileOpenEntry list[] = {
      {uf::kEmployeeFile, 0, 0, &f.employees},
      {uf::kEmployeeIndex, 0, 0, &f.employee_index},
      {uf::kPayTypeFile, 0, 0, &f.pay_types},
      {uf::kDeductionTypeFile, 0, 0, &f.deduction_types},
      {uf::kUnionFile, 0, 0, &f.unions},
      {uf::kUnionIndex, 0, 0, &f.union_index},
      {uf::kCheckFile, 0, 0, &f.checks},
      {uf::kDetailFile, 0, 0, &f.details},
      {uf::kCheckIndex, 0, 0, &f.check_index},
      {uf::kPeriodDeductionFile, 0, 0, &f.period_deductions},
      {uf::kPeriodPayFile, 0, 0, &f.period_pay},
      {0, 0, 0, nullptr},
  };
  const ProgramContext& p = program_context();
  ignore_status(open_company_files(p.module, p.company, list));
  read_control_values(state);
}

void set_union_defaults(UnionState& state, UnionMode mode) {
  UnionOptions& o = state.options;
  set_letter(o.lowest_code, " ");
  set_letter(o.highest_code, "z");
  o.lowest_class = 1;
  o.highest_class = 9;
  // In Report mode both dates keep whatever they held before.
  if (mode == UnionMode::kAudit) {
    o.first_date = 0;
    o.last_date = parse_date(kLastDateText);
  }
  o.period[0] = '\0';
  o.columns[0] = '\0';
  o.entry[0] = '\0';
  state.mode = mode;
  state.period = UnionPeriod::kYear;
  std::memset(state.union_list, 0, sizeof state.union_list);
  std::memset(state.entries, 0, sizeof state.entries);
}

UnionPeriod period_of(const char* letter) {
  // Only the first character counts, so an empty text gives the year, matching the default period.
  if (letter[0] == 'M') return UnionPeriod::kMonth;
  if (letter[0] == 'Q') return UnionPeriod::kQuarter;
  return UnionPeriod::kYear;
}

}  // namespace qx

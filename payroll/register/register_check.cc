#include "payroll/register/register_check.h"

#include <algorithm>

#include "base/decimal_rounding.h"
#include "data/field_access.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/data_field_numbers.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/register_pages.h"
#include "values/hours.h"

namespace qx {
namespace {

constexpr PayrollField kCheckHoursFields[3] = {kCheckRegularHours, kCheckOvertimeHours,
                                               kCheckOtherHours};
constexpr PayrollField kDetailHoursFields[3] = {kDetailHours1, kDetailHours2, kDetailHours};

// A chain that leads back into itself ends with the record layer's message of a
// damaged file.

bool flag_yes(const PayrollField& field, int16_t handle) {
  char text[4];
  ignore_status(get_text_field(kDataRecordType, field.number, handle, text, sizeof text));
  return text[0] == 'Y';
}

double rounded(const RegisterState& state, double amount) {
  return decimal_rounded(amount, state.control.decimals, kRoundHalfAway);
}

void format_hours(const RegisterState& state, char* text, double hours, int width) {
  format_register_hours(text, static_cast<size_t>(width) + 1, hours, state.control.hours_minutes,
                        state.control.clock, width);
}

// The employee of the check; when it cannot be read its fields print blank rather than
// those of the check before.
void read_employee(RegisterState& state) {
  int32_t employee = data_whole(kCheckEmployeeRecord, state.files.checks);
  if (record_op(kDataRecordType, &employee, state.files.employees, kRecordGet) != kOk) {
    ignore_status(clear_record_buffer(kDataRecordType, state.files.employees));
  }
}

void format_check_hours(RegisterState& state) {
  RegisterVariables& v = state.vars;
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    double h = data_number(kCheckHoursFields[i], state.files.checks);
    format_hours(state, v.check_hours[i], h, kCheckHoursWidth);
    sum = i == 0 ? h : add_hours(sum, h, state.control.hours_minutes);
  }
  format_hours(state, v.check_hours[3], sum, kCheckHoursWidth);
}

// The direct-deposit amount counts as 0 when it is negative, in the record too, so that the layout
// shows what is totalled.
void take_direct_deposit(RegisterState& state) {
  int16_t checks = state.files.checks;
  double deposit = data_number(kCheckDirectDeposit, checks);
  if (deposit < 0) {
    deposit = 0;
    ignore_status(put_number_field(kDataRecordType, kCheckDirectDeposit.number, 0, checks));
  }
  state.totals.direct_deposit = rounded(state, state.totals.direct_deposit + deposit);
}

// The check heading before the check's first lines, on a new page when the heading and
// the lines that must follow it do not fit in what is left of this one.
void print_check_heading(RegisterState& state, std::initializer_list<int16_t> following) {
  int16_t needed = line_on_page();
  for (int16_t s : following) needed = static_cast<int16_t>(needed + state.set_lines[s]);
  print_with_breaks(state, needed > state.usable_lines ? -kCheckHeadingSet : kCheckHeadingSet);
}

// Reads the next detail of a chain into the detail file's record buffer: false at the
// end of the chain, after a detail that cannot be read (the record layer has shown
// it) and at a link back into the chain (shown here).
bool read_detail(RegisterState& state, ChainGuard& guard, int32_t detail) {
  if (detail == 0) return false;
  if (!guard.first_visit(detail)) {
    report_file_error(kShortTransfer, state.files.details);
    return false;
  }
  return record_op(kDataRecordType, &detail, state.files.details, kRecordGet) == kOk;
}

int32_t next_detail(const RegisterState& state) {
  return data_whole(kDetailNext, state.files.details);
}

int16_t detail_type(const RegisterState& state) {
  return data_whole16(kDetailTypeNumber, state.files.details);
}

void print_pay_lines(RegisterState& state, int32_t first) {
  RegisterVariables& v = state.vars;
  print_with_breaks(state, kPayHeadingSet);
  ChainGuard guard;
  guard.start();
  for (int32_t detail = first; read_detail(state, guard, detail); detail = next_detail(state)) {
    int16_t type = detail_type(state);
    read_type_record(state.files.pay_types, type);
    for (int i = 0; i < 3; ++i) {
      format_hours(state, v.detail_hours[i],
                   data_number(kDetailHoursFields[i], state.files.details), kDetailHoursWidth);
    }
    v.pay_amount = pay_amount(state);
    print_with_breaks(state, kPayLineSet);
    add_to_distribution(&state.pay_distribution, type, rounded(state, v.pay_amount),
                        state.control.decimals);
  }
}

// A finished group of equal consecutive deduction types: printed unless it sums to 0.
void print_deduction_group(RegisterState& state, int16_t type, double amount) {
  if (amount == 0) return;
  read_type_record(state.files.deduction_types, type);
  state.vars.group_amount = amount;
  state.vars.group_type = type;
  print_with_breaks(state, kDeductionLineSet);
}

void print_deduction_lines(RegisterState& state, int32_t first) {
  print_with_breaks(state, kSeparatorSet);
  print_with_breaks(state, kDeductionHeadingSet);
  ChainGuard guard;
  guard.start();
  bool open = false;
  int16_t group_type = 0;
  double group_amount = 0;
  // A detail's deduction type record is read when its group is printed: nothing is
  // printed with it before, and the group's line re-reads it in any case.
  for (int32_t detail = first; read_detail(state, guard, detail); detail = next_detail(state)) {
    int16_t type = detail_type(state);
    double amount = data_number(kDetailDeductionAmount, state.files.details);
    if (open && type != group_type) {
      print_deduction_group(state, group_type, group_amount);
      open = false;
    }
    if (!open) {
      open = true;
      group_type = type;
      group_amount = 0;
    }
    group_amount = rounded(state, group_amount + amount);
    add_to_distribution(&state.deduction_distribution, type, amount, state.control.decimals);
  }
  if (open) print_deduction_group(state, group_type, group_amount);
}

}  // namespace

double pay_amount(const RegisterState& state) {
  int16_t details = state.files.details;
  double amount = data_number(kDetailRateOrAmount, details);
  if (flag_yes(kDetailRateFlag, details)) {
    double hours = data_number(kDetailHoursFields[2], details);
    if (state.control.hours_minutes) hours = to_decimal_hours(hours);
    amount = rounded(state, amount * hours);
  }
  return amount + data_number(kDetailExtraHours, details) * data_number(kDetailExtraRate, details);
}

void print_check(RegisterState& state, int32_t /*check*/) {
  state.vars.checks_listed += 1;
  read_employee(state);
  separate_from_previous_check(state);
  format_check_hours(state);
  take_direct_deposit(state);
  int16_t checks = state.files.checks;
  int32_t first_pay = data_whole(kCheckFirstPayDetail, checks);
  int32_t first_deduction = data_whole(kCheckFirstDeductionDetail, checks);
  bool heading_printed = false;
  if (first_pay == 0 && first_deduction == 0) {
    // A check without lines (a voided check keeps none) is listed with its heading
    // alone rather than counted and not shown.
    print_with_breaks(state, kCheckHeadingSet);
    return;
  }
  if (first_pay != 0) {
    print_check_heading(state, {kCheckHeadingSet, kPayHeadingSet, kPayLineSet});
    heading_printed = true;
    print_pay_lines(state, first_pay);
  }
  if (first_deduction != 0) {
    // The heading comes first unless the pay lines brought it, also when a pay chain
    // that could not be read gave no line: a check's heading is not printed twice.
    if (!heading_printed) {
      print_check_heading(state, {kCheckHeadingSet, kDeductionHeadingSet, kDeductionLineSet,
                                  kSeparatorSet});
    }
    print_deduction_lines(state, first_deduction);
  }
}

}  // namespace qx

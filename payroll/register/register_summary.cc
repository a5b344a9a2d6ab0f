#include "payroll/register/register_summary.h"

#include "base/decimal_rounding.h"
#include "data/field_values.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/register_check.h"
#include "payroll/register/register_pages.h"
#include "report/print_line.h"
#include "report/print_set.h"

namespace qx {
namespace {


double rounded(const RegisterState& state, double amount) {
  return decimal_rounded(amount, state.control.decimals, kRoundHalfAway);
}

bool flag_yes(const PayrollField& field, int16_t handle) {
  char text[4];
  ignore_status(get_text_field(kDataRecordType, field.number, handle, text, sizeof text));
  return text[0] == 'Y';
}

// One line per type of the distribution file with an amount other than 0, each type's
// record read so that the line can show its fields; the total of the lines is left in
// the running total. `line` is called after the type's variables are set.
template <typename Line>
void print_type_lines(RegisterState& state, const DistributionFile& file, int16_t types,
                      Line line) {
  state.totals.running = 0;
  for (int32_t type = file.lowest; type <= file.highest; ++type) {
    double amount = 0;
    if (!distribution_amount(file, static_cast<int16_t>(type), &amount) || amount == 0) continue;
    read_type_record(types, type);
    line(static_cast<int16_t>(type), amount);
    state.totals.running = rounded(state, state.totals.running + amount);
  }
}

void print_pay_distribution(RegisterState& state) {
  RegisterVariables& v = state.vars;
  int16_t pay_types = state.files.pay_types;
  print_type_lines(state, state.pay_distribution, pay_types, [&](int16_t type, double amount) {
    v.pay_type = type;
    v.pay_type_amount = amount;
    print_summary_set(state, kPayTypeLineSet);
    // Memo pay counts in the flagged total unless it is paid on the check.
    if (flag_yes(kPayTypeMemoPay, pay_types) && !flag_yes(kPayTypeMemoPaidOnCheck, pay_types)) {
      state.totals.flagged_pay = rounded(state, state.totals.flagged_pay + amount);
    }
  });
  v.pay_total = state.totals.running;
  print_summary_set(state, kPayTotalSet);
}

void print_deduction_distribution(RegisterState& state) {
  RegisterVariables& v = state.vars;
  print_type_lines(state, state.deduction_distribution, state.files.deduction_types,
                   [&](int16_t type, double amount) {
                     v.deduction_type = type;
                     v.deduction_type_amount = amount;
                     print_summary_set(state, kDeductionTypeLineSet);
                   });
  v.deduction_total = state.totals.running;
  print_summary_set(state, kDeductionTotalSet);
}

// 1 pay less deductions, 2 direct deposits, 3 what is left to pay by check, 4 memo
// pay not paid out, 5 net pay less memo pay.
void print_reconciliation(RegisterState& state) {
  RegisterVariables& v = state.vars;
  double* r = v.reconciliation;
  r[0] = rounded(state, v.pay_total - v.deduction_total);
  r[1] = state.totals.direct_deposit;
  r[3] = state.totals.flagged_pay;
  r[4] = rounded(state, r[0] - r[3]);
  r[2] = rounded(state, r[4] - r[1]);
  print_summary_set(state, kReconciliationSet);
}

}  // namespace

void print_summary(RegisterState& state) {
  flush_distribution(&state.pay_distribution);
  flush_distribution(&state.deduction_distribution);
  if (!page_started(state)) return;
  state.vars.page_number += 1;
  end_page();
  print_set(kSummaryPageSet, 0, kStyleNormal);
  print_set(kSummaryHeadingSet, 0, kStyleNormal);
  print_pay_distribution(state);
  // The deduction heading goes through the page rule too, so that it never stands in
  // the foot lines of a page with its type lines on the next.
  print_summary_set(state, kDeductionSummarySet);
  print_deduction_distribution(state);
  print_reconciliation(state);
}

}  // namespace qx

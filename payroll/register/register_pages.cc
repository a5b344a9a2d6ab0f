/*
 * Connects the register's run state to its print layout and decides where pages break. Binding
 * comes first: it ties the variables to the sets and stores the line counts that the later fit
 * tests compare with the current line. Check lines, separators and summary sets then share one
 * page counter, in which zero means that no page has started.
 */
#include "payroll/register/register_pages.h"

#include <cstring>

#include "program/program_start_up.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/program_context.h"
#include "services/station_record.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

void bind(uint8_t set, uint16_t variable, void* address) {
  ignore_status(bind_variable(kBindPrint, set, variable, address));
}

// Variables 1 to 4 of the page headings: the station's working date, the page number,
// the company's code and name.
void bind_page_heading(RegisterVariables& v, uint8_t set) {
  bind(set, 1, v.working_date);
  bind(set, 2, &v.page_number);
  bind(set, 3, v.company_code);
  bind(set, 4, v.company_name);
}

void take_page_heading_texts(RegisterVariables& v) {
  std::memcpy(v.working_date, station_text(kStationWorkingDate), kDateTextSize - 1);
  v.working_date[kDateTextSize - 1] = '\0';
  std::memcpy(v.company_code, program_context().company, sizeof v.company_code);
  // Copies one byte less than the field holds, so the terminator of a long name comes from
  // prepare_report, which resets the variables just before binding.
  std::strncpy(v.company_name, company_name(), sizeof v.company_name - 1);
}

void start_page(RegisterState& state) {
  if (page_started(state)) end_page();
  state.vars.page_number += 1;
}

bool fits(const RegisterState& state, int16_t s) {
  return state.set_lines[s] + line_on_page() <= state.usable_lines;
}

}  // namespace

int16_t line_on_page() { return print_state().line_on_page; }

// Binds addresses, not values: callers change the fields afterwards and then print, so the state
// must stay in place during the report.
void bind_register_layout(RegisterState& state) {
  RegisterVariables& v = state.vars;
  take_page_heading_texts(v);
  bind_page_heading(v, kPageHeadingSet);
  for (uint16_t i = 0; i < 4; ++i) bind(kCheckHeadingSet, i + 1, v.check_hours[i]);
  for (uint16_t i = 0; i < 3; ++i) bind(kPayLineSet, i + 1, v.detail_hours[i]);
  bind(kPayLineSet, 4, &v.pay_amount);
  bind(kDeductionLineSet, 1, &v.group_amount);
  bind(kDeductionLineSet, 2, &v.group_type);
  bind_page_heading(v, kSummaryPageSet);
  bind(kSummaryPageSet, 5, &v.checks_listed);
  bind(kPayTypeLineSet, 1, &v.pay_type);
  bind(kPayTypeLineSet, 2, &v.pay_type_amount);
  bind(kPayTotalSet, 1, &v.pay_total);
  bind(kDeductionTypeLineSet, 1, &v.deduction_type);
  bind(kDeductionTypeLineSet, 2, &v.deduction_type_amount);
  bind(kDeductionTotalSet, 1, &v.deduction_total);
  for (uint16_t i = 0; i < 5; ++i) bind(kReconciliationSet, i + 1, &v.reconciliation[i]);
  for (int16_t s = 1; s <= kLastRegisterSet; ++s) {
    SetInfo info{};
    ignore_status(set_info(s, &info));
    // Overwritten on each pass, so the value from the last set is the one kept.
    state.usable_lines = info.usable_lines;
    state.set_lines[s] = info.line_count;
  }
}

void print_with_breaks(RegisterState& state, int16_t s) {
  int16_t set = s < 0 ? static_cast<int16_t>(-s) : s;
  if (s < 0 || !page_started(state) || !fits(state, set)) {
    start_page(state);
    print_set(kPageHeadingSet, 0, kStyleNormal);
    // A pay line that does not fit thus prints sets 1, 2, 3 and then 4; set 2 itself is left to
    // the final print below.
    if (set != kCheckHeadingSet) print_set(kCheckHeadingSet, 0, kStyleNormal);
    if (set == kPayLineSet) print_set(kPayHeadingSet, 0, kStyleNormal);
    if (set == kDeductionLineSet) print_set(kDeductionHeadingSet, 0, kStyleNormal);
  }
  print_set(set, 0, kStyleNormal);
}

void separate_from_previous_check(RegisterState& state) {
  if (!page_started(state)) return;
  int16_t after = static_cast<int16_t>(line_on_page() + state.set_lines[kSeparatorSet]);
  if (after < state.usable_lines) return;
  if (after == state.usable_lines) {
    print_set(kSeparatorSet, 0, kStyleNormal);
    return;
  }
  start_page(state);
  print_set(kPageHeadingSet, 0, kStyleNormal);
}

void print_summary_set(RegisterState& state, int16_t s) {
  if (!page_started(state) || !fits(state, s)) {
    start_page(state);
    print_set(kSummaryPageSet, 0, kStyleNormal);
  }
  print_set(s, 0, kStyleNormal);
}

}  // namespace qx

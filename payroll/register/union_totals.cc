/*
 * Adds pay and deduction lines to running totals and turns the quantities into printable texts. A
 * line goes directly into every level it counts at; nothing is rolled up later, so a printed level
 * can be zeroed without loss to the level above. Zeroing a level also zeroes those beneath it. The
 * hours texts are a snapshot of the values, so they are made after a level's last line and before
 * it is zeroed.
 */
#include "payroll/register/union_totals.h"

#include "payroll/register/union_list.h"
#include "values/hours.h"

namespace qx {
namespace {

void add_quantity(TotalsLevel& level, int variable, double quantity, bool hours_minutes) {
  // Plain addition would be wrong for hours.minutes: 1.30 and 1.45 make 3.15, not 2.75.
  level.value[variable] = add_hours_rounded(level.value[variable], quantity, hours_minutes);
}

void zero(TotalsLevel& level, int last) {
  for (int v = 1; v <= last; ++v) level.value[v] = 0;
}

}  // namespace

void add_pay_line(UnionTotals& t, const PayLineTotal& line, UnionMode mode, bool hours_minutes) {
  // Keeps the variable numbers built from c within 4 to 6 and 1 to 3; a negative class counts as 0
  // too.
  int c = line.pay_class >= 0 && line.pay_class <= 2 ? line.pay_class : 0;
  TotalsLevel* all_levels[] = {&t.employee, &t.union_number, &t.code};
  if (!line.class_t) {
    for (TotalsLevel* l : all_levels)
      add_quantity(*l, kFirstQuantity + c, line.quantity, hours_minutes);
  } else if (mode == UnionMode::kReport) {
    // In Report mode class-T hours are in variable 4 as well, so at E and U variables 4 to 6
    // already make up variable 10. In Audit mode it takes 4 to 7.
    add_quantity(t.union_number, kClassTQuantity, line.quantity, hours_minutes);
    add_quantity(t.code, kClassTQuantity, line.quantity, hours_minutes);
    for (TotalsLevel* l : all_levels)
      add_quantity(*l, kFirstQuantity, line.quantity, hours_minutes);
  } else {
    for (TotalsLevel* l : all_levels) {
      add_quantity(*l, kClassTQuantity, line.quantity, hours_minutes);
    }
  }
  add_quantity(t.employee, kAllPayQuantity, line.quantity, hours_minutes);
  add_quantity(t.code, kAllPayQuantity, line.quantity, hours_minutes);
  // A class-T line of class 2 adds its amount to variable 1, not 3.
  int amount_variable = 1 + (line.class_t ? 0 : c);
  for (TotalsLevel* l : all_levels) l->value[amount_variable] += line.amount;
  t.employee.value[kAllPayAmount] += line.amount;
  t.code.value[kAllPayAmount] += line.amount;
}

void add_deduction_columns(UnionTotals& t, const uint8_t* union_list, uint8_t union_number,
                           double second_value) {
  // The search goes on after a match: a union number in groups 1 and 3 adds its value to both
  // columns 12 and 14.
  for (int g = 1; g <= kUnionGroups; ++g) {
    if (!union_in_group(union_list, g, union_number)) continue;
    t.employee.value[kFirstDeductionColumn + g - 1] += second_value;
    t.code.value[kFirstDeductionColumn + g - 1] += second_value;
  }
}

// Nothing is added to variables 10 to 16 at this level, so stopping at 9 is enough.
void zero_union_number_totals(UnionTotals& t) { zero(t.union_number, 9); }

void zero_employee_totals(UnionTotals& t) {
  zero(t.employee, kLastTotal);
  zero_union_number_totals(t);
}

void zero_all_totals(UnionTotals& t) {
  zero(t.code, kLastTotal);
  zero_employee_totals(t);
}

void format_union_hours(char* text, double hours, bool hours_minutes, bool clock) {
  format_report_hours(text, kHoursTextSize, hours, hours_minutes, clock, kHoursTextWidth);
}

void make_hours_texts(UnionTotals& t, bool hours_minutes, bool clock) {
  for (TotalsLevel* l : {&t.employee, &t.union_number, &t.code}) {
    int last = l == &t.union_number ? 9 : kLastQuantity;
    for (int v = kFirstQuantity; v <= last; ++v) {
      format_union_hours(l->hours_text(v), l->value[v], hours_minutes, clock);
    }
  }
}

}  // namespace qx

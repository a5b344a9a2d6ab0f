// The totals of the union report at its three levels: E (the employee), N (a union
// number within the employee) and U (a union code letter). Each level is held by the
// layout variable numbers of its totals sets:
//   1, 2, 3    pay amount of pay class 0, 1, 2
//   4, 5, 6    pay quantity of pay class 0, 1, 2
//   7          quantity of class-T lines
//   8, 9       two quantities no line adds to (always zero)
//   10         quantity of all pay (E and U)
//   11         amount of all pay (E and U)
//   12 to 16   deduction columns 1 to 5: the second values of the deduction lines of
//              the unions of group 1 to 5 of the union list (E and U)
// Quantities are hours in the company's form (hours.minutes or decimal hours), added
// with the hours addition through rounded decimal hours, and printed as hours texts.
#ifndef QX_PAYROLL_REGISTER_UNION_TOTALS_H_
#define QX_PAYROLL_REGISTER_UNION_TOTALS_H_

#include <cstdint>

#include "payroll/register/union_work_file.h"

namespace qx {

// An hours text: the report form at width 8 is wider for large totals; a real's
// longest text (309 digits before the point, the point, 4 decimals and the sign
// column) and its zero byte fit.
inline constexpr int kHoursTextSize = 320;
inline constexpr int kHoursTextWidth = 8;

inline constexpr int kFirstQuantity = 4;  // variables 4 to 10 are quantities
inline constexpr int kLastQuantity = 10;
inline constexpr int kAllPayQuantity = 10;
inline constexpr int kAllPayAmount = 11;
inline constexpr int kClassTQuantity = 7;
inline constexpr int kFirstDeductionColumn = 12;
inline constexpr int kLastTotal = 16;

struct TotalsLevel {
  double value[kLastTotal + 1] = {};  // value[v] is variable v (value[0] unused)
  char hours[kLastQuantity - kFirstQuantity + 1][kHoursTextSize] = {};  // variables 4..10
  char* hours_text(int variable) { return hours[variable - kFirstQuantity]; }
};

struct UnionTotals {
  TotalsLevel employee, union_number, code;
};

// A pay line as it is added: its amount (line variable 1), its quantity in the
// company's hours form (what line variable 2 shows), its pay class (0 to 2; larger
// values count as 0) and whether it is a class-T line.
struct PayLineTotal {
  double amount = 0;
  double quantity = 0;
  int pay_class = 0;
  bool class_t = false;
};

// Adds a pay line: a class-T line adds its quantity to variable 7 (in Report mode at N
// and U only, and to variable 4 at E, N and U as well), any other line to variable 4 +
// class; every line adds its quantity to 10 at E and U, its amount to 1 + class (class
// 0 for a class-T line) at E, N and U and to 11 at E and U.
void add_pay_line(UnionTotals& t, const PayLineTotal& line, UnionMode mode, bool hours_minutes);

// Adds a deduction line's second value to deduction column g at E and U for every group
// g of the union list that holds its union number.
void add_deduction_columns(UnionTotals& t, const uint8_t* union_list, uint8_t union_number,
                           double second_value);

// Zeroing after a level is printed: N variables 1 to 9; E (1 to 16) and N; all levels.
void zero_union_number_totals(UnionTotals& t);
void zero_employee_totals(UnionTotals& t);
void zero_all_totals(UnionTotals& t);

// The twenty hours texts (variables 4 to 9 at the three levels, 10 at E and U), report
// form at width 8.
void make_hours_texts(UnionTotals& t, bool hours_minutes, bool clock);
// One hours text of the report form at width 8.
void format_union_hours(char* text, double hours, bool hours_minutes, bool clock);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_TOTALS_H_

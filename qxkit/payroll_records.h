// The payroll records of a company as plain data, the way the sample maker builds them
// and the importer reads them, before they go through the record layer
// (qxkit/payroll_writer.h). Amounts are whole cents, so that the sums a report prints
// (net = gross - deductions, the distribution totals) add up to the cent; hours and rates
// are reals; dates are day numbers (day 1 = 01/01/00, values/calendar.h).
//
// Field numbers of the module's dictionary (kit/dictionary.kit) that these records fill:
//   pay types (5)        108 name, 113 class letter, 116/146 memo flags, 358 union pay
//                        class, 109 standard rate
//   deduction types (6)  147 name, 148 kind, 149 standard percent
//   unions (9)           241 key "~~~nnn", 242 name, 259 deduction type, 350 code, 351 class
//   employees (1)        16 number, 17 name, ... (see payroll_writer.cc)
//   checks (13)          16, 275, 5, 6, 8, 10, 262 ... 278
//   check details (14)   5, 6, 280 ... 400, 48, 278, 279
//   period-to-date (16, 17)
#ifndef QX_QXKIT_PAYROLL_RECORDS_H_
#define QX_QXKIT_PAYROLL_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::kit {

using Cents = int64_t;

// Rounds a real amount of money to whole cents, halves away from zero.
Cents to_cents(double amount);
// The real amount of whole cents.
inline double from_cents(Cents c) { return static_cast<double>(c) / 100.0; }

struct PayType {
  int number = 0;  // the record number in file 5
  std::string name;
  char class_letter = ' ';  // 'T': other pay, paid by quantity x rate
  char memo = 'N';          // 'Y' with memo_paid not 'Y': counted as memo pay
  char memo_paid = 'N';
  int16_t union_class = 0;  // 0, 1 or 2
  double standard_rate = 0;
};

struct DeductionType {
  int number = 0;  // the record number in file 6
  std::string name;
  char kind = 'O';  // F federal, S state, O other
  double standard_percent = 0;
};

struct Union {
  int number = 0;  // 1 to 255; the key is "~~~%03d"
  std::string name;
  int16_t deduction_type = 0;
  char code = ' ';
  int16_t union_class = 1;
};

// An earnings line of a check. The amount is hours x rate when rate_flag is 'Y',
// otherwise rate_or_amount, plus extra_hours x extra_rate; a class-T line has
// rate_flag 'T', rate_or_amount 0 and its quantity and rate in the extra fields.
struct PayLine {
  int16_t type = 0;
  double hours = 0;           // 285
  double regular_hours = 0;   // 283
  double overtime_hours = 0;  // 284
  double rate_or_amount = 0;  // 286
  char rate_flag = 'Y';       // 287
  double extra_hours = 0;     // 288
  double extra_rate = 0;      // 289
  uint8_t union_number = 0;   // 290, byte 0
  std::string work_code;      // 48; blank leaves the line out of the union audit
  int16_t job = 0;            // 325
  uint8_t merge = 0;          // 400
  Cents amount = 0;           // what the line pays (not stored; the programs work it out)
};

struct DeductionLine {
  int16_t type = 0;
  Cents amount = 0;          // 291
  Cents employer = 0;        // 292 (the union's second value)
  uint8_t union_number = 0;  // 290, byte 0
  std::string work_code;     // 48
};

struct Check {
  int32_t period_date = 0;  // 275
  int32_t check_date = 0;   // 267; 0 until printed
  std::string number;       // 262, right-aligned in 8; "*VOIDED*" for a voided check
  bool manual = false;      // 263 'Y'
  bool printed = false;     // 277
  bool ready = true;        // 276
  char posted = ' ';        // 278: ' ' counts in the employee totals when printed
  double regular_hours = 0, overtime_hours = 0, other_hours = 0;  // 264, 265, 266
  Cents gross = 0;                                                // 272: the sum of the pay lines
  Cents taxable = 0;                                              // 268
  Cents deductions = 0;      // 273: the sum of the deduction lines
  Cents net = 0;             // 271: gross - deductions
  Cents direct_deposit = 0;  // 270: at most the net amount
  Cents memo = 0;            // 274
  std::vector<PayLine> pay;
  std::vector<DeductionLine> deduction_lines;
};

// Month, quarter and year values of a period-to-date record.
struct PeriodValues {
  Cents month = 0, quarter = 0, year = 0;
};
struct PeriodHours {
  double month = 0, quarter = 0, year = 0;
};

struct PeriodDeduction {  // file 16
  int16_t type = 0;
  uint8_t union_number = 0;
  PeriodValues amount;    // 295, 297, 299
  PeriodValues employer;  // 296, 298, 300
};

struct PeriodPay {  // file 17
  int16_t type = 0;
  uint8_t union_number = 0;
  PeriodHours quantity;        // 310, 315, 320
  PeriodValues amount;         // 313, 318, 323
  PeriodHours other_quantity;  // 314, 319, 324 (class-T pay types)
};

struct Leave {
  double balance = 0, used = 0, rate = 0, maximum = 0;
  std::string class_code;
};

struct Employee {
  std::string number;  // 16
  std::string name;    // 17, SURNAME,GIVEN
  std::string street, city;
  int32_t hire_date = 0;                                // 35
  int32_t last_pay_date = 0;                            // 37
  uint8_t pay_kind = 1;                                 // 41: 1 hourly, 2 salary
  char status = 'A';                                    // 43
  int16_t department = 0, division = 0, job_class = 0;  // 50, 51, 52
  uint8_t deposit_group = 0;                            // 68
  Leave sick, vacation, other;
  PeriodHours hours;            // 87, 94, 101
  PeriodValues gross;           // 89, 96, 103
  PeriodValues direct_deposit;  // 91, 98, 105
  PeriodValues taxable;         // 93, 100, 107
  std::vector<Check> checks;    // in date order
  std::vector<PeriodDeduction> period_deductions;
  std::vector<PeriodPay> period_pay;
};

struct Payroll {
  std::vector<PayType> pay_types;
  std::vector<DeductionType> deduction_types;
  std::vector<Union> unions;
  std::vector<Employee> employees;
};

// The amount an earnings line pays, as the check register works it out.
Cents pay_line_amount(const PayLine& line);
// The largest amount of a line that the tools write: nine digits before the point.
inline constexpr double kLargestLineAmount = 999999999.99;
// Whether the line's amount (each of its terms) lies within kLargestLineAmount, so that
// pay_line_amount can work it out in cents.
bool pay_line_amount_fits(const PayLine& line);

}  // namespace qx::kit

#endif  // QX_QXKIT_PAYROLL_RECORDS_H_

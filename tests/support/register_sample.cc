#include "tests/support/register_sample.h"

#include <cmath>
#include <string>

#include "values/calendar.h"

namespace qx::testing {
namespace {

double cents(double x) { return static_cast<double>(std::llround(x * 100)) / 100; }

struct Employee {
  const char* number;
  const char* name;
  double rate;     // hourly rate; 0 for a salaried employee
  double salary;   // pay per period of a salaried employee
  double deposit;  // the direct deposit: -1 the whole net pay, otherwise the amount
};

const Employee kEmployees[] = {
    {"000101", "ANDERSON,MARY", 21.50, 0, -1},  {"000102", "BAKER,THOMAS", 18.25, 0, 0},
    {"000103", "CHEN,LINDA", 24.00, 0, 200},    {"000104", "DAVIS,ROBERT", 0, 2450.00, -1},
    {"000105", "EVANS,SUSAN", 0, 1980.00, 0},   {"000106", "FOSTER,JAMES", 16.80, 0, 0},
};

const char* kPayDates[] = {"02.27.26", "03.13.26", "03.27.26", "04.10.26"};

// Check numbers by period and employee: the numbers run through each period in an
// order of their own, so the check-number order is not the index's.
const int kEmployeeOrder[] = {3, 0, 5, 1, 4, 2};

double gross_of(const CheckSpec& c) {
  double gross = 0;
  for (const PayLine& p : c.pay) {
    if (p.type != 5) gross += sample_pay_amount(p);  // meal allowance: memo, not paid
  }
  return gross;
}

double deductions_of(const CheckSpec& c) {
  double total = 0;
  for (const DeductionLine& d : c.deductions) total += d.amount;
  return total;
}

void add_taxes(CheckSpec& c, double taxable) {
  c.deductions.push_back({1, cents(taxable * 0.12)});
  c.deductions.push_back({2, cents(taxable * 0.04)});
  c.deductions.push_back({3, cents(taxable * 0.062)});
  c.deductions.push_back({4, cents(taxable * 0.0145)});
}

CheckSpec period_check(int e, int period, int32_t employee_record) {
  const Employee& m = kEmployees[e];
  CheckSpec c;
  c.employee = employee_record;
  c.employee_number = m.number;
  c.date = parse_date(kPayDates[period]);
  if (m.rate > 0) {
    double overtime = (e + period) % 3 == 0 ? 0 : 2.5 * (1 + (e + period) % 2);
    c.hours[0] = 80;
    c.hours[1] = overtime;
    c.pay.push_back(PayLine{1, {0, 0, 80}, m.rate, true});
    if (overtime > 0) c.pay.push_back(PayLine{2, {0, 0, overtime}, m.rate * 1.5, true});
    if (e == 2 && period == 2) {  // vacation, and an extra half hour paid at its own rate
      c.hours[2] = 8;
      c.pay.push_back(PayLine{3, {0, 0, 8}, m.rate, true, 0.5, m.rate});
    }
    if (e == 5) {
      c.pay.push_back(PayLine{5, {}, 35.00});  // meal allowance: memo pay, not paid out
      c.pay.push_back(PayLine{6, {}, 62.40});  // tips reported: memo pay, paid on the check
    }
  } else {
    c.hours[0] = 80;
    c.pay.push_back(PayLine{1, {0, 0, 80}, m.salary});
    if (e == 3 && period == 2) c.pay.push_back(PayLine{4, {}, 500.00});  // a bonus
  }
  add_taxes(c, gross_of(c));
  if (e == 1) {
    c.deductions.push_back({5, 30.00});  // health plan in two lines of one type
    c.deductions.push_back({5, 15.00});
  }
  if (e == 2) {  // state tax taken twice, the second time after social security
    c.deductions.push_back({2, 4.50});
  }
  if (e == 0 || e == 1) c.deductions.push_back({6, 12.00});  // union dues
  if (e == 5 && period == 1) {  // dues charged and refunded: a group of 0
    c.deductions.push_back({6, 12.00});
    c.deductions.push_back({6, -12.00});
  }
  c.gross_pay = cents(gross_of(c));
  c.total_deductions = cents(deductions_of(c));
  c.net_pay = cents(gross_of(c) - deductions_of(c));
  c.direct_deposit = m.deposit < 0 ? c.net_pay : m.deposit;
  if (e == 4 && period == 2) c.direct_deposit = -50.00;  // a damaged field: counted as 0
  c.number = std::to_string(5001 + period * 10 + kEmployeeOrder[e]);
  return c;
}

}  // namespace

double sample_pay_amount(const PayLine& line) {
  double amount = line.rate ? cents(line.rate_or_amount * line.hours[2]) : line.rate_or_amount;
  return cents(amount + line.extra_hours * line.extra_rate);
}

std::vector<CheckSpec> add_register_sample(PayrollCompany& company) {
  company.set_control(false, false, 2);
  const char* pay_types[] = {"",         "Regular",        "Overtime",      "Vacation",
                             "Bonus",    "Meal allowance", "Tips reported"};
  for (int16_t t = 1; t <= 6; ++t) {
    company.put_pay_type(t, pay_types[t], t >= 5 ? 'Y' : ' ', t == 6 ? 'Y' : ' ');
  }
  const char* deduction_types[] = {"",         "Federal tax", "State tax",  "Social security",
                                   "Medicare", "Health plan", "Union dues"};
  for (int16_t t = 1; t <= 6; ++t) company.put_deduction_type(t, deduction_types[t]);
  int32_t records[6];
  for (int e = 0; e < 6; ++e) records[e] = company.add_employee(kEmployees[e].number, kEmployees[e].name);

  std::vector<CheckSpec> checks;
  auto add = [&](const CheckSpec& c) {
    company.add_check(c);
    checks.push_back(c);
  };
  for (int period = 0; period < 4; ++period) {
    for (int e = 0; e < 6; ++e) add(period_check(e, period, records[e]));
  }
  // A manual check between the periods.
  CheckSpec manual;
  manual.employee = records[4];
  manual.employee_number = kEmployees[4].number;
  manual.date = parse_date("03.20.26");
  manual.number = "4990";
  manual.manual = true;
  manual.pay = {PayLine{1, {}, 250.00}};
  manual.deductions = {{1, 30.00}};
  manual.gross_pay = 250.00;
  manual.total_deductions = 30.00;
  manual.net_pay = 220.00;
  add(manual);
  // Two voided checks: the same check number text, told apart by their records.
  for (int e : {1, 5}) {
    CheckSpec voided = period_check(e, 1 + e % 2, records[e]);
    voided.number = "*VOIDED*";
    voided.gross_pay = 0;
    voided.total_deductions = 0;
    voided.net_pay = 0;
    voided.direct_deposit = 0;
    add(voided);
  }
  // A voided check that kept no lines, as the check printing leaves a spoiled one.
  CheckSpec spoiled;
  spoiled.employee = records[3];
  spoiled.employee_number = kEmployees[3].number;
  spoiled.date = parse_date("03.13.26");
  spoiled.number = "*VOIDED*";
  add(spoiled);
  // A correction that nets to nothing, and an overpayment recovered.
  CheckSpec nothing;
  nothing.employee = records[2];
  nothing.employee_number = kEmployees[2].number;
  nothing.date = parse_date("03.20.26");
  nothing.number = "5091";
  nothing.pay = {PayLine{1, {}, 100.00}};
  nothing.deductions = {{5, 100.00}};
  nothing.gross_pay = 100.00;
  nothing.total_deductions = 100.00;
  add(nothing);
  CheckSpec recovery;
  recovery.employee = records[3];
  recovery.employee_number = kEmployees[3].number;
  recovery.date = parse_date("03.31.26");
  recovery.number = "5092";
  recovery.pay = {PayLine{4, {}, -25.00}};
  recovery.gross_pay = -25.00;
  recovery.net_pay = -25.00;
  add(recovery);
  // A check that is not to be listed (status 0).
  CheckSpec hidden = period_check(0, 1, records[0]);
  hidden.number = "5999";
  hidden.status = 0;
  add(hidden);
  return checks;
}

}  // namespace qx::testing

/*
 * Generates a payroll company whose records follow from the shape alone: rates, unions and lines
 * are computed from the employee's index, and overtime comes from one generator with a fixed seed.
 * make_history_company installs empty files, enlarges them where needed, opens them in a session
 * and hands that to write_company, which stores code tables, then employees, then checks, since
 * each check needs the record number its employee was given. The session is closed before the
 * indexes are checked, and the facts are completed last. A failing step returns false and ends the
 * run there.
 */
#include "bench/history_company.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "payroll/payroll_fields.h"
#include "qxkit/company_session.h"
#include "qxkit/file_resize.h"
#include "qxkit/kit_sample.h"
#include "qxkit/payroll_records.h"
#include "qxkit/payroll_writer.h"
#include "qxkit/qxkit_index.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "tests/support/payroll_company.h"
#include "values/calendar.h"

namespace qx::bench {
namespace {

constexpr int kPeriodDays = 14;
constexpr int kLinesPerCheck = 6;  // the most a check of this company has
// This and kPeriodPay must match the rows employee() lists for each employee, because the
// installed sizes are computed from them.
constexpr int kPeriodDeductions = 4;
constexpr int kPeriodPay = 2;
constexpr int32_t kFirstCheckNumber = 100001;
constexpr int kKitLargestCapacity = 1000000;  // what the kit installs at most

enum PayTypeNumber : int16_t { kRegular = 1, kOvertime = 2 };
enum DeductionTypeNumber : int16_t { kFederal = 1, kState = 2, kSocialSecurity = 3, kDues = 5 };

kit::Payroll code_tables() {
  kit::Payroll p;
  p.pay_types = {{kRegular, "Regular", ' ', 'N', 'N', 0, 0},
                 {kOvertime, "Overtime", ' ', 'N', 'N', 1, 0}};
  p.deduction_types = {{kFederal, "Federal W/H", 'F', 0},
                       {kState, "State W/H", 'S', 0},
                       {kSocialSecurity, "Social Sec.", 'O', 0},
                       {kDues, "Union Dues", 'O', 0}};
  p.unions = {{1, "Machinists", kDues, 'M', 1},
              {2, "Teamsters", kDues, 'T', 1},
              {3, "Office Workers", kDues, 'O', 2}};
  return p;
}

// Employee e: four departments and deposit groups, four in five in one of three unions,
// two in three paid by direct deposit.
uint8_t union_of(int e) { return static_cast<uint8_t>(e % 5 == 4 ? 0 : 1 + e % 3); }
bool deposits(int e) { return e % 3 != 2; }
// Runs from 15.00 to 34.50 in steps of 0.50 and repeats every 40 employees.
double rate_of(int e) { return 15.0 + (e % 40) * 0.5; }
std::string employee_number(int e) {
  char t[16];
  std::snprintf(t, sizeof t, "%06d", 1000 + e);
  return t;
}

kit::Employee employee(int e) {
  kit::Employee em;
  em.number = employee_number(e);
  char name[32];
  std::snprintf(name, sizeof name, "EMPLOYEE%04d,PAT", e);
  em.name = name;
  em.street = "1 Main Street";
  em.city = "Springfield, IL 62701";
  em.pay_kind = 1;
  em.department = static_cast<int16_t>(1 + e % 4);
  em.deposit_group = static_cast<uint8_t>(1 + e % 4);
  const uint8_t u = union_of(e);
  // Pay for 480 hours at the base rate, or six periods of 80 hours. The totals below are fixed
  // fractions of it: year / 3 goes with 160 hours, year with 480 and year * 2 with 960. They come
  // from the rate alone and are not summed from the checks written later.
  const kit::Cents year = kit::to_cents(rate_of(e) * 80 * 6);
  em.period_deductions = {{kFederal, 0, {year / 30, year / 10, year * 3 / 20}, {}},
                          {kState, 0, {year / 100, year / 33, year / 25}, {}},
                          {kSocialSecurity, 0, {year / 16, year / 5, year / 4}, {}},
                          {kDues, u, {2800, 8400, 16800}, {10000, 30000, 60000}}};
  em.period_pay = {{kRegular, u, {160, 480, 960}, {year / 3, year, year * 2}, {}},
                   {kOvertime, u, {10, 30, 60}, {year / 60, year / 20, year / 10}, {}}};
  return em;
}

kit::PayLine pay_line(int16_t type, double hours, double rate, uint8_t u) {
  kit::PayLine l;
  l.type = type;
  l.hours = l.regular_hours = hours;
  l.rate_or_amount = rate;
  l.rate_flag = 'Y';
  l.union_number = u;
  l.work_code = u != 0 ? "SHOP" : "";
  // Computed last, because pay_line_amount is given the line itself, with its hours and rate
  // already filled in.
  l.amount = kit::pay_line_amount(l);
  return l;
}

kit::DeductionLine deduction(int16_t type, kit::Cents amount, kit::Cents employer, uint8_t u) {
  kit::DeductionLine d;
  d.type = type;
  d.amount = amount;
  d.employer = employer;
  d.union_number = u;
  d.work_code = u != 0 ? "SHOP" : "";
  return d;
}

// The check of employee e for period p: two pay lines, three or four deductions.
kit::Check check_of(const HistoryShape& shape, int e, int p, std::mt19937& rng) {
  const uint8_t u = union_of(e);
  const double rate = rate_of(e);
  kit::Check c;
  c.period_date = period_date(shape, p);
  c.regular_hours = 80;
  // The only random draw of a check, 0 to 8 hours, so each call advances the generator by one
  // step.
  c.overtime_hours = static_cast<double>(rng() % 9);
  c.pay = {pay_line(kRegular, 80, rate, u), pay_line(kOvertime, c.overtime_hours, rate * 1.5, u)};
  // The gross has to be complete here, since the taxable amount and the three percentages below
  // are taken from it.
  for (const kit::PayLine& l : c.pay) c.gross += l.amount;
  c.taxable = c.gross;
  c.deduction_lines = {deduction(kFederal, c.gross * 15 / 100, 0, 0),
                       deduction(kState, c.gross * 4 / 100, 0, 0),
                       deduction(kSocialSecurity, c.gross * 62 / 1000, 0, 0)};
  if (u != 0) c.deduction_lines.push_back(deduction(kDues, 2800, 10000, u));
  for (const kit::DeductionLine& d : c.deduction_lines) c.deductions += d.amount;
  // For a union member with a gross of 120000, the deductions are 18000, 4800, 7440 and 2800,
  // together 33040, which leaves a net of 86960.
  c.net = c.gross - c.deductions;
  c.direct_deposit = deposits(e) ? c.net : 0;
  c.ready = true;
  if (p < shape.periods) {  // printed in its own period, numbered in order
    char number[16];
    // The number depends on the period's place in the full history, not on which periods are kept,
    // so a one-period company carries the same numbers. With 2,000 employees, employee 0 of period
    // 2 gets 102001, padded on the left to eight characters.
    std::snprintf(number, sizeof number, "%8ld",
                  static_cast<long>(kFirstCheckNumber + (p - 1) * shape.employees + e));
    c.number = number;
    c.check_date = c.period_date;
    c.printed = true;
    c.posted = 'P';
  }
  return c;
}

// The file `file` enlarged to `capacity` when the kit installed it smaller.
bool enlarge(int file, int64_t installed, int64_t capacity, std::string* why) {
  if (capacity <= installed) return true;
  ResizeOutcome out;
  char name[16];
  std::snprintf(name, sizeof name, "QXPY01%02d.DAT", file);
  return resize_file(name, capacity, &out, why);
}

bool write_company(const HistoryShape& shape, kit::CompanySession& s, HistoryFacts* facts,
                   std::string* why) {
  kit::PayrollWriter w(&s);
  const kit::Payroll codes = code_tables();
  for (const kit::PayType& p : codes.pay_types) {
    if (!w.add_pay_type(p, why)) return false;
  }
  for (const kit::DeductionType& d : codes.deduction_types) {
    if (!w.add_deduction_type(d, why)) return false;
  }
  for (const kit::Union& u : codes.unions) {
    if (!w.add_union(u, why)) return false;
  }
  // Record numbers by employee index, filled in by add_employee and used again for each check.
  std::vector<int32_t> records(static_cast<size_t>(shape.employees));
  for (int e = 0; e < shape.employees; ++e) {
    if (!w.add_employee(employee(e), &records[static_cast<size_t>(e)], why)) return false;
  }
  std::mt19937 rng(20);
  for (int p = 1; p <= shape.periods; ++p) {
    for (int e = 0; e < shape.employees; ++e) {
      const kit::Check c = check_of(shape, e, p, rng);  // drawn for every period alike
      // Skipped only after check_of has drawn, so a kept period has the same overtime whatever the
      // range. With 2,000 employees and only period 259 kept, 516,000 draws are passed over first.
      if (p < shape.first_kept || p > shape.last_kept) continue;
      if (!w.add_check(records[static_cast<size_t>(e)], employee_number(e), c, why)) return false;
      facts->checks += 1;
      facts->details += static_cast<int64_t>(c.pay.size() + c.deduction_lines.size());
    }
  }
  return true;
}

// Every index of the company checked as `qxkit index check` checks it.
bool indexes_sound(std::string* why) {
  std::string out, err;
  const int r = run_index_command({"index", "check", "QXPY0102.DAT", "QXPY0103.DAT", "QXPY0104.DAT",
                                   "QXPY0110.DAT", "QXPY0115.DAT"},
                                  &out, &err);
  if (r != 0) *why = "qxkit index check: " + out + err;
  return r == 0;
}

}  // namespace

// The last period falls on the shape's date itself and each earlier one 14 days before the next:
// of 260 periods ending 03.13.26, period 259 falls on 02.27.26.
int32_t period_date(const HistoryShape& shape, int p) {
  return parse_date(shape.last_period_date.c_str()) - (shape.periods - p) * kPeriodDays;
}

// The facts are cleared at once and counted during the writing, so after a failure they can hold
// partial counts.
bool make_history_company(const std::string& folder, const HistoryShape& shape,
                          HistoryFacts* facts, std::string* why) {
  const auto t0 = std::chrono::steady_clock::now();
  *facts = HistoryFacts{};
  const int kept = shape.last_kept - shape.first_kept + 1;
  const int64_t checks = int64_t{shape.employees} * kept;
  // An upper bound, as employees without a union use five lines: the default shape gives 520,000
  // checks and room for 3,120,000 details.
  const int64_t details = checks * kLinesPerCheck;
  // The install is capped at kKitLargestCapacity and enlarge makes up the rest. By default the
  // detail file is installed for 1,000,000 and grown to 3,120,000, while the check file already
  // fits.
  testing::CompanySize size{
      .checks = static_cast<int32_t>(std::min<int64_t>(checks, kKitLargestCapacity)),
      .details = static_cast<int32_t>(std::min<int64_t>(details, kKitLargestCapacity)),
      .employees = shape.employees,
      .period_deductions = shape.employees * kPeriodDeductions,
      .period_pay = shape.employees * kPeriodPay};
  testing::PayrollCompany company(folder, size);
  if (!company.ok()) {
    *why = company.error();
    return false;
  }
  kit::CompanySession s;
  if (!s.begin(company.folder(), "QXPY", "01", why)) return false;
  if (!enlarge(kCheckFile, size.checks, checks, why) ||
      !enlarge(kit::kDetailFile, size.details, details, why)) {
    return false;
  }
  if (!s.open(kit::payroll_files_with_indexes(s), why)) return false;
  // The result is held so that the session is closed after a failed write as well.
  const bool written = write_company(shape, s, facts, why);
  s.close();
  if (!written) return false;
  heap_reset();
  clear_open_file_table();
  if (!indexes_sound(why)) return false;
  facts->first_period_date = period_date(shape, 1);
  facts->last_period_date = period_date(shape, shape.periods);
  // The last period is still unprinted, so the reports use the one before it; this takes a shape
  // of at least two periods.
  facts->report_period_date = period_date(shape, shape.periods - 1);
  char number[16];
  // The formula of check_of for employee 0 of the last period: by default 100001 + 259 * 2000 =
  // 618001, one after the last printed number.
  std::snprintf(number, sizeof number, "%8ld",
                static_cast<long>(kFirstCheckNumber + (shape.periods - 1) * shape.employees));
  facts->next_check_number = number;
  facts->seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

}  // namespace qx::bench

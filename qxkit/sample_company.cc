/*
 * Makes up a sample payroll from a seed: types, unions, employees and their checks over a run of
 * two-week periods. make_sample_company draws each employee's Terms, then goes through the
 * periods: period_pay makes the pay lines, complete_check works out gross, deductions and net, and
 * set_deposit follows once net is known. total_employee adds up the posted checks at the end. The
 * choices come from one SampleRandom, so adding, removing or moving a draw changes what is drawn
 * after it.
 */
#include "qxkit/sample_company.h"

#include <algorithm>
#include <cmath>

#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"
#include "values/calendar.h"

namespace qx::kit {

namespace {

// ---- Tables --------------------------------------------------------------------

enum PayTypeNumber : int16_t {
  // Pay lines carry these numbers and sample_pay_types names them. total_employee sorts by them,
  // so they also set the order of the period records.
  kRegular = 1,
  kOvertime = 2,
  kVacation = 3,
  kSick = 4,
  kSalary = 5,
  kBonus = 6,
  kMileage = 7,
};
enum DeductionNumber : int16_t {
  kFederal = 1,
  kState = 2,
  kSocialSecurity = 3,
  kMedicare = 4,
  kUnionDues = 5,
  kSavings401k = 6,
};

constexpr int kFirstCheckNumber = 10001;
// Manual checks have a number series of their own, so they leave no gaps in the series that starts
// at 10001.
constexpr int kFirstManualNumber = 501;
constexpr int kPeriodDays = 14;
// In dollars, not cents: 100 miles make 70.00, which to_cents turns into 7000.
constexpr double kMileageRate = 0.70;

// Union dues per check and the employer's pension contribution per hour worked, in cents.
struct UnionTerms {
  Cents dues;
  Cents pension_per_hour;
};
// Indexed by union number, with entry 0 for no union. A member of union 1 pays 28.00 a check, and
// the employer adds 1.25 for each hour worked.
constexpr UnionTerms kUnionTerms[] = {{0, 0}, {2800, 125}, {2450, 125}, {1800, 0}};

const char* const kSurnames[] = {
    "Anderson", "Brooks",    "Castillo", "Dubois",    "Eriksen",   "Fischer", "Garcia",
    "Hoffman",  "Ibrahim",   "Jensen",   "Kowalski",  "Lindqvist", "Morales", "Nakamura",
    "O'Brien",  "Petrov",    "Quinn",    "Rossi",     "Schmidt",   "Tanaka",  "Underwood",
    "Vasquez",  "Whitfield", "Xu",       "Yamamoto",  "Zielinski", "Bauer",   "Chen",
    "Donovan",  "Esposito",  "Fontaine", "Gallagher", "Haddad",    "Iverson", "Jovanovic",
    "Keller",   "Larsen",    "Mbeki",    "Novak",     "Okafor"};
const char* const kGivenNames[] = {
    "Alice",   "Benjamin", "Carmen", "Daniel", "Elena", "Farid",  "Grace",  "Hector",
    "Ingrid",  "James",    "Keiko",  "Luis",   "Maria", "Nathan", "Olivia", "Pedro",
    "Rachel",  "Samuel",   "Teresa", "Victor", "Wendy", "Yusuf",  "Zoe",    "Aaron",
    "Beatriz", "Colin",    "Diana",  "Ethan",  "Fiona", "George", "Hannah", "Ivan",
    "Julia",   "Kevin",    "Laura",  "Marcus", "Nadia", "Oscar",  "Priya",  "Robert"};
// make_sample_company draws from 0 to 9 here and from 0 to 5 in kCities as plain numbers, so those
// ranges must change with the tables.
const char* const kStreets[] = {"Harbor Road",      "Maple Street",  "Lincoln Avenue", "Oak Lane",
                                "Cedar Court",      "Prairie Drive", "Elm Street",     "Mill Road",
                                "Lakeview Terrace", "Jefferson Way"};
const char* const kCities[] = {"Springfield, IL 62701", "Springfield, IL 62702",
                               "Springfield, IL 62704", "Chatham, IL 62629",
                               "Rochester, IL 62563",   "Sherman, IL 62684"};

constexpr int kSurnameCount = sizeof kSurnames / sizeof kSurnames[0];
constexpr int kGivenCount = sizeof kGivenNames / sizeof kGivenNames[0];

// ---- Deterministic choices -----------------------------------------------------

// splitmix64: the same numbers from the same seed on every machine and library.
class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed) : state_(seed) {}
  // The unsigned sums and products wrap modulo 2^64, which the language defines, so the sequence
  // does not depend on the machine.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number from low to high, both included.
  int between(int low, int high) {
    // high must not be below low, or the divisor could become 0. between(2, 10) takes the
    // remainder by 9 and adds 2. A draw is used up even when low equals high.
    return low + static_cast<int>(next() % static_cast<uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }

 private:
  uint64_t state_;
};

// ---- Dates ---------------------------------------------------------------------

struct CalendarDate {
  int month;
  int year;  // full year
};

// Reads month and year back from the date's text. The separator after the month tells the century,
// a point meaning 2000 and up: "01.02.26" gives month 1 of 2026.
CalendarDate calendar_date(int32_t day) {
  char text[kDateTextSize];
  format_date_text(day, text);
  int yy = (text[6] - '0') * 10 + (text[7] - '0');
  return {(text[0] - '0') * 10 + (text[1] - '0'), (text[2] == '.' ? 2000 : 1900) + yy};
}

bool same_month(int32_t a, int32_t b) {
  CalendarDate x = calendar_date(a), y = calendar_date(b);
  return x.year == y.year && x.month == y.month;
}
// Months 1 to 3 give 0, 4 to 6 give 1, and so on. The year is compared too, or the same quarter of
// two years would match.
bool same_quarter(int32_t a, int32_t b) {
  CalendarDate x = calendar_date(a), y = calendar_date(b);
  return x.year == y.year && (x.month - 1) / 3 == (y.month - 1) / 3;
}
bool same_year(int32_t a, int32_t b) { return calendar_date(a).year == calendar_date(b).year; }

// ---- Money ---------------------------------------------------------------------

// value x numerator / denominator, rounded half up (value and numerator >= 0).
Cents share(Cents value, int64_t numerator, int64_t denominator) {
  // Adding half the denominator does the rounding in whole numbers: share(250, 1, 100) is (250 +
  // 50) / 100 = 3, where the exact value is 2.5.
  return (value * numerator + denominator / 2) / denominator;
}

// Eight wide, as "*VOIDED*" is: 10001 comes out with three spaces in front.
std::string right_aligned_number(int n) { return fmt::format("{:8}", n); }

// ---- One employee's terms ----------------------------------------------------------

struct Terms {
  // Decides which pay field counts: period_pay uses rate when this is true and salary when it is
  // false.
  bool hourly = true;
  Cents rate = 0;    // hourly rate in cents (a multiple of 50, so overtime is whole cents)
  Cents salary = 0;  // pay of one period in cents
  int savings_percent = 0;
  Cents allowance = 0;  // withholding allowance of one period
  uint8_t union_number = 0;
  std::string work_code;
  bool sales = false;
  Cents split_deposit = 0;  // a fixed direct deposit; 0: the whole net amount
  bool terminated = false;
};

double rate_of(Cents cents) { return static_cast<double>(cents) / 100.0; }

// A line paid by the hour: rate_flag 'Y' says that rate_or_amount is a rate. The hours are entered
// twice, in hours and in either the regular or the overtime field.
PayLine hours_line(int16_t type, double hours, Cents rate_cents, const Terms& t, bool overtime) {
  PayLine l;
  l.type = type;
  l.hours = hours;
  (overtime ? l.overtime_hours : l.regular_hours) = hours;
  l.rate_or_amount = rate_of(rate_cents);
  l.rate_flag = 'Y';
  l.union_number = t.union_number;
  l.work_code = t.work_code;
  // Rounding the hours first keeps the sum in whole cents, so callers must pass whole hours, as
  // they do here; 7.5 would count as 8.
  l.amount = static_cast<Cents>(std::llround(hours)) * rate_cents;
  return l;
}

// With rate_flag 'N' rate_or_amount is the whole amount, and the hours are carried along without
// entering into it.
PayLine amount_line(int16_t type, double hours, Cents amount, const Terms& t) {
  PayLine l;
  l.type = type;
  l.hours = hours;
  l.regular_hours = hours;
  l.rate_or_amount = from_cents(amount);
  l.rate_flag = 'N';
  l.union_number = t.union_number;
  l.work_code = t.work_code;
  l.amount = amount;
  return l;
}

// Miles travel in extra_hours. The flag 'T' keeps the line out of the hour totals in
// complete_check and total_employee, while its amount still counts in gross.
PayLine mileage_line(int miles, const Terms& t) {
  PayLine l;
  l.type = kMileage;
  l.rate_flag = 'T';
  l.extra_hours = miles;
  l.extra_rate = kMileageRate;
  l.union_number = t.union_number;
  l.work_code = t.work_code;
  l.amount = to_cents(miles * kMileageRate);
  return l;
}

DeductionLine deduction(int16_t type, Cents amount, const Terms& t, bool union_line = false,
                        Cents employer = 0) {
  DeductionLine d;
  d.type = type;
  d.amount = amount;
  d.employer = employer;
  if (union_line) {
    d.union_number = t.union_number;
    d.work_code = t.work_code;
  }
  return d;
}

// Fills the check's deductions, totals and hours from its pay lines. A bonus is taxed at
// the supplemental rate and carries no dues or savings.
void complete_check(Check* c, const Terms& t, bool bonus) {
  // The totals are added to what the check holds, so it must come in fresh; a second call would
  // double them and repeat the deductions.
  for (const PayLine& l : c->pay) {
    c->gross += l.amount;
    if (l.type == kOvertime)
      c->overtime_hours += l.hours;
    else if (l.type == kVacation || l.type == kSick)
      c->other_hours += l.hours;
    else if (l.rate_flag != 'T')
      c->regular_hours += l.hours;
  }
  const Cents gross = c->gross;
  // Savings come off before the federal and state taxes, but Social Security and Medicare are
  // taken from the full gross. With gross 200000 and 5 percent, savings are 10000 and taxable is
  // 190000.
  const Cents savings = bonus ? 0 : share(gross, t.savings_percent, 100);
  c->taxable = gross - savings;
  // The max keeps the tax at zero when the allowance is larger than the pay. In the example, an
  // allowance of 15000 leaves 175000, and 12 percent of that is 21000.
  const Cents federal = bonus ? share(c->taxable, 22, 100)
                              : share(std::max<Cents>(0, c->taxable - t.allowance), 12, 100);
  std::vector<DeductionLine>& d = c->deduction_lines;
  d.push_back(deduction(kFederal, federal, t));
  d.push_back(deduction(kState, share(c->taxable, 495, 10000), t));
  d.push_back(deduction(kSocialSecurity, share(gross, 62, 1000), t));
  d.push_back(deduction(kMedicare, share(gross, 145, 10000), t));
  if (t.union_number != 0 && !bonus) {
    const UnionTerms& u = kUnionTerms[t.union_number];
    // Vacation and sick hours do not count here. In union 1, 80 regular and 4 overtime hours give
    // 84 x 125 = 10500 cents, which the employer pays; it is not taken from net.
    Cents hours_worked = static_cast<Cents>(std::llround(c->regular_hours + c->overtime_hours));
    d.push_back(deduction(kUnionDues, u.dues, t, true, u.pension_per_hour * hours_worked));
  }
  if (savings != 0) d.push_back(deduction(kSavings401k, savings, t));
  // Adding the rounded lines makes gross, deductions and net agree to the cent. The example,
  // without dues, has 21000 + 9405 + 12400 + 2900 + 10000 = 55705, so net is 144295.
  for (const DeductionLine& x : d) c->deductions += x.amount;
  c->net = gross - c->deductions;
}

// Must follow complete_check, as it reads net. Group 0 means no direct deposit. A fixed deposit is
// held to the net: 40000 against a net of 35000 deposits 35000.
void set_deposit(Check* c, const Terms& t, uint8_t group) {
  if (group == 0) return;
  c->direct_deposit = t.split_deposit != 0 ? std::min(t.split_deposit, c->net) : c->net;
}

// The pay lines of one period's regular check.
std::vector<PayLine> period_pay(const Terms& t, SampleRandom& rnd) {
  std::vector<PayLine> pay;
  if (!t.hourly) {
    pay.push_back(amount_line(kSalary, 80, t.salary, t));
  } else {
    // Vacation (8 or 16 hours) and sick leave (8) come out of the 80 hours, while overtime goes on
    // top. At worst 56 regular hours remain, so the regular line is never empty.
    int vacation = rnd.chance(15) ? 8 * rnd.between(1, 2) : 0;
    int sick = rnd.chance(8) ? 8 : 0;
    int overtime = rnd.chance(35) ? rnd.between(2, 10) : 0;
    PayLine regular = hours_line(kRegular, 80 - vacation - sick, t.rate, t, false);
    if (t.work_code == "SHOP") regular.job = static_cast<int16_t>(rnd.between(100, 119));
    pay.push_back(regular);
    if (overtime) pay.push_back(hours_line(kOvertime, overtime, t.rate * 3 / 2, t, true));
    if (vacation) pay.push_back(hours_line(kVacation, vacation, t.rate, t, false));
    if (sick) pay.push_back(hours_line(kSick, sick, t.rate, t, false));
  }
  if (t.sales) pay.push_back(mileage_line(rnd.between(80, 400), t));
  return pay;
}

// ---- Totals of the posted checks -------------------------------------------------

void add_period(PeriodValues* v, Cents amount, int32_t when, int32_t today) {
  // today is the date the totals are drawn up for. Against 20 March, a date of 6 March counts in
  // month, quarter and year, 6 February in quarter and year, and 6 December before it in none.
  if (!same_year(when, today)) return;
  v->year += amount;
  if (same_quarter(when, today)) v->quarter += amount;
  if (same_month(when, today)) v->month += amount;
}
void add_period(PeriodHours* v, double hours, int32_t when, int32_t today) {
  if (!same_year(when, today)) return;
  v->year += hours;
  if (same_quarter(when, today)) v->quarter += hours;
  if (same_month(when, today)) v->month += hours;
}

double two_places(double v) { return std::round(v * 100.0) / 100.0; }

// Sums the posted checks into the employee's totals. It adds to the fields as they are, so it must
// run once per employee, after the last check is in.
void total_employee(Employee* e, int32_t today, int regular_checks_this_year) {
  double vacation_used = 0, sick_used = 0;
  for (const Check& c : e->checks) {
    // Leaves out voided checks ('V') and those of the current period, which are still blank here.
    if (c.posted != 'P') continue;
    const int32_t when = c.period_date;
    e->last_pay_date = std::max(e->last_pay_date, c.check_date);
    add_period(&e->gross, c.gross, when, today);
    add_period(&e->taxable, c.taxable, when, today);
    add_period(&e->direct_deposit, c.direct_deposit, when, today);
    for (const PayLine& l : c.pay) {
      if (l.rate_flag != 'T') add_period(&e->hours, l.hours, when, today);
      if (same_year(when, today) && l.type == kVacation) vacation_used += l.hours;
      if (same_year(when, today) && l.type == kSick) sick_used += l.hours;
      // One record is kept for each pay type: the first line of a type creates it with its union
      // number, later ones only add to it. push_back may move the vector's storage, so p is then
      // taken anew from the end.
      auto p = std::find_if(e->period_pay.begin(), e->period_pay.end(),
                            [&](const PeriodPay& x) { return x.type == l.type; });
      if (p == e->period_pay.end()) {
        e->period_pay.push_back(PeriodPay{l.type, l.union_number, {}, {}, {}});
        p = e->period_pay.end() - 1;
      }
      add_period(&p->amount, l.amount, when, today);
      add_period(l.rate_flag == 'T' ? &p->other_quantity : &p->quantity,
                 l.rate_flag == 'T' ? l.extra_hours : l.hours, when, today);
    }
    for (const DeductionLine& d : c.deduction_lines) {
      auto p = std::find_if(e->period_deductions.begin(), e->period_deductions.end(),
                            [&](const PeriodDeduction& x) { return x.type == d.type; });
      if (p == e->period_deductions.end()) {
        e->period_deductions.push_back(PeriodDeduction{d.type, d.union_number, {}, {}});
        p = e->period_deductions.end() - 1;
      }
      add_period(&p->amount, d.amount, when, today);
      add_period(&p->employer, d.employer, when, today);
    }
  }
  // Only the records with something in the year stay.
  std::erase_if(e->period_pay, [](const PeriodPay& p) { return p.amount.year == 0; });
  // A deduction stays when only the employer's part has an amount.
  std::erase_if(e->period_deductions, [](const PeriodDeduction& p) {
    return p.amount.year == 0 && p.employer.year == 0;
  });
  std::sort(e->period_pay.begin(), e->period_pay.end(),
            [](const PeriodPay& a, const PeriodPay& b) { return a.type < b.type; });
  std::sort(e->period_deductions.begin(), e->period_deductions.end(),
            [](const PeriodDeduction& a, const PeriodDeduction& b) { return a.type < b.type; });

  // Leave: the opening balance of the year, the accruals of its posted checks, the
  // hours taken; never below zero.
  auto settle = [&](Leave* l, double used) {
    l->used = used;
    double accrued = l->rate * regular_checks_this_year;
    // balance comes in as the opening figure and goes out as the closing one. The max raises an
    // opening too small for the hours taken: opening 8, used 16, accrued 6.16 lifts it to 9.84 and
    // closes at 0, while opening 40 closes at 30.16.
    l->balance = two_places(std::max(l->balance, used - accrued) + accrued - used);
  };
  settle(&e->sick, sick_used);
  settle(&e->vacation, vacation_used);
  settle(&e->other, 0);
}

}  // namespace

// Rounding matters because a product can fall just short of a whole cent: 0.29 * 100.0 is slightly
// below 29, and a plain cast would give 28. Halves go away from zero.
Cents to_cents(double amount) { return static_cast<Cents>(std::llround(amount * 100.0)); }

// The extra part is added whatever the flag, and each part is rounded to cents on its own.
Cents pay_line_amount(const PayLine& line) {
  Cents base = line.rate_flag == 'Y' ? to_cents(line.hours * line.rate_or_amount)
                                     : to_cents(line.rate_or_amount);
  return base + to_cents(line.extra_hours * line.extra_rate);
}

// Stays in doubles because llround has no defined result for a value too large for it, so this
// belongs before pay_line_amount. Adding absolute values keeps a large plus and a large minus from
// cancelling out, and a NaN compares false and is turned down.
bool pay_line_amount_fits(const PayLine& line) {
  const double base =
      line.rate_flag == 'Y' ? line.hours * line.rate_or_amount : line.rate_or_amount;
  const double extra = line.extra_hours * line.extra_rate;
  return std::fabs(base) + std::fabs(extra) <= kLargestLineAmount;
}

std::vector<PayType> sample_pay_types() {
  return {
      {kRegular, "Regular", ' ', 'N', 'N', 0, 0},
      {kOvertime, "Overtime", ' ', 'N', 'N', 1, 0},
      {kVacation, "Vacation", ' ', 'N', 'N', 2, 0},
      {kSick, "Sick Pay", ' ', 'N', 'N', 2, 0},
      {kSalary, "Salary", ' ', 'N', 'N', 0, 0},
      {kBonus, "Bonus", ' ', 'N', 'N', 0, 0},
      {kMileage, "Mileage", 'T', 'N', 'N', 0, kMileageRate},
  };
}

// The percentages 4.95, 6.2 and 1.45 repeat the shares written out in complete_check, so a change
// must be made in both places.
std::vector<DeductionType> sample_deduction_types() {
  return {
      {kFederal, "Federal W/H", 'F', 0},          {kState, "State W/H", 'S', 4.95},
      {kSocialSecurity, "Social Sec.", 'O', 6.2}, {kMedicare, "Medicare", 'O', 1.45},
      {kUnionDues, "Union Dues", 'O', 0},         {kSavings401k, "401(k)", 'O', 0},
  };
}

// The numbers 1 to 3 are also the indexes into kUnionTerms, so the two tables must stay in step.
std::vector<Union> sample_unions() {
  return {
      {1, "Machinists Local 101", kUnionDues, 'M', 1},
      {2, "Teamsters Local 202", kUnionDues, 'T', 1},
      {3, "Office Workers Local 303", kUnionDues, 'O', 2},
  };
}

// Gives the latest Friday on or before date; a Friday gives itself.
int32_t last_period_end(int32_t date) {
  static const int32_t friday = parse_date("01.02.26");  // a Friday
  // The second % keeps the result from 0 to 6 for dates before the reference too: a difference of
  // -1, a Thursday, gives 6 days back.
  int32_t back = ((date - friday) % 7 + 7) % 7;
  return date - back;
}

// The same options give the same company, as the draws depend on the seed and nothing here reads
// the clock. terms[i] and company.employees[i] belong to the same person, so neither may be
// reordered along the way.
Payroll make_sample_company(const SampleOptions& o) {
  SampleRandom rnd(o.seed);
  Payroll company;
  company.pay_types = sample_pay_types();
  company.deduction_types = sample_deduction_types();
  company.unions = sample_unions();

  // Names: distinct surname and given-name pairs in a shuffled order.
  std::vector<int> pairs(kSurnameCount * kGivenCount);
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<int>(i);
  // Each place from the last down is swapped with one at or before it and is then settled.
  // std::shuffle would not do, since its order may differ from one library to another.
  for (size_t i = pairs.size() - 1; i > 0; --i) {
    std::swap(pairs[i], pairs[static_cast<size_t>(rnd.between(0, static_cast<int>(i)))]);
  }

  std::vector<Terms> terms(static_cast<size_t>(o.employees));
  for (int i = 0; i < o.employees; ++i) {
    Employee e;
    Terms& t = terms[static_cast<size_t>(i)];
    // One number stands for both names: 83 is surname 83 / 40 = 2, Castillo, and given name 83 %
    // 40 = 3, Daniel. Past 1600 employees the pairs start again.
    const int pair = pairs[static_cast<size_t>(i) % pairs.size()];
    e.number = fmt::format("{}", 1001 + i);
    e.name = std::string(kSurnames[pair / kGivenCount]) + "," + kGivenNames[pair % kGivenCount];
    e.street = fmt::format("{} {}", rnd.between(100, 4999), kStreets[rnd.between(0, 9)]);
    e.city = kCities[rnd.between(0, 5)];
    e.hire_date = o.date - rnd.between(200, 7300);
    t.hourly = rnd.chance(65);
    e.pay_kind = t.hourly ? 1 : 2;
    // Hourly staff go to 10 or 20, salaried staff to 30 or 40. The department then decides the
    // union, the work code and whether mileage and bonus are paid.
    e.department = t.hourly ? (rnd.chance(60) ? 10 : 20) : (rnd.chance(60) ? 30 : 40);
    e.division = static_cast<int16_t>(rnd.between(1, 2));
    e.job_class = static_cast<int16_t>(rnd.between(1, 5));
    const int union_chance = e.department == 10 || e.department == 20 ? 80
                             : e.department == 30                     ? 30
                                                                      : 0;
    if (rnd.chance(union_chance)) {
      t.union_number = e.department == 10 ? 1 : e.department == 20 ? 2 : 3;
      t.work_code = e.department == 10 ? "SHOP" : e.department == 20 ? "DOCK" : "OFFC";
    }
    t.sales = e.department == 40;
    // Hourly rates run from 17.00 to 37.00 in steps of 0.50. Salaries are yearly figures from
    // 42,000 to 97,000 spread over 26 periods: 4200000 gives 161538 cents.
    if (t.hourly)
      t.rate = 1700 + 50 * rnd.between(0, 40);
    else
      t.salary = share(4200000 + 50000 * rnd.between(0, 110), 1, 26);
    static const int kSavings[] = {3, 4, 5, 6, 8};
    t.savings_percent = rnd.chance(55) ? kSavings[rnd.between(0, 4)] : 0;
    t.allowance = rnd.chance(40) ? 30000 : 15000;
    if (rnd.chance(60)) {
      e.deposit_group = static_cast<uint8_t>(rnd.between(1, 2));
      if (rnd.chance(20)) t.split_deposit = rnd.chance(50) ? 25000 : 40000;
    }
    const int years = (o.date - e.hire_date) / 365;
    e.sick = {static_cast<double>(rnd.between(16, 120)), 0, 1.54, 480, "FT"};
    e.vacation = {static_cast<double>(rnd.between(8, 80)), 0,
                  years < 3    ? 3.08
                  : years < 10 ? 4.62
                               : 6.15,
                  240,
                  years < 3    ? "V1"
                  : years < 10 ? "V2"
                               : "V3"};
    e.other = {8, 0, 0.62, 40, "PER"};
    // Only a company of eight or more has someone who left, and it is the last employee.
    t.terminated = o.employees >= 8 && i == o.employees - 1;
    e.status = t.terminated ? 'I' : 'A';
    company.employees.push_back(e);
  }

  // The two spoiled checks are those of the first two hourly employees still working.
  std::vector<int> spoiled;
  for (int i = 0; i < o.employees && spoiled.size() < 2; ++i) {
    if (terms[static_cast<size_t>(i)].hourly && !terms[static_cast<size_t>(i)].terminated)
      spoiled.push_back(i);
  }
  // -1 matches no period, so a run of fewer than three has neither a voided check nor a bonus.
  // With 3 periods both fall in period 1; with 6 the bonus moves to period 3.
  const int void_period = o.periods >= 3 ? 1 : -1;
  const int bonus_period = o.periods >= 3 ? o.periods / 2 : -1;

  const int32_t last_end = last_period_end(o.date);
  int next_number = kFirstCheckNumber;
  int next_manual = kFirstManualNumber;
  std::vector<int> regular_checks_this_year(static_cast<size_t>(o.employees), 0);
  for (int k = 0; k < o.periods; ++k) {
    // Periods run from oldest to newest: with 6 of them the first ends 70 days before last_end and
    // the last on it.
    const int32_t end = last_end - kPeriodDays * (o.periods - 1 - k);
    // The last period is the one still to be run: stamp leaves its checks unposted, unprinted and
    // without a check date.
    const bool current = k == o.periods - 1;
    for (int i = 0; i < o.employees; ++i) {
      Employee& e = company.employees[static_cast<size_t>(i)];
      const Terms& t = terms[static_cast<size_t>(i)];
      auto stamp = [&](Check* c, const std::string& number, bool manual) {
        c->period_date = end;
        c->manual = manual;
        c->number = number;
        c->printed = !current;
        c->check_date = current ? 0 : end;
        c->posted = current ? ' ' : 'P';
      };
      if (current && t.terminated) {
        // The final pay of the employee who left: two weeks' work and the vacation
        // not taken, on a manual check to be printed in this run.
        Check c;
        if (t.hourly)
          c.pay = {hours_line(kRegular, 80, t.rate, t, false),
                   hours_line(kVacation, 24, t.rate, t, false)};
        else
          c.pay = {amount_line(kSalary, 80, t.salary, t),
                   amount_line(kVacation, 24, share(t.salary, 24, 80), t)};
        complete_check(&c, t, false);
        set_deposit(&c, t, 0);
        stamp(&c, right_aligned_number(next_manual++), true);
        e.checks.push_back(c);
        // Skips period_pay, so the leaver uses up no draws in this period.
        continue;
      }
      Check c;
      c.pay = period_pay(t, rnd);
      complete_check(&c, t, false);
      set_deposit(&c, t, e.deposit_group);
      // Counts the periods that earn leave, one per posted period in the year of the last posted
      // one. Bonus and voided checks do not add to it.
      if (!current && same_year(end, last_end - kPeriodDays))
        ++regular_checks_this_year[static_cast<size_t>(i)];
      if (k == void_period && std::find(spoiled.begin(), spoiled.end(), i) != spoiled.end()) {
        // The spoiled check stays as a voided check without amounts; the pay went out on
        // a manual check.
        Check voided;
        stamp(&voided, "*VOIDED*", false);
        // Must come after stamp, which has just set 'P'; with 'V' total_employee passes the check
        // over.
        voided.posted = 'V';
        e.checks.push_back(voided);
        stamp(&c, right_aligned_number(next_manual++), true);
        e.checks.push_back(c);
      } else {
        // The current period's checks have no number yet, and next_number is left as it was.
        stamp(&c, current ? "" : right_aligned_number(next_number++), false);
        e.checks.push_back(c);
      }
      if (k == bonus_period && t.sales) {
        Check bonus;
        // Between 500.00 and 2,000.00 in steps of 250.00, with no hours.
        bonus.pay.push_back(amount_line(kBonus, 0, 25000 * rnd.between(2, 8), t));
        complete_check(&bonus, t, true);
        set_deposit(&bonus, t, 0);
        stamp(&bonus, right_aligned_number(next_manual++), true);
        e.checks.push_back(bonus);
      }
    }
  }
  // The month, quarter and year totals are those of the last posted period: they run
  // up to its checks, as a payroll's totals do until its month is closed.
  const int32_t totals_date = o.periods >= 2 ? last_end - kPeriodDays : o.date;
  for (int i = 0; i < o.employees; ++i) {
    total_employee(&company.employees[static_cast<size_t>(i)], totals_date,
                   regular_checks_this_year[static_cast<size_t>(i)]);
  }
  return company;
}

}  // namespace qx::kit

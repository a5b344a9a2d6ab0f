/*
 * Sorts the pay and deduction details of a check into the rows its stub prints. Earnings rows and
 * hours lines take their numbers from one counter, lines_used, so both are known by their stub
 * line, and earnings that find no place end in row 12. Deductions go to a current and a summary
 * table whose last row collects the overflow; clear_deductions sets the limit and decimals that
 * the later additions work with.
 */
#include "payroll/checks/stub_table.h"

#include <algorithm>
#include <cstring>

#include "base/decimal_rounding.h"
#include "values/hours.h"

namespace qx {
namespace {

constexpr char kRateFlagYes = 'Y';

// The first 11 characters of a type's name, without the spaces that pad the field.
void take_name(const char* source, char* name) {
  // Reads at most 11 characters, so a full field needs no terminator. Padding is cut so that a
  // padded and an unpadded name compare equal.
  size_t n = strnlen(source, kTypeNameSize - 1);
  while (n > 0 && source[n - 1] == ' ') --n;
  std::memcpy(name, source, n);
  name[n] = '\0';
}

bool named(const char* row_name, const char* name) { return std::strcmp(row_name, name) == 0; }

double rounded(double x, int decimals) { return decimal_rounded(x, decimals, kRoundHalfAway); }

// The row of the pay type among the rows that have lines, or 0.
int find_row(const EarningsStub& stub, const char* name) {
  for (int r = 1; r <= stub.lines_used; ++r) {
    const EarningsRow& row = stub.rows[r];
    // A row whose detail took no hours line still has highest_line 0 and is passed over, so the
    // next detail of that type starts a new row.
    if (row.highest_line != 0 && named(row.name, name)) return r;
  }
  return 0;
}

// An hours-at-a-rate line of the row with the detail's rate, or any such line when the
// detail merges; 0 when there is none or the detail has no rate.
int find_base_line(const EarningsStub& stub, const EarningsRow& row, char flag, double value,
                   bool merge) {
  // Amounts without a rate do not share a line: 2000 and 150 take two.
  if (flag != kRateFlagYes) return 0;
  // lines_used can reach 12, but the row's lines end at index 11.
  for (int k = 1; k <= std::min(stub.lines_used, kHoursLineLimit); ++k) {
    const HoursLine& line = row.lines[k];
    if (line.line != 0 && line.kind == kBaseLine && (merge || line.rate == value)) return k;
  }
  return 0;
}

int find_extra_line(const EarningsStub& stub, const EarningsRow& row, double rate) {
  for (int k = 1; k <= std::min(stub.lines_used, kHoursLineLimit); ++k) {
    const HoursLine& line = row.lines[k];
    // The kind must match too, so base hours and extra hours at the same rate stay on separate
    // lines.
    if (line.line != 0 && line.kind == kExtraRateLine && line.rate == rate) return k;
  }
  return 0;
}

// The next free stub line for an hours line, or 0 when lines 1 to 11 are taken.
int take_line(EarningsStub* stub) {
  if (stub->lines_used >= kHoursLineLimit) return 0;
  return ++stub->lines_used;
}

void place_line(EarningsRow* row, int k, HoursLine* line) {
  line->line = static_cast<uint8_t>(k);
  // Joining an earlier line must not lower the row's last line.
  row->highest_line = std::max(row->highest_line, static_cast<uint8_t>(k));
}

// The hours times the rate (hours and minutes taken as decimal hours), or the amount.
double line_amount(double hours, double value, char flag) {
  return flag == kRateFlagYes ? hours * value : value;
}

bool pays(double hours, double value, char flag) {
  // With a rate the hours decide, so 0 hours at 15 pay nothing.
  return flag == kRateFlagYes ? hours != 0 : value != 0;
}

// A working copy, so that class T can rewrite the value and flag without touching the caller's
// detail.
struct Detail {
  double h, v, x, y;
  char f;
  bool class_t;
};

void add_extra_amount(EarningsRow* row, const Detail& d, const EarningsRules& rules) {
  // Class T is left out because add_to_other_pay has already paid x times y as its main amount;
  // 100 at 0.5 would otherwise count 50 twice.
  if (d.x != 0 && d.y != 0 && !d.class_t)
    row->amount = rounded(row->amount + d.x * d.y, rules.decimals);
}

void add_to_other_pay(EarningsStub* stub, Detail d, const EarningsRules& rules) {
  EarningsRow& other = stub->rows[kOtherPayRow];
  other.highest_line = kOtherPayRow;
  if (d.class_t) d.h = d.x;
  if (pays(d.h, d.v, d.f)) {
    // The quantity of class T is not a time of day count, so it is not converted from hours and
    // minutes.
    double h = rules.hours_minutes && !d.class_t ? to_decimal_hours(d.h) : d.h;
    other.amount = rounded(other.amount + line_amount(h, d.v, d.f), rules.decimals);
  }
  add_extra_amount(&other, d, rules);
}

}  // namespace

void add_earnings(EarningsStub* stub, const EarningsDetail& detail, const EarningsRules& rules) {
  char name[kTypeNameSize];
  take_name(detail.type_name, name);
  Detail d{detail.hours,      detail.value,     detail.extra_hours,
           detail.extra_rate, detail.rate_flag, detail.class_t};
  if (d.class_t) {
    d.v = d.y;
    d.f = kRateFlagYes;
  }
  int r = kOtherPayRow;
  // With 11 lines used, a known type still finds its row, while a new one gets number 12, which is
  // Other Pay. After that lines_used is 12 and later details go there too, even those of a type
  // with a row.
  if (stub->lines_used <= kHoursLineLimit && !d.class_t) {
    r = find_row(*stub, name);
    if (r == 0) r = stub->lines_used = stub->lines_used + 1;
  }
  if (r == kOtherPayRow) return add_to_other_pay(stub, d, rules);
  EarningsRow& row = stub->rows[r];
  std::memcpy(row.name, name, sizeof name);

  if (pays(d.h, d.v, d.f) || rules.pay_kind != 1) {
    bool merge = detail.merge == 1;
    int k = find_base_line(*stub, row, d.f, d.v, merge);
    bool found = k != 0;
    if (!found) k = take_line(stub);
    // The whole detail moves, extra hours included. A row started just now stays without lines,
    // and its stub line stays spent.
    if (k == 0) return add_to_other_pay(stub, d, rules);
    HoursLine& line = row.lines[k];
    line.hours = add_hours(line.hours, d.h, rules.hours_minutes);
    if (d.f == kRateFlagYes) {
      if (!(found && merge)) line.rate = d.v;  // a merged line keeps its rate
    } else {
      line.rate = rounded(line.rate + d.v, rules.decimals);
    }
    line.kind = kBaseLine;
    line.rate_flag = d.f;
    place_line(&row, k, &line);
    double h = rules.hours_minutes ? to_decimal_hours(d.h) : d.h;
    // Paid at the detail's own rate even when merged: 40 at 15 and 2 at 20 make 640, though the
    // line shows 42 at 15.
    row.amount = rounded(row.amount + line_amount(h, d.v, d.f), rules.decimals);
  }

  EarningsRow* extra_row = &row;
  if (d.x != 0 && d.y != 0) {
    int k = find_extra_line(*stub, row, d.y);
    if (k == 0) k = take_line(stub);
    if (k == 0) {
      // No line for the extra hours: their amount alone goes to "Other Pay".
      extra_row = &stub->rows[kOtherPayRow];
      extra_row->highest_line = kOtherPayRow;
    } else {
      HoursLine& line = row.lines[k];
      line.hours += d.x;
      line.rate = d.y;
      line.kind = kExtraRateLine;
      line.rate_flag = kRateFlagYes;
      place_line(&row, k, &line);
    }
  }
  add_extra_amount(extra_row, d, rules);
}

void clear_deductions(DeductionTables* tables, int limit, int decimals) {
  limit = std::clamp(limit, 1, kListingDeductionRows);
  for (DeductionTable* t : {&tables->current, &tables->summary}) {
    // Rows above the limit keep their old contents; the searches below stop at the limit.
    std::fill(t->rows, t->rows + limit + 1, DeductionRow{});
    t->count = 0;
  }
  tables->total = 0;
  tables->limit = limit;
  tables->decimals = decimals;
}

void add_to_summary(DeductionTables* tables, double amount, const char* type_name) {
  char name[kTypeNameSize];
  take_name(type_name, name);
  DeductionTable& s = tables->summary;
  const int limit = tables->limit;
  // Rows fill from 1 without gaps, so the first free row ends the search. Reaching the last row
  // means no named row is left.
  int i = 1;
  while (i < limit && s.rows[i].in_use && !named(s.rows[i].name, name)) ++i;
  s.count = std::max(s.count, i);
  DeductionRow& row = s.rows[i];
  row.in_use = true;
  take_name(i < limit ? name : kOtherDeductions, row.name);
  row.amount = rounded(row.amount + amount, tables->decimals);
}

void add_deduction(DeductionTables* tables, double amount, const char* type_name,
                   bool summary_from_zero) {
  char name[kTypeNameSize];
  take_name(type_name, name);
  const int limit = tables->limit;
  const int decimals = tables->decimals;
  DeductionTable& c = tables->current;
  int r = limit;
  // Once the last row is in use, every deduction goes there, even one whose name has its own row.
  if (c.count < limit) {
    r = 1;
    while (r <= c.count && !(c.rows[r].in_use && named(c.rows[r].name, name))) ++r;
    if (r > c.count) c.count = r;
  }
  DeductionRow& row = c.rows[r];
  row.in_use = true;
  take_name(r < limit ? name : kOtherDeductions, row.name);
  row.amount = rounded(row.amount + amount, decimals);

  DeductionTable& s = tables->summary;
  int i = 1;
  while (i <= limit && !(s.rows[i].in_use && named(s.rows[i].name, name))) ++i;
  if (i <= limit) {
    s.rows[i].amount = rounded(s.rows[i].amount + amount, decimals);
  } else {
    // Starting from zero matters for a new row only: 4.255 twice leaves 4.26 in the summary but
    // 8.52 in the current row.
    add_to_summary(tables, summary_from_zero ? 0 : amount, name);
  }
  tables->total = rounded(tables->total + amount, decimals);
}

}  // namespace qx

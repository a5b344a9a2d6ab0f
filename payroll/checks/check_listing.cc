/*
 * Prints one check as a listing of its own, with pages numbered from 1. Binding comes first: it
 * ties the layout's variables to fields of the run and records how many lines each set takes,
 * which the page breaks rely on. For each check the deductions are then gathered and the
 * employee's totals raised before anything prints, since the first page heading already has the
 * deduction total bound to it. Earnings, the deduction summary and the closing total follow, each
 * asking for room first, and a failed write stops the run.
 */
#include "payroll/checks/check_listing.h"

#include <cstring>
#include <initializer_list>

#include "data/field_values.h"
#include "payroll/checks/check_fields.h"
#include "payroll/checks/check_passes.h"
#include "payroll/checks/record_chain.h"
#include "payroll/payroll_bytes.h"
#include "report/print_failure.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "values/hours.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

namespace f = check_fields;

constexpr int16_t kDataRecord = 2;
constexpr int kHoursWidth = 9;

// The values are the layout's set numbers and also index run.layout.set_lines, so they must stay
// consecutive: the binding loop walks from the first to the last.
enum ListingSet : int16_t {
  kPageHeading = 1,
  kEarningsHeading = 2,
  kEarningsLine = 3,
  kExtraRateLine = 4,
  kClosingRule = 5,
  kSummaryHeading = 6,
  kSummaryRow = 7,
  kClosingTotal = 8,
};

// Gives 0 when the field cannot be read, so a failed read counts as an empty amount.
double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kDataRecord, field, handle, &v));
  return v;
}

// Turns a field into a usable record number: a value below 1 or beyond the 32-bit range becomes 0,
// meaning no record, before the cast could overflow.
int32_t record_number(int16_t field, int16_t handle) {
  double v = number(field, handle);
  return v >= 1 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

void print(int16_t set) { print_set(set, 0, kStyleNormal); }

int16_t lines_of(const CheckRun& run, std::initializer_list<int16_t> sets) {
  int16_t n = 0;
  for (int16_t s : sets) n = static_cast<int16_t>(n + run.layout.set_lines[s]);
  return n;
}

// Makes room for `lines` on the page: a new page (the page before ended, the page
// number counted up, the page heading printed) when none has begun, when the lines do
// not fit, or when forced. True when a new page began.
bool make_room(CheckRun& run, int16_t lines, bool forced = false) {
  // A reference to the variable bound to the page heading, so counting it up before the heading
  // prints is what puts the new number on the page.
  double& page = run.listing.page_number;
  // An exact fit stays: with 60 usable lines and 57 used, 3 more lines fit and 4 start a new page.
  if (!forced && page != 0 && print_state().line_on_page + lines <= run.layout.usable_lines) {
    return false;
  }
  if (page > 0) end_page();
  page += 1;
  print(kPageHeading);
  return true;
}

// Makes room for the sets and, on a new page, prints the heading of their part first.
void room_under_heading(CheckRun& run, std::initializer_list<int16_t> sets, int16_t heading) {
  if (make_room(run, lines_of(run, sets))) print(heading);
}

// Changes the employee's record buffer only; nothing is written to the file here. A second call on
// the same buffer would add the check again.
void take_employee_totals(const CheckRun& run) {
  const int16_t c = run.files.checks, e = run.files.employees;
  char posted[kScreenTextSize];
  ignore_status(get_text_field(kDataRecord, f::kPostedMark, c, posted, sizeof posted));
  if (!all_spaces(posted)) return;
  ignore_status(put_number_field(kDataRecord, f::kYearGross,
                                 number(f::kYearGross, e) + number(f::kGrossPay, c), e));
  ignore_status(put_number_field(kDataRecord, f::kYearTaxable,
                                 number(f::kYearTaxable, e) + number(f::kTaxablePay, c), e));
}

void print_earnings(CheckRun& run) {
  const int16_t d = run.files.details;
  const CheckControl& control = run.control;
  int32_t first = record_number(f::kFirstEarnings, run.files.checks);
  if (first == 0) return;
  make_room(run, run.layout.set_lines[kEarningsHeading]);
  print(kEarningsHeading);
  const int16_t hours_fields[3] = {f::kDetailHours1, f::kDetailHours2, f::kDetailHours};
  RecordChain chain(d, f::kNextDetail, first);
  while (chain.next()) {
    look_up_pay_type(run, detail_type(run));
    for (int i = 0; i < 3; ++i) {
      // The texts go into the buffers bound to the earnings line, which the next detail
      // overwrites, so each line has to print within its own turn.
      format_check_hours(run.listing.hours[i], sizeof run.listing.hours[i],
                         number(hours_fields[i], d), control.hours_minutes, control.clock,
                         kHoursWidth);
    }
    // Room for both lines is asked for at once, so that a page break cannot part the extra line
    // from its earnings line.
    if (number(f::kExtraHours, d) != 0 && number(f::kExtraRate, d) != 0) {
      room_under_heading(run, {kEarningsLine, kExtraRateLine}, kEarningsHeading);
      print(kEarningsLine);
      print(kExtraRateLine);
    } else {
      room_under_heading(run, {kEarningsLine}, kEarningsHeading);
      print(kEarningsLine);
    }
  }
}

void print_summary(CheckRun& run) {
  const DeductionTables& t = run.deductions;
  if (t.summary.count == 0) return;
  make_room(run, run.layout.set_lines[kSummaryHeading]);
  print(kSummaryHeading);
  ListingVariables& v = run.listing;
  // Rows count from 1, and the same index in both tables belongs to the same deduction, which lets
  // the current amount stand beside the summary's.
  for (int i = 1; i <= t.summary.count; ++i) {
    const DeductionRow& row = t.summary.rows[i];
    if (!row.in_use) continue;
    // Copied rather than pointed to, because the print variable stays bound to this one buffer for
    // every row.
    std::memcpy(v.summary_name, row.name, sizeof v.summary_name);
    v.current_amount = t.current.rows[i].amount;
    v.summary_amount = row.amount;
    room_under_heading(run, {kSummaryRow}, kSummaryHeading);
    print(kSummaryRow);
  }
}

}  // namespace

// The bindings keep addresses inside run, so the run must stay where it is for as long as the
// layout prints.
void bind_check_listing(CheckRun& run) {
  ListingVariables& v = run.listing;
  ignore_status(bind_variable(kBindPrint, kPageHeading, 1, &v.page_number));
  ignore_status(bind_variable(kBindPrint, kPageHeading, 2, &run.deductions.total));
  for (uint16_t i = 0; i < 3; ++i)
    ignore_status(bind_variable(kBindPrint, kEarningsLine, i + 1, v.hours[i]));
  ignore_status(bind_variable(kBindPrint, kSummaryRow, 1, v.summary_name));
  ignore_status(bind_variable(kBindPrint, kSummaryRow, 2, &v.current_amount));
  ignore_status(bind_variable(kBindPrint, kSummaryRow, 3, &v.summary_amount));
  ignore_status(bind_variable(kBindPrint, kClosingTotal, 1, &run.deductions.total));
  for (int16_t s = kPageHeading; s <= kClosingTotal; ++s) {
    SetInfo info{};
    ignore_status(set_info(s, &info));
    run.layout.usable_lines = info.usable_lines;
    run.layout.set_lines[s] = info.line_count;
  }
}

void print_check_listing(CheckRun& run) {
  // The tables are emptied first so that no deduction of the check before is carried into this
  // one.
  clear_deductions(&run.deductions, kListingDeductionRows, run.control.decimals);
  deduction_passes(run);
  take_employee_totals(run);
  // Ends the last page of the check before, which is left open when its listing finishes. Setting
  // the number to 0 then restarts the numbering and keeps make_room from ending that page a second
  // time.
  if (run.listing.page_number != 0) end_page();
  run.listing.page_number = 0;
  make_room(run, 0, true);
  print_earnings(run);
  print_summary(run);
  // The rule and the total are kept together; when they move to a new page, only the page heading
  // stands above them.
  make_room(run, lines_of(run, {kClosingRule, kClosingTotal}));
  print(kClosingRule);
  print(kClosingTotal);
  // A listing whose output stopped at a failed write (shown by the report layer) ends.
  if (print_failure() != kOk) run.stopped = true;
}

}  // namespace qx

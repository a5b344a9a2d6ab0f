/*
 * Tests one employee record against the answers held in LeaveOptions. anniversary_range converts
 * the two anniversary bounds apart from the test, so a caller can do it before its walk, and
 * employee_selected then converts the employee's own date through the same month_and_day.
 */
#include "payroll/checks/leave_selection.h"

#include <cstring>

#include "values/calendar.h"

namespace qx {
namespace {

constexpr char kAnyStatus = 'B';
constexpr char kInactive = 'I';

bool within(double value, double low, double high) { return value >= low && value <= high; }

// strcmp orders by bytes, not by value: "10" comes before "9".
bool text_within(const char* text, const char* low, const char* high) {
  return std::strcmp(text, low) >= 0 && std::strcmp(text, high) <= 0;
}

bool yes(const char* answer) { return std::strcmp(answer, "Y") == 0; }

// A day number of a real variable (a date the form stored), truncated.
int32_t day_of(double value) {
  // The negated test also sends NaN to 0, since NaN fails every comparison; with the cap below,
  // the cast stays in range. So -3 gives 0 and 75.9 gives 75.
  if (!(value >= 0)) return 0;
  if (value > kLastDay) return kLastDay;
  return static_cast<int32_t>(value);
}

bool status_selected(char status, const LeaveOptions& o) {
  if (status == kInactive) return false;
  return o.status[0] == kAnyStatus || (o.status[0] != '\0' && o.status[0] == status);
}

// The answer that selects pay kind p: the flag of kinds 1 to 4, the status answer
// (the variable before the flags) for kind 0.
bool pay_kind_selected(int p, const LeaveOptions& o) {
  if (p == 0) return yes(o.status);
  if (p >= 1 && p <= kPayKinds) return yes(o.pay_kinds[p - 1]);
  return false;
}

}  // namespace

int32_t month_and_day(int32_t day) {
  char text[kDateTextSize];
  format_date_text(day, text);
  // The separators carry the century, so they are replaced along with the year: 03.15.05 becomes
  // 03/15/00.
  text[2] = '/';
  text[5] = '/';
  text[6] = '0';
  text[7] = '0';
  return parse_date(text);
}

AnniversaryRange anniversary_range(const LeaveOptions& options) {
  return {month_and_day(day_of(options.first_anniversary)),
          month_and_day(day_of(options.last_anniversary))};
}

bool employee_selected(const LeaveEmployee& e, const LeaveOptions& o,
                       const AnniversaryRange& range) {
  return text_within(e.number, o.first_employee, o.last_employee) &&
         within(e.division, o.lowest_division, o.highest_division) &&
         within(e.job_class, o.lowest_job_class, o.highest_job_class) &&
         within(e.department, o.lowest_department, o.highest_department) &&
         within(month_and_day(e.anniversary), range.first, range.last) &&
         status_selected(e.status, o) && pay_kind_selected(e.pay_kind, o) &&
         text_within(e.leave_class, o.first_class, o.last_class);
}

}  // namespace qx

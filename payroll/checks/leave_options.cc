#include "payroll/checks/leave_options.h"

#include <cmath>
#include <cstring>

#include "values/calendar.h"

namespace qx {
namespace {

constexpr double kHighestNumber = 32767;
// The last month and day: 12/31 of a year of the 1900s, as the dialogue has always
// written it (the comparison takes month and day only).
constexpr char kLastAnniversaryText[] = "12/31/99";

void set_text(char* variable, const char* text) { std::strcpy(variable, text); }

}  // namespace

void set_default_options(LeaveOptions* o) {
  *o = LeaveOptions{};
  set_text(o->first_employee, "      ");
  set_text(o->last_employee, "zzzzzz");
  o->highest_division = kHighestNumber;
  o->highest_job_class = kHighestNumber;
  o->highest_department = kHighestNumber;
  o->first_anniversary = 0;
  o->last_anniversary = parse_date(kLastAnniversaryText);
  set_text(o->first_class, "    ");
  set_text(o->last_class, "zzzz");
}

int basis_number(const LeaveOptions& options) {
  double n = std::trunc(options.basis);
  if (!(n >= -32768 && n <= 32767)) return 0;
  return static_cast<int>(n);
}

}  // namespace qx

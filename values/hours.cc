#include "values/hours.h"

#include <cmath>
#include <cstdint>

#include "base/decimal_rounding.h"
#include "base/format.h"

namespace qx {

namespace {

double round_to(double x, int decimals) { return decimal_rounded(x, decimals, kRoundHalfAway); }

// A whole number of hours or minutes as a 32-bit integer, kept within its range.
int32_t whole(double x) {
  if (std::isnan(x)) return 0;
  if (x <= INT32_MIN) return INT32_MIN;
  if (x >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(x);
}

// The whole hours of h and the minutes of its fraction: hundredths of an
// hours.minutes value, sixtieths of decimal hours.
struct HoursAndMinutes {
  double hours;
  double minutes;
};

HoursAndMinutes split(double h, bool minutes) {
  double hours = std::trunc(h);
  return {hours, (h - hours) * (minutes ? 100 : 60)};
}

// The decimal text shared by the three forms: hours + minutes / 60 with 4 decimals,
// in `width`, followed by the sign column when there is one.
int decimal_text(char* dest, size_t capacity, HoursAndMinutes t, int width, char sign) {
  double m = round_to(t.minutes, 4);
  double value = round_to(t.hours + m / 60, 4);
  if (sign == 0) return format_to_buffer(dest, capacity, "%*.4lf", width, value);
  return format_to_buffer(dest, capacity, "%*.4lf%c", width - 1, value, sign);
}

}  // namespace

double to_decimal_hours(double hours_minutes) {
  double hours = std::trunc(hours_minutes);
  return hours + (hours_minutes - hours) * 100 / 60;
}

double to_decimal_hours_rounded(double hours_minutes) {
  return round_to(to_decimal_hours(hours_minutes), 4);
}

double to_hours_minutes(double hours) {
  double whole_hours = std::trunc(hours);
  return round_to(whole_hours + (hours - whole_hours) * 60 / 100, 2);
}

double add_hours(double a, double b, bool minutes) {
  if (minutes) return to_hours_minutes(to_decimal_hours(a) + to_decimal_hours(b));
  return round_to(a + b, 4);
}

double add_hours_rounded(double a, double b, bool minutes) {
  if (minutes) return to_hours_minutes(to_decimal_hours_rounded(a) + to_decimal_hours_rounded(b));
  return round_to(a + b, 4);
}

int format_register_hours(char* dest, size_t capacity, double h, bool minutes, bool clock,
                          int width) {
  HoursAndMinutes t = split(h, minutes);
  if (minutes || clock) t.minutes = round_to(t.minutes, 0);
  if (!clock) return decimal_text(dest, capacity, t, width, 0);
  int32_t hours = whole(t.hours);
  int32_t m = whole(t.minutes);
  if (m == 60 || m == -60) {
    hours += m / 60;
    m = 0;
  }
  // 32-bit conversions: hours beyond 32767 are not written as negative numbers.
  return format_to_buffer(dest, capacity, "%02ld:%02ld", hours, m);
}

int format_report_hours(char* dest, size_t capacity, double h, bool minutes, bool clock,
                        int width) {
  char sign = h < 0 ? '-' : ' ';
  HoursAndMinutes t = split(std::fabs(h), minutes);
  if (!minutes) t.minutes = round_to(t.minutes, 0);
  if (!clock) return decimal_text(dest, capacity, t, width, sign);
  return format_to_buffer(dest, capacity, "%*.0lf:%02.0lf", width - 4, t.hours, t.minutes);
}

int format_check_hours(char* dest, size_t capacity, double h, bool minutes, bool clock, int width) {
  char sign = h < 0 ? '-' : ' ';
  HoursAndMinutes t = split(std::fabs(h), minutes);
  if (minutes || clock) t.minutes = round_to(t.minutes, 0);
  if (!clock) return decimal_text(dest, capacity, t, width, sign);
  return format_to_buffer(dest, capacity, "%*ld:%02ld%c", width - 4, whole(t.hours),
                          whole(t.minutes), sign);
}

}  // namespace qx

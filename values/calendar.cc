#include "values/calendar.h"

#include <cstring>

#include "base/format.h"

namespace qx {

namespace {

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days before month m; months outside 1..12 count as before the year (0) or after it
// (365), so that an invalid text still gives a neighbouring day.
int days_before_month(int m) {
  if (m < 1) return 0;
  if (m > 12) return 365;
  return kDaysBeforeMonth[m - 1];
}

// The decimal number at text[position], read up to the first non-digit; 0 when the
// text ends before it. Values are kept small so that no text can overflow them.
int number_at(const char* text, int position) {
  if (static_cast<int>(strnlen(text, position)) < position) return 0;
  int n = 0;
  for (const char* p = text + position; *p >= '0' && *p <= '9'; ++p) {
    if (n < 100000) n = n * 10 + (*p - '0');
  }
  return n;
}

int year_length(int yy, char separator) { return leap_year(yy, separator) ? 366 : 365; }

}  // namespace

bool leap_year(int yy, char separator) {
  if (yy % 4 != 0) return false;
  return !(yy == 0 && separator == '.');
}

int month_length(int m, int yy, char separator) {
  if (m < 1 || m > 12) return 0;
  if (m == 2 && leap_year(yy, separator)) return 29;
  return kMonthLengths[m - 1];
}

int32_t parse_date(const char* text) {
  int m = number_at(text, 0);
  int d = number_at(text, 3);
  int y = number_at(text, 6);
  char separator = strnlen(text, 3) >= 3 ? text[2] : '/';
  int32_t n = days_before_month(m) + y / 4 + 365 * y + d;
  bool early_leap = y % 4 == 0 && m <= 2;
  if (separator == '.') {
    if (early_leap || n >= 60) n -= (early_leap && y >= 4) ? 2 : 1;
    return n + 1 + 36525;
  }
  if (early_leap) n -= 1;
  return n + 1;
}

void format_date_text(int32_t n, char out[kDateTextSize]) {
  if (n <= 0) {
    std::memcpy(out, kEmptyDate, sizeof kEmptyDate);
    return;
  }
  if (n > kLastDay) n = kLastDay;
  char separator = '/';
  if (n >= kFirstDayOf2000) {
    separator = '.';
    n -= 36525;
  }
  int yy = 0;
  while (n > year_length(yy, separator)) n -= year_length(yy++, separator);
  int m = 1;
  while (n > month_length(m, yy, separator)) n -= month_length(m++, yy, separator);
  format_to_buffer(out, kDateTextSize, "%02d%c%02d%c%02d", m, separator, static_cast<int>(n),
                   separator, yy);
}

const char* format_date(int32_t n) {
  static char text[kDateTextSize];
  format_date_text(n, text);
  return text;
}

bool write_valid_date(int m, int d, int yy, char separator, char out[kDateTextSize]) {
  bool valid = yy >= 0 && yy <= 99 && d >= 1 && d <= month_length(m, yy, separator);
  if (!valid) {
    std::memcpy(out, kEmptyDate, sizeof kEmptyDate);
    return false;
  }
  format_to_buffer(out, kDateTextSize, "%02d%c%02d%c%02d", m, separator, d, separator, yy);
  return true;
}

}  // namespace qx

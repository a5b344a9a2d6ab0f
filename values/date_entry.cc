#include "values/date_entry.h"

#include <cstring>

#include "base/scratch_text.h"
#include "services/station_record.h"
#include "values/calendar.h"

namespace qx {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number in the two characters at p, read as the C library reads a number: leading
// spaces, a sign, then digits up to the first other character.
int two_character_number(const char* p) {
  int i = 0;
  while (i < 2 && p[i] == ' ') ++i;
  int sign = 1;
  if (i < 2 && (p[i] == '-' || p[i] == '+')) sign = p[i++] == '-' ? -1 : 1;
  int n = 0;
  for (; i < 2 && is_digit(p[i]); ++i) n = n * 10 + (p[i] - '0');
  return sign * n;
}

char separator_of(const char* date) { return strnlen(date, 3) >= 3 && date[2] == '.' ? '.' : '/'; }

// The digits of [p, p + count) as a number, or -1 when one is not a digit.
int digits_at(const char* p, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (!is_digit(p[i])) return -1;
    n = n * 10 + (p[i] - '0');
  }
  return n;
}

}  // namespace

void complete_date(char* text, const char* given_today) {
  char today[kDateTextSize] = {};
  std::memcpy(today, given_today, strnlen(given_today, 8));
  char s = '/';
  if (text[0] == '.') {
    size_t n = strnlen(today, 8);
    std::memcpy(text, today, n);
    text[n] = '\0';
    s = separator_of(today);
  }
  int m = two_character_number(text);
  int d = 0;
  int yy = two_character_number(today + 6);
  switch (std::strlen(text)) {
    case 4:
      d = two_character_number(text + 2);
      s = separator_of(today);
      break;
    case 5:
      d = two_character_number(text + 3);
      s = text[2] == '.' ? '.' : s;
      break;
    case 6:
      d = two_character_number(text + 2);
      yy = two_character_number(text + 4);
      s = separator_of(today);
      break;
    case 8:
      d = two_character_number(text + 3);
      yy = two_character_number(text + 6);
      s = text[2] == '.' ? '.' : s;
      break;
    default:
      m = 0;  // any other length is invalid
      break;
  }
  write_valid_date(m, d, yy, s, text);
}

int16_t date_entry() {
  complete_date(scratch_text(), todays_date_text());
  return 0;
}

void normalise_date_text(char* text) {
  size_t length = strnlen(text, 10);
  int m = -1, d = -1, y = -1;
  char separator = '/';
  if (length == 8 || length == 9) {
    separator = text[2];
    if ((separator == '/' || separator == '.') && text[5] == separator) {
      m = digits_at(text, 2);
      d = digits_at(text + 3, 2);
      y = digits_at(text + 6, static_cast<int>(length) - 6);
    }
  }
  if (separator == '/' && y >= 100 && y <= 199) {  // the clock counts years from 1900
    separator = '.';
    y -= 100;
  }
  if (y > 99) y = -1;
  write_valid_date(m, d, y, separator, text);
}

const char* todays_date_text() {
  static char today[kDateTextSize + 1];
  std::memcpy(today, station_text(kStationWorkingDate), kDateTextSize);
  today[kDateTextSize] = '\0';
  normalise_date_text(today);
  return today;
}

}  // namespace qx

#include "values/decimal_rounding.h"

#include <charconv>
#include <cstring>

#include "console/format.h"

namespace qx {

namespace {

int increment_for(char mode) {
  if (mode == kRoundHalfAway) return 5;
  if (mode == kRoundUp) return 9;
  return 0;
}

// Adds c to the digit at `first` and carries to the left. A space becomes a 0, and a
// "-" moves one place to the left to make room for a carried digit. The text starts
// with a space, so the walk never runs off its start.
void carry_into(char* text, int first, int c) {
  for (int i = first; i >= 0 && c != 0; --i) {
    char& ch = text[i];
    if (ch == '.') continue;
    if (ch == '-') {
      text[i - 1] = '-';
      ch = '0';
    } else if (ch == ' ') {
      ch = '0';
    }
    int digit = ch - '0' + c;
    if (digit <= 9) {
      ch = static_cast<char>('0' + digit);
      return;
    }
    ch = static_cast<char>('0' + digit - 10);
    c = 1;
  }
}

double read_back(const char* text, const char* end) {
  while (text < end && *text == ' ') ++text;
  double value = 0;
  std::from_chars(text, end, value);
  return value;
}

}  // namespace

double decimal_rounded(double x, int decimals, char mode) {
  int d = decimals & 15;
  if (d > 6) d = 6;
  // One leading space beyond the 30 columns, so that a carry always has room.
  char text[1 + 512];
  text[0] = ' ';
  int length = 1 + format_to_buffer(text + 1, sizeof text - 1, "%30.6lf", x);
  const char* point = static_cast<const char*>(std::memchr(text, '.', length));
  if (point == nullptr) return x;  // nan or inf
  int first_dropped = static_cast<int>(point - text) + 1 + d;
  if (first_dropped >= length) return read_back(text, text + length);
  carry_into(text, first_dropped, increment_for(mode));
  return read_back(text, text + first_dropped);
}

}  // namespace qx

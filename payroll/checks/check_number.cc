#include "payroll/checks/check_number.h"

#include <cstring>

namespace qx {
namespace {

bool digit_or_space(char c) { return c == ' ' || (c >= '0' && c <= '9'); }

// The text right-aligned in width characters (cut to them when longer).
void right_aligned_copy(const char* text, int width, char* out) {
  int length = static_cast<int>(strnlen(text, static_cast<size_t>(width)));
  std::memset(out, ' ', static_cast<size_t>(width - length));
  std::memcpy(out + width - length, text, static_cast<size_t>(length));
  out[width] = '\0';
}

}  // namespace

void increment_check_number(char* text, int width) {
  if (width < 1 || width > kLongestTextRule) return;
  char c[kLongestTextRule + 1];
  right_aligned_copy(text, width, c);
  for (int p = width - 1; p >= 0;) {
    char ch = c[p];
    if (ch == '.') {
      --p;
    } else if (digit_or_space(ch)) {
      int sum = (ch == ' ' ? 0 : ch - '0') + 1;
      if (sum <= 9) {
        c[p] = static_cast<char>('0' + sum);
        break;
      }
      if (p == 0) {  // no position left: the count starts again at the right end
        std::memset(c, ' ', static_cast<size_t>(width));
        p = width - 1;
      } else {
        c[p] = '0';
        --p;
      }
    } else {
      if (p > 0) std::memmove(c, c + 1, static_cast<size_t>(p));
      c[p] = '1';
      break;
    }
  }
  // Left-aligned and padded to the width: c has the width already, spaces included.
  std::memcpy(text, c, static_cast<size_t>(width) + 1);
}

void reverse_name(char* text, int length) {
  if (length < 3 || length > kLongestTextRule) return;
  int last = -1, comma = -1;
  for (int i = 0; i < length && text[i] != '\0'; ++i) {
    if (text[i] != ' ') last = i;
    if (text[i] == ',' && comma < 0) comma = i;
  }
  if (comma <= 0 || text[comma - 1] == ' ') return;
  char turned[kLongestTextRule + 1];
  int n = 0;
  for (int i = comma + 1; i <= last; ++i) turned[n++] = text[i];
  turned[n++] = ' ';
  for (int i = 0; i < comma; ++i) turned[n++] = text[i];
  while (n < length) turned[n++] = ' ';
  turned[length] = '\0';
  std::memcpy(text, turned, static_cast<size_t>(length) + 1);
}

}  // namespace qx

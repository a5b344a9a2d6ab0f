#include "base/text_helpers.h"

#include <cstring>

namespace qx {

const char* fill_string(int ch, int count) {
  static char buffer[kFillStringLimit + 1];
  if (count < 0) count = 0;
  if (count > kFillStringLimit) count = kFillStringLimit;
  std::memset(buffer, ch, static_cast<size_t>(count));
  buffer[count] = '\0';
  return buffer;
}

char* upper_case_string(char* text) {
  for (char* p = text; *p; ++p) *p = static_cast<char>(upper_case_char(*p));
  return text;
}

int16_t upper_case_char(int16_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<int16_t>(ch - 'a' + 'A') : ch;
}

}  // namespace qx

/*
 * Fills, upper-cases and shortens C strings; only the fill has a buffer of its own, the others
 * write to the caller's memory.
 */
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

const char* shown_tail(const char* text, int width, char* out, size_t size) {
  // Five bytes are the least that hold the mark, one character and the NUL.
  if (size < 5) {
    if (size > 0) out[0] = '\0';
    return out;
  }
  if (width < 4) width = 4;
  // One byte stays for the NUL: size 8 brings width 40 down to 7.
  if (static_cast<size_t>(width) >= size) width = static_cast<int>(size) - 1;
  const size_t length = std::strlen(text);
  if (length <= static_cast<size_t>(width)) {
    std::memcpy(out, text, length + 1);
    return out;
  }
  std::memcpy(out, "...", 3);
  const size_t kept = static_cast<size_t>(width) - 3;
  // The extra byte copied is the NUL of text.
  std::memcpy(out + 3, text + length - kept, kept + 1);
  return out;
}

}  // namespace qx

/*
 * Formats a message and writes it to the console in one call.
 */
#include "sort/sort_console.h"

#include "platform/platform.h"

namespace qx {

void sort_print_args(const char* fmt, const FormatArg* args, int count) {
  char text[256];
  // Twice the size of text, since each line feed becomes two characters.
  char out[512];
  int n = format_to_buffer_args(text, sizeof text, fmt, args, count);
  int m = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == '\n') out[m++] = '\r';
    out[m++] = text[i];
  }
  platform().write_console(out, static_cast<size_t>(m));
}

}  // namespace qx

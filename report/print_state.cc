/*
 * Keeps one print state for the whole process, built on first use, and blanks report lines.
 */
#include "report/print_state.h"

#include <cstring>

namespace qx {

PrintState& print_state() {
  static PrintState state;
  return state;
}

void reset_print_state() {
  PrintState& p = print_state();
  p.print_file_name[0] = '\0';
  p.line_on_page = 0;
  print_destination() = 0;
  print_file_handle() = -1;
}

void fill_line(char* buffer, int width) {
  if (width < 0) width = 0;
  std::memset(buffer, ' ', static_cast<size_t>(width));
  // The buffer needs width + 1 bytes.
  buffer[width] = '\0';
}

}  // namespace qx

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

void note_write_failure(Status status) {
  PrintState& p = print_state();
  if (p.write_failure == kOk) p.write_failure = status;
}

Status take_write_failure() {
  PrintState& p = print_state();
  Status s = p.write_failure;
  p.write_failure = kOk;
  return s;
}

void fill_line(char* buffer, int width) {
  if (width < 0) width = 0;
  std::memset(buffer, ' ', static_cast<size_t>(width));
  buffer[width] = '\0';
}

}  // namespace qx

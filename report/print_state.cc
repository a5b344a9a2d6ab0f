#include "report/print_state.h"

#include <cstring>

namespace qx {

PrintState& print_state() {
  static PrintState state;
  return state;
}

void fill_line(char* buffer, int width) {
  if (width < 0) width = 0;
  std::memset(buffer, ' ', static_cast<size_t>(width));
  buffer[width] = '\0';
}

}  // namespace qx

/*
 * Holds the executable's single console state and empties the window stack, leaving window 0
 * intact.
 */
#include "services/console_state.h"

namespace qx {

ConsoleState& console_state() {
  static ConsoleState state;
  return state;
}

void clear_window_records() {
  ConsoleState& c = console_state();
  for (int i = 1; i < kWindowCount; ++i) c.windows[i] = WindowRecord{};
  c.depth = 0;
}

}  // namespace qx

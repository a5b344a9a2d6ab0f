#include "services/keys.h"

#include "platform/platform.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/screen_bios.h"
#include "services/screen_output.h"
#include "services/signal_hold.h"

namespace qx {
namespace {

constexpr uint8_t kPendingZero = 255;  // the look-ahead of a key whose byte is 0
constexpr int16_t kHangUp = 1;

// The look-ahead key, or -1 when it is empty.
int look_ahead_key() {
  uint8_t held = console_state().look_ahead;
  if (held == 0) return -1;
  return held == kPendingZero ? 0 : held;
}

// A console byte, or -1 on a time-out. A wait for a key is a safe point: a signal
// noted before or during it ends the executable here. End of input (the terminal went
// away) counts as a hang-up; within a change held against signals it answers Enter, so
// that a message's wait ends and the change completes before the fatal exit.
int console_byte(int timeout_ms) {
  for (;;) {
    act_on_noted_signal();
    int b = platform().read_console_byte(timeout_ms);
    if (b == kConsoleInterrupted) continue;
    if (b == kConsoleEndOfInput) {
      if (!signals_held()) fatal_exit(kHangUp);
      note_outside_signal(kHangUp);
      return '\r';
    }
    return b < 0 ? -1 : b;
  }
}

void prepare_console() {
  ConsoleState& c = console_state();
  if (!c.initialised) console_start_up();
  if (!c.raw_mode) {  // the start-up puts it in raw mode; a console set up otherwise too
    platform().console_raw_mode();
    c.raw_mode = true;
  }
  if (directly_driven()) bios_set_cursor(c.row, c.column);
  flush_console();
}

}  // namespace

int16_t read_key(int16_t mode) {
  prepare_console();
  ConsoleState& c = console_state();
  int key = look_ahead_key();
  if (mode < 0) {
    if (key >= 0) return static_cast<int16_t>(key);
    int b = console_byte(0);
    if (b < 0) {
      c.look_ahead = 0;
      return 0;
    }
    c.look_ahead = b == 0 ? kPendingZero : static_cast<uint8_t>(b);
    return static_cast<int16_t>(b);
  }
  if (key >= 0) {
    c.look_ahead = 0;
  } else {
    while ((key = console_byte(-1)) < 0) {
    }
  }
  if (mode > 0) {
    if (directly_driven()) {
      put_character(key);
      flush_console();
    } else {
      write_console_byte(key);
    }
  }
  return static_cast<int16_t>(key);
}

int16_t read_key_within(int timeout_ms) {
  ConsoleState& c = console_state();
  int key = look_ahead_key();
  if (key >= 0) {
    c.look_ahead = 0;
    return static_cast<int16_t>(key);
  }
  return static_cast<int16_t>(console_byte(timeout_ms));
}

}  // namespace qx

// A small program for the terminal tests: on an ANSI station it edits one amount field
// of 8 characters with the pop-up calculator on Ctrl-C, over a screen with text under
// the calculator's window, shows the result and ends at the next key.
#include <cstdint>

#include "console/calculator.h"
#include "console/field_editor.h"
#include "console/screen_setup.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"

int main() {
  using namespace qx;
  testing::fill_ansi_station(station_record());
  console_start_up();
  set_up_station_console();
  set_up_whole_screen_window();
  print_at(0, 0, 4, "%s", station_text(kStationClearScreen));
  forget_terminal_state();
  console_state().recording = 1;
  set_calculator_hook(calculator);

  print_at(1, 2, 1, "Calculator");
  print_at(2, 2, 0, "Amount:");
  for (int16_t row = 4; row <= 18; ++row) print_at(row, 14, 0, "under the window, row %d", row);
  char text[kFieldLengthLimit + 1] = {};
  int16_t result = edit_field(2, 10, 0, 8, text);
  print_at(20, 2, 0, "Result %d: [%s]", result, text);
  print_at(21, 2, 0, "Any key ends.");
  edit_field(21, 16, 0, 0, nullptr);
  quit_exit();
}

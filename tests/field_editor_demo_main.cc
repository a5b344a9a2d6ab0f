// A small program for the terminal tests: on an ANSI station it edits one field in a
// real terminal, shows the result, reads one key in key mode and shows its code, and
// ends at the next key.
//
//   field_editor_demo [initial text]
#include <cstdint>

#include "base/format.h"
#include "console/field_editor.h"
#include "console/screen_setup.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"

int main(int argc, char** argv) {
  using namespace qx;
  testing::fill_ansi_station(station_record());
  console_start_up();
  set_up_station_console();
  // The screen reset: window 0 set up and cleared, the terminal cleared, recording on.
  set_up_whole_screen_window();
  print_at(0, 0, 4, "%s", station_text(kStationClearScreen));
  forget_terminal_state();
  console_state().recording = 1;

  print_at(1, 2, 1, "Field editor");
  print_at(3, 2, 0, "Name:");
  char text[kFieldLengthLimit + 1];
  format_to_buffer(text, "%s", argc > 1 ? argv[1] : "");
  int16_t result = edit_field(3, 8, 0, 20, text);
  print_at(5, 2, 0, "Result %d: [%s]", result, text);

  print_at(7, 2, 0, "Press a key:");
  char no_text[1] = {};
  int16_t key = edit_field(7, 15, 0, 0, no_text);
  print_at(8, 2, 0, "Key %d", key);
  print_at(10, 2, 0, "Any key ends.");
  edit_field(10, 16, 0, 0, no_text);
  quit_exit();
}

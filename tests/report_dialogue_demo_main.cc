// A small program for the terminal tests of the report dialogues, on an ANSI station,
// with AUSER and AFILES naming a folder that holds the message file (and the screen
// map of program 18 for the forms):
//
//   report_dialogue_demo destination   the print destination dialogue, then its result
//   report_dialogue_demo forms         screens 1 and 2 of program 18 as one dialogue of
//                                      two forms; screen 1 has variables 1 to 3 and
//                                      screen 2 variables 1 and 2, all 16-bit integers
//
// The result is shown on row 3; the next key ends the program.
#include <cstdint>
#include <cstring>

#include "console/field_editor.h"
#include "console/screen_setup.h"
#include "data/screen_formats.h"
#include "report/print_destination.h"
#include "report/print_state.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace {

using namespace qx;

void destination() {
  Status s = select_destination();
  const PrintState& p = print_state();
  print_at(3, 2, 0, "Result %d: destination %c mode %d file [%s]", s,
           print_destination() ? print_destination() : '-', p.print_mode, p.print_file_name);
}

void forms() {
  if (load_screen_formats() != 0) return;
  int16_t one[3] = {};
  int16_t two[2] = {};
  for (uint16_t v = 1; v <= 3; ++v) ignore_status(bind_variable('S', 1, v, &one[v - 1]));
  for (uint16_t v = 1; v <= 2; ++v) ignore_status(bind_variable('S', 2, v, &two[v - 1]));
  ignore_status(paint_screen(1));
  ignore_status(paint_screen(2));
  show_screen_values(1, 0);
  show_screen_values(2, 0);
  int16_t code = 0;
  int16_t first = form_entry(1, 0, &code);
  int16_t after_first = code;
  int16_t second = form_entry(2, 0, &code);
  print_at(3, 2, 0, "Forms %d %d code %d %d: %d %d %d / %d %d", first, second, after_first, code,
           one[0], one[1], one[2], two[0], two[1]);
}

}  // namespace

int main(int argc, char** argv) {
  testing::fill_ansi_station(station_record());
  console_start_up();
  set_up_station_console();
  set_up_whole_screen_window();
  print_at(0, 0, 4, "%s", station_text(kStationClearScreen));
  forget_terminal_state();
  console_state().recording = 1;
  set_program_context("Dialogue", "QXPY", "02.01", 18);
  std::strcpy(program_context().company, "01");
  load_message_cache();

  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "destination") == 0) destination();
  if (std::strcmp(what, "forms") == 0) forms();
  print_at(4, 2, 0, "Any key ends.");
  edit_field(4, 16, 0, 0, nullptr);
  quit_exit();
}

// A small program for the terminal tests: on an ANSI station it writes into DIRECTORY
// (which AUSER and AFILES name) a company with a data file of produce and its index,
// and edits a form of one field that offers the look-up list of that file; it shows
// what the form stored and the record chosen, and ends at the next key.
//
//   lookup_demo DIRECTORY
#include <cstdint>
#include <cstring>
#include <string>

#include "console/field_editor.h"
#include "console/lookup_list.h"
#include "console/screen_setup.h"
#include "data/field_values.h"
#include "data/screen_formats.h"
#include "program/dialogue_hooks.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"
#include "tests/support/lookup_company.h"
#include "values/form_entry.h"

int main(int argc, char** argv) {
  using namespace qx;
  if (argc < 2) return 2;
  testing::fill_ansi_station(station_record());
  console_start_up();
  set_up_station_console();
  set_up_whole_screen_window();
  print_at(0, 0, 4, "%s", station_text(kStationClearScreen));
  forget_terminal_state();
  console_state().recording = 1;
  install_dialogue_hooks();
  set_program_context("Look-up", "QXPY", "02.01", 18);
  std::memcpy(program_context().company, "01", 3);

  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';
  testing::LookupCompany company(
      dir, {{1, "APPLE", "Red fruit"}, {2, "BEAN", "Green pod"}, {3, "CORN", "Yellow cob"},
            {4, "DATE", "Sweet"}, {5, "EGG", "Not a plant"}, {6, "FIG", "Soft"},
            {7, "GRAPE", "Bunches"}, {8, "HERB", "", true}, {9, "KALE", "Leafy"},
            {10, "LEEK", "Mild onion"}, {11, "SAGE", "Grey leaf"}, {12, "SORREL", "Sour"},
            {13, "TARO", "Root"}});
  Status opened = company.open();
  screen_formats().items = company.value_item();

  print_at(1, 2, 1, "Look-up list");
  print_at(5, 12, 0, "Item:");
  for (int16_t row = 6; row <= 16; ++row) print_at(row, 20, 0, "under the list, row %d", row);
  int16_t start = 0;
  int16_t result = opened == kOk ? form_entry(1, 0, &start) : int16_t{opened};
  char stored[16] = {};
  ignore_status(get_text_field(2, 1, company.data_handle(), stored, sizeof stored));
  print_at(19, 2, 0, "Result %d: [%s] record %ld", result, stored, chosen_record_number());
  print_at(20, 2, 0, "Any key ends.");
  edit_field(20, 16, 0, 0, nullptr);
  quit_exit();
}

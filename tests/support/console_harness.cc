/*
 * Puts the process-wide console state, heap and station record into a known start state, then lets
 * a test read the result from two sides: the cells recorded for window 0 and the bytes the
 * platform captured. That state is shared by the whole process, so two harnesses alive at once
 * would overwrite each other.
 */
#include "tests/support/console_harness.h"

#include <cstring>

#include "console/field_editor.h"
#include "console/screen_setup.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/screen_output.h"
#include "services/station_record.h"
#include "tests/support/ansi_station.h"

namespace qx::testing {

ConsoleHarness::ConsoleHarness(const std::string& record) {
  platform_.trap_exit(true);
  platform_.capture_console(true);
  platform_.script_console("", /*then_timeout=*/true);
  for (const char* name : {"AUSER", "APROGS", "AFILES", "TERMNO", "OSTYPE"}) {
    platform_.set_env(name, nullptr);
  }
  heap_reset();
  console_state() = ConsoleState{};
  console_start_up();  // the environment check the first time, console 0
  message_line_flag() = 0;
  set_calculator_hook(nullptr);
  set_abort_prompt_hook(nullptr);
  std::string station = record.empty() ? ansi_station_record() : record;
  // Cutting or zero-padding to the exact size keeps the copy below from reading past the end of a
  // short record.
  station.resize(kStationRecordSize, '\0');
  std::memcpy(station_record(), station.data(), kStationRecordSize);
  set_up_station_console();
  // As after the screen header cleared the screen: window 0 recording, cursor home.
  set_up_whole_screen_window();
  console_state().recording = 1;
}

ConsoleHarness::~ConsoleHarness() {
  console_state() = ConsoleState{};
  heap_reset();
}

void ConsoleHarness::clear_output() {
  // Saved before the clear, because terminal() must replay the output from its first byte.
  all_output_ += platform_.console_output();
  platform_.clear_console_output();
}

uint16_t ConsoleHarness::cell(int row, int column) const {
  const WindowRecord& w = console_state().windows[0];
  // The last row and column are inclusive: with last_column 79, row 5, column 10 is cell 5 * 80 +
  // 10 = 410.
  if (!w.cells || row < 0 || row > w.last_row || column < 0 || column > w.last_column) return 0;
  return w.cells[row * (w.last_column + 1) + column];
}

std::string ConsoleHarness::recorded_text(int row, int column, int length) const {
  std::string s;
  for (int c = column; c < column + length; ++c) {
    uint16_t v = cell(row, c);
    // The character is the high byte, so 0x4107 gives 'A'; up to 8191 (0x1FFF) it is below 0x20
    // and shows as a blank.
    s += v <= 8191 ? ' ' : static_cast<char>(v >> 8);
  }
  return s;
}

TerminalModel ConsoleHarness::terminal() const {
  TerminalModel model;
  model.play(all_output_ + platform_.console_output());
  return model;
}

}  // namespace qx::testing

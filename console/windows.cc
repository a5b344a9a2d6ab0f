/*
 * Keeps a stack of framed windows in the console state, where depth is the index of the current
 * one. Opening fits the rectangle to the screen, allocates two bytes per cell and draws the frame
 * as ordinary output. Closing takes the topmost window, so windows go in reverse order of opening,
 * and rebuilds the area from the cells recorded further down.
 */
#include "console/windows.h"

#include <algorithm>
#include <cstring>

#include "base/text_helpers.h"
#include "services/console_state.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr int16_t kLastRow = 23;
constexpr int16_t kLastColumn = 79;
constexpr uint16_t kBlankCellLimit = 8191;
constexpr int16_t kWindowLocation = 0;

// Station box characters: vertical, horizontal, top-left, top-right, bottom-right,
// bottom-left.
char box(int k) { return station_text(kStationBoxChars)[k]; }

void draw_frame(int16_t rows, int16_t cols, int16_t flags) {
  const int16_t inner = static_cast<int16_t>(cols > 0 ? cols - 1 : 0);
  print_at(0, 0, flags, "%c%s%c", box(2), fill_string(box(1), inner), box(3));
  for (int16_t r = 1; r < rows; ++r) {
    print_at(r, 0, flags, "%c%*r%c", box(0), inner, ' ', box(0));
  }
  print_at(rows, 0, flags, "%c%s%c", box(5), fill_string(box(1), inner), box(4));
}

bool covers(const WindowRecord& w, int row, int column) {
  return row >= w.top && row <= w.top + w.last_row && column >= w.left &&
         column <= w.left + w.last_column;
}

// The recorded cell of the screen position from the topmost window below `closing`
// that covers it, or from the whole screen.
uint16_t cell_beneath(int closing, int row, int column) {
  const ConsoleState& c = console_state();
  int under = 0;
  for (int k = closing - 1; k >= 1; --k) {
    if (covers(c.windows[k], row, column)) {
      under = k;
      break;
    }
  }
  const WindowRecord& w = c.windows[under];
  if (w.buffer_size == 0 || !w.cells) return 0;
  // Cells lie row by row: in a window at (5, 10) with last_column 19, screen position (7, 13) is
  // cell 2 * 20 + 3 = 43.
  int index = (row - w.top) * (w.last_column + 1) + (column - w.left);
  if (index < 0 || index >= w.buffer_size / 2) return 0;
  return w.cells[index];
}

void repaint_covered(int closing) {
  const WindowRecord w = console_state().windows[closing];
  for (int row = w.top; row <= w.top + w.last_row; ++row) {
    move_cursor(static_cast<int16_t>(row), w.left);
    for (int column = w.left; column <= w.left + w.last_column; ++column) {
      uint16_t cell = cell_beneath(closing, row, column);
      set_attributes_if_changed(static_cast<int16_t>(cell & 0xFF));
      // The high byte is the character, the low byte the attribute. 8191 is 0x1FFF, so a character
      // code below 32, as in a cell still zero, is painted as a blank; 0x4107 paints 'A' with
      // attribute 7.
      put_character(cell <= kBlankCellLimit ? ' ' : cell >> 8);
    }
    flush_console();
  }
}

}  // namespace

int16_t open_window(int16_t top, int16_t left, int16_t rows, int16_t cols, int16_t flags) {
  ConsoleState& c = console_state();
  if (c.depth >= kMaxOpenWindows) return -1;
  top = std::clamp<int16_t>(top, 0, kLastRow);
  left = std::clamp<int16_t>(left, 0, kLastColumn);
  // Limited after top and left, whose final values set the room that remains: top 20 with rows 10
  // gives 3, so the bottom row is 23.
  rows = std::clamp<int16_t>(rows, 0, static_cast<int16_t>(kLastRow - top));
  cols = std::clamp<int16_t>(cols, 0, static_cast<int16_t>(kLastColumn - left));
  auto size = static_cast<uint16_t>((rows + 1) * (cols + 1) * 2);
  void* cells = heap_allocate(size);
  if (!cells) out_of_memory_exit(kWindowLocation, size);
  std::memset(cells, 0, size);
  WindowRecord& w = c.windows[++c.depth];
  w = WindowRecord{};
  w.top = top;
  w.left = left;
  w.last_row = rows;
  w.last_column = cols;
  w.buffer_size = static_cast<int16_t>(size);
  w.cells = static_cast<uint16_t*>(cells);
  // Drawn once the new record is current, so that (0, 0) is the window's own corner and its cells
  // can take the frame.
  draw_frame(rows, cols, flags);
  return 0;
}

int16_t close_window() {
  ConsoleState& c = console_state();
  if (c.depth <= 0) return -1;
  const int closing = c.depth;
  const int16_t recording = c.recording;
  // The repaint uses screen positions, hence depth 0. Recording must be off, or cells taken from
  // other windows would overwrite what window 0 has recorded beneath them.
  c.recording = 0;
  c.depth = 0;
  set_attributes(0);
  repaint_covered(closing);
  WindowRecord& w = c.windows[closing];
  if (w.cells && heap_block_size(w.cells) > 0) heap_release(w.cells);
  w = WindowRecord{};
  c.recording = recording;
  c.depth = static_cast<int16_t>(closing - 1);
  return 0;
}

}  // namespace qx

/*
 * Sends console characters and cursor moves one of two ways. A directly driven screen keeps its
 * own row and column and is painted through the bios_ calls; other stations get bytes through the
 * line buffer, with control strings from the station record. While recording is above 0,
 * put_character also stores printable characters in the current window, and repaint_region plays
 * those cells back through move_cursor and put_character. Both ways share ConsoleState, where a
 * known_row of -1 means that the terminal's cursor place is unknown.
 */
#include "services/screen_output.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/screen_bios.h"
#include "services/screen_terminal.h"

namespace qx {
namespace {

constexpr int16_t kLastScrollRow = 23;
constexpr int16_t kLastColumn = 79;
// A recorded cell has its character in the high byte, so 8191 (31 * 256 + 255) is the last value
// below a space; a cleared cell is 0.
constexpr uint16_t kBlankCellLimit = 8191;  // cells up to this paint as a blank

bool is_printable(uint8_t ch) { return ch >= 32; }

void flush_line_buffer() {
  ConsoleState& c = console_state();
  int done = 0;
  while (done < c.line_count) {
    int64_t n = platform().write_console(c.line_buffer + done,
                                         static_cast<size_t>(c.line_count - done));
    if (n <= 0) break;  // the terminal is gone: the next key read ends the program
    done += static_cast<int>(n);
  }
  // Emptied even after a failed write, so append_to_line_buffer has room for its byte.
  c.line_count = 0;
}

void forget_terminal_cursor() {
  ConsoleState& c = console_state();
  c.known_row = c.known_column = -1;
}

// A terminal's cursor is followed only through plain printable characters; anything
// else (a control string of unknown effect, a character of another code page) makes
// its place unknown.
void follow_terminal_cursor(uint8_t ch) {
  ConsoleState& c = console_state();
  if (c.known_row < 0 || ch == 7) return;
  // The increment is reached only for characters 32 to 126 and is what advances the known column:
  // from 78 it becomes 79 and stays known, from 79 it becomes 80 and is forgotten.
  if (ch < 32 || ch > 126 || ++c.known_column > kLastColumn) forget_terminal_cursor();
}

void append_to_line_buffer(uint8_t ch) {
  ConsoleState& c = console_state();
  // Direct-screen output still waiting is older than this byte and must reach the terminal first.
  if (bios_output_pending()) bios_flush();
  if (c.line_count >= kLineBufferSize) flush_line_buffer();
  c.line_buffer[c.line_count++] = static_cast<char>(ch);
}

// Control strings go out with the recording suspended; they do not move the
// terminal's cursor as far as the console follows it.
void send_control(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) append_to_line_buffer(static_cast<uint8_t>(text[i]));
}

void send_control(StationString s) { send_control(s.text, s.length); }

void scroll_direct_screen() {
  ConsoleState& c = console_state();
  bios_scroll_up(c.attribute_word);
  c.row = kLastScrollRow;
}

void put_direct(uint8_t ch) {
  ConsoleState& c = console_state();
  if (c.line_count > 0) flush_line_buffer();
  switch (ch) {
    case 7:
      bios_beep();
      return;
    case 8:
      // Only the console's own column changes; the terminal follows when the next cell is written.
      if (c.column > 0) --c.column;
      return;
    case 10:
      c.column = 0;
      if (++c.row > kLastScrollRow) {
        scroll_direct_screen();
        bios_set_cursor(c.row, c.column);
      }
      return;
    case 13:
      c.column = 0;
      return;
    default:
      break;
  }
  if (!is_printable(ch)) return;
  // The wrap waits for the next printable character: after a write in column 79 the column stands
  // at 80, and a backspace then still returns to 79.
  if (c.column > kLastColumn) {
    c.column = 0;
    if (++c.row > kLastScrollRow) {
      scroll_direct_screen();
      bios_set_cursor(c.row, c.column);
    }
  }
  bios_write_cell(c.row, c.column, static_cast<uint16_t>(c.attribute_word | ch));
  ++c.column;
}

// A window's cell buffer, set up on first use: window 0 gets the static whole-screen
// buffer, any other window one of its own size from the heap.
bool ensure_cell_buffer(WindowRecord& w, int depth) {
  if (w.buffer_size != 0 && w.cells) return true;
  if (depth == 0) {
    set_up_whole_screen_window();
    return true;
  }
  // The last row and column are inclusive: 2 and 3 make 3 * 4 = 12 cells, 24 bytes.
  int cells = (std::max<int>(w.last_row, 0) + 1) * (std::max<int>(w.last_column, 0) + 1);
  void* block = heap_allocate(static_cast<uint16_t>(cells * 2));
  if (!block) return false;  // nothing recorded; the window's opener reports shortages
  std::memset(block, 0, static_cast<size_t>(cells) * 2);
  w.cells = static_cast<uint16_t*>(block);
  w.buffer_size = static_cast<int16_t>(cells * 2);
  return true;
}

// Follows the window's own cursor, not the screen's, so it works the same for both output ways. It
// never scrolls: on the last row a line feed only returns to column 0.
void record(uint8_t ch) {
  ConsoleState& c = console_state();
  WindowRecord& w = c.windows[c.depth];
  if (!ensure_cell_buffer(w, c.depth)) return;
  switch (ch) {
    case 8:
      if (w.column > 0) --w.column;
      return;
    case 10:
      w.column = 0;
      if (w.row < w.last_row) ++w.row;
      return;
    case 13:
      w.column = 0;
      return;
    default:
      break;
  }
  if (!is_printable(ch)) return;
  // In a window of 3 rows of 4, ten letters from (1, 2) put "ab" in row 1 and "cdef" in row 2,
  // then "ghij" over "cdef".
  if (w.column > w.last_column) {
    w.column = 0;
    if (w.row < w.last_row) ++w.row;
  }
  // A cursor put below the recorded rows (row 24 of the whole screen) records nothing.
  int index = (w.last_column + 1) * w.row + w.column;
  if (w.row <= w.last_row && index >= 0 && index < w.buffer_size / 2) {
    // The halves are the other way round from a bios_write_cell cell: character high, attribute
    // flags (not a colour byte) low.
    w.cells[index] = static_cast<uint16_t>(ch << 8 | c.attribute_flags);
  }
  ++w.column;
}

void send_cursor_address(int16_t row, int16_t column) {
  ConsoleState& c = console_state();
  bool followed = c.full_screen != 0;
  if (followed && c.known_row == row && c.known_column == column) return;
  char sequence[kCursorAddressSize];
  send_control(sequence, cursor_address(row, column, sequence));
  if (followed) {
    c.known_row = row;
    c.known_column = column;
  }
}

int16_t limit(int value, int low, int high) {
  return static_cast<int16_t>(std::clamp(value, low, high));
}

}  // namespace

bool directly_driven() {
  const ConsoleState& c = console_state();
  return c.video_method != 0 && c.full_screen != 0;
}

void put_character(int ch) {
  ConsoleState& c = console_state();
  if (!c.initialised) console_start_up();
  uint8_t byte = static_cast<uint8_t>(ch);
  if (directly_driven()) {
    put_direct(byte);
  } else {
    append_to_line_buffer(byte);
    follow_terminal_cursor(byte);
  }
  if (c.recording > 0) record(byte);
}

void flush_console() {
  // When both buffers hold bytes, the line buffer's are older, because append_to_line_buffer
  // empties the direct one before adding.
  flush_line_buffer();
  bios_flush();
}

void write_console_byte(int ch) {
  flush_console();
  uint8_t byte = static_cast<uint8_t>(ch);
  platform().write_console(&byte, 1);
  follow_terminal_cursor(byte);
}

void move_cursor(int16_t row, int16_t column) {
  ConsoleState& c = console_state();
  WindowRecord& w = c.windows[c.depth];
  if (c.depth > 0) {
    row = limit(row, 0, std::max<int>(w.last_row, 0));
    column = limit(column, 0, std::max<int>(w.last_column, 0));
  } else {
    row = limit(row, 0, kScreenRows - 1);
    column = limit(column, 0, kLastColumn);
  }
  w.row = row;
  w.column = column;
  // The record keeps window coordinates, the terminal gets screen ones: in a window at top 5, left
  // 10 with last row 4 and last column 19, (9, 30) is limited to (4, 19) and sent as (9, 29).
  int16_t screen_row = c.depth > 0 ? static_cast<int16_t>(row + w.top) : row;
  int16_t screen_column = c.depth > 0 ? static_cast<int16_t>(column + w.left) : column;
  if (directly_driven()) {
    // put_direct writes at this place, so it must change together with the terminal's cursor.
    c.row = screen_row;
    c.column = screen_column;
    bios_set_cursor(screen_row, screen_column);
  } else {
    send_cursor_address(screen_row, screen_column);
  }
}

void set_attributes(int16_t flags) {
  ConsoleState& c = console_state();
  c.attribute_flags = static_cast<uint8_t>(flags & 63);
  if (directly_driven()) {
    // Flags 5 (bits 0 and 2) give k = 3, so one table entry stands for the whole set. Nothing is
    // sent here; the next cell written carries the colour.
    int k = 0;  // the attribute of the highest flag set, or the base attribute
    for (int bit = 5; bit >= 0; --bit) {
      if (c.attribute_flags & (1 << bit)) {
        k = bit + 1;
        break;
      }
    }
    c.attribute_word = static_cast<uint16_t>(c.attribute_table[k] << 8);
    return;
  }
  // Here the strings add up: flags 9 send string 1 in place of the base, then string 4 for bit 3.
  send_control(attribute_string(c.attribute_flags & 1 ? 1 : 0));
  for (int bit = 1; bit <= 5; ++bit) {
    if (c.attribute_flags & (1 << bit)) send_control(attribute_string(bit + 1));
  }
  flush_console();
}

void set_attributes_if_changed(int16_t flags) {
  if ((console_state().attribute_flags & 63) != (flags & 63)) set_attributes(flags);
}

int16_t repaint_region(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t flags) {
  ConsoleState& c = console_state();
  const WindowRecord& w = c.windows[c.depth];
  if (w.buffer_size == 0 || !w.cells) return -1;
  top = limit(top, 0, w.last_row);
  bottom = limit(bottom, 0, w.last_row);
  left = limit(left, 0, w.last_column);
  right = limit(right, 0, w.last_column);
  int width = w.last_column + 1;
  for (int16_t r = top; r <= bottom; ++r) {
    // With recording on, each cell is stored again with the new flags just after it is read. The
    // window's cursor and flags are not restored, so a caller that needs the old ones must set
    // them again.
    move_cursor(r, left);
    set_attributes_if_changed(flags);
    for (int col = left; col <= right; ++col) {
      uint16_t cell = w.cells[width * r + col];
      put_character(cell <= kBlankCellLimit ? ' ' : cell >> 8);
    }
    flush_console();
  }
  return 0;
}

void set_up_whole_screen_window() {
  ConsoleState& c = console_state();
  WindowRecord& w = c.windows[0];
  w.last_row = kLastScrollRow;
  w.last_column = kLastColumn;
  w.buffer_size = kWholeScreenCells * 2;
  w.cells = c.whole_screen;
  std::memset(c.whole_screen, 0, sizeof c.whole_screen);
}

void forget_terminal_state() {
  forget_terminal_cursor();
  console_state().known_attribute = -1;
}

}  // namespace qx

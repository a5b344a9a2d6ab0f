// The console state of an executable: the screen mode, the cursor, attributes, the
// line buffer and the stack of recorded windows.
#ifndef QX_SERVICES_CONSOLE_STATE_H_
#define QX_SERVICES_CONSOLE_STATE_H_

#include <cstdint>

namespace qx {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kWindowCount = 10;        // window 0 is the whole screen
inline constexpr int kWholeScreenCells = 1920;  // 24 rows of 80 cells (3840 bytes)
inline constexpr int kLineBufferSize = 80;
inline constexpr int kSequenceQueueSize = 80;
inline constexpr int kKeyDefinitionCount = 16;  // the station's special keys

// A window of the stack. Coordinates are screen rows and columns; a cell holds the
// character in its high byte and the attribute flags in its low byte, 0 = never written.
struct WindowRecord {
  int16_t row;          // cursor row within the window
  int16_t column;       // cursor column within the window
  int16_t top;          // top screen row
  int16_t left;         // left screen column
  int16_t last_row;     // height - 1
  int16_t last_column;  // width - 1
  int16_t buffer_size;  // bytes of the cell buffer; 0: not set up
  uint16_t* cells;
};

// A special key of the station: its internal code and its byte sequence in the
// station record. The table ends with an entry of code 0.
struct KeyDefinition {
  int16_t code;
  const char* sequence;  // NUL-terminated within its 25-byte field
  int16_t length;        // 1 to 25
};

struct ConsoleState {
  int16_t initialised = 0;   // set by the console start-up
  int16_t full_screen = 0;   // station loaded, cursor control available
  int16_t row = 0;           // cursor of a directly driven screen
  int16_t column = 0;
  uint16_t attribute_word = 0;   // PC attribute byte in the high half
  uint8_t attribute_flags = 0;   // the flags last set (low 6 bits)
  uint8_t attribute_table[7] = {};
  uint8_t video_method = 0;      // 0 terminal, 1 mono memory, 2 colour memory, 3 BIOS
  char line_buffer[kLineBufferSize] = {};
  int16_t line_count = 0;
  int16_t recording = 0;     // output is recorded into the current window while > 0
  int16_t depth = 0;         // index of the current window
  WindowRecord windows[kWindowCount] = {};
  uint16_t whole_screen[kWholeScreenCells] = {};

  // Where the terminal's own cursor is, when the console knows it (-1: unknown), so
  // that a cursor address for the place it already is can be left out.
  int16_t known_row = -1;
  int16_t known_column = -1;
  int16_t known_attribute = -1;  // PC attribute byte last sent as colours (BIOS path)

  // Keyboard.
  uint8_t look_ahead = 0;  // 0 empty, 255 a pending key whose byte is 0
  bool raw_mode = false;   // the terminal is in raw mode (console start-up to shut-down)
  KeyDefinition key_definitions[kKeyDefinitionCount + 1] = {};
  // The bytes of an unmatched sequence, delivered one by one as ordinary keys.
  uint8_t sequence_queue[kSequenceQueueSize] = {};
  int16_t sequence_length = 0;
  int16_t replay_index = 0;  // 0: not replaying
};

ConsoleState& console_state();

// Clears window records 1 to 9 and sets the window depth to 0 (their buffers are heap
// blocks and are gone with the heap).
void clear_window_records();

}  // namespace qx

#endif  // QX_SERVICES_CONSOLE_STATE_H_

// The screen table: the current program's screen layouts, loaded from the module's
// screen format map "%s%4sSCFM.DAT" (AFILES, module code).
//
// The map is a layout file (data/layout_file.h) whose records are sorted by program
// number, 0 in a program's block header, screen number, item type, row and column.
// Behind the last sorted record lies the direct table: record last + 1 + p / 8 holds
// eight big-endian 32-bit record numbers, entry p mod 8 that of program p's block
// header. A table record that is free (first six bytes 0xFF) is not used, nor is an
// entry of 0 or one that does not lead to the program's header: the header is then
// found by binary search.
//
// Loaded, the table holds the program's block in item form (the header first), ended
// by a record of 36 bytes 0xFF.
#ifndef QX_DATA_SCREEN_FORMATS_H_
#define QX_DATA_SCREEN_FORMATS_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx {

// The screen table's control block; "empty" (all 0xFF in the old form) is handle -1,
// last sorted record -1 and no tables.
struct ScreenFormats {
  int16_t handle = -1;  // the map while it is open
  int32_t last_sorted = -1;
  LayoutItem* items = nullptr;  // the screen table, in the heap
  uint8_t* slots = nullptr;     // the value slots, in the heap
};

ScreenFormats& screen_formats();

// Loads the screen layouts of the current program (program context) into the screen
// table. Returns 0, or the status shown: a map that does not open (location 63, the
// text "%4sSCFM.DAT"), a program without a block (message 44 at location 63), a block
// that runs past the sorted records or cannot be read (location 63). Out of memory is
// the fatal exit with location 63.
Status load_screen_formats();

// Gives the screen table and its slots back and empties the control block. Returns 0.
int16_t release_screen_formats();

// The first item of the screen table with that screen number and type, or null.
LayoutItem* find_screen_item(uint8_t screen, uint8_t type);
// Blanks the area of screen `screen` that its header item names (bytes 8..11: top
// row, left column, bottom row, right column; all zero: none), for the screen header.
// Nothing happens while no screen formats are loaded.
void blank_screen_area(int16_t screen);

// The number of positions of a repeated screen (its repetition record's count + 1), 0
// when the screen is not repeated; 0 after message 42 at location 110 when the screen
// has no value item.
int16_t screen_positions(uint8_t screen);

}  // namespace qx

#endif  // QX_DATA_SCREEN_FORMATS_H_

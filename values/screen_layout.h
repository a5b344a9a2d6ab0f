// Screen layouts on the screen: a screen's texts and lines painted, its values shown
// and its fields blanked, at one of the positions of a repeated screen.
//
// Screen items (item form): text items hold their text at 10..33, '|' and '~' standing
// for the station's vertical and horizontal line characters (station bytes 701 and
// 702); line items their end row at 10, end column at 11, the fill character or fill
// text at 12.., the step at 9 (above 128: the rows are numbered, moving 256 - step rows
// each time, in the number width of byte 34). Byte 8 'H' or 'h' shows the item
// highlighted.
//
// A repeated screen's repetition record (type 5, at the row and column of the screen's
// first value item) holds at 8 the number of extra positions, and from 9 the (row,
// column) pairs of positions 1, 2, ..., twelve pairs to a record, continued in the
// records that follow it.
#ifndef QX_VALUES_SCREEN_LAYOUT_H_
#define QX_VALUES_SCREEN_LAYOUT_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

// Paints the texts and lines of `screen`. Returns 0, or 44 after message 44 at
// location 39 when the screen has no header.
Status paint_screen(uint8_t screen);

struct ScreenOffsets {
  int16_t row = 0;
  int16_t column = 0;
};

// The offsets of position `position` of a repeated screen from its first position; 0
// and 0 for a screen that is not repeated and for position 0 or 1. Returns 0, or 42
// after message 42 at location 59 when the screen has no value item.
Status repetition_offsets(uint8_t screen, int16_t position, ScreenOffsets* offsets);

// Shows the values of the screen's value items at the position (a failing value is
// shown as its status at location 37, and the next one follows).
void show_screen_values(uint8_t screen, int16_t position);

// Blanks the screen's fields at the position: their width of spaces, attribute 1.
void blank_screen_fields(uint8_t screen, int16_t position);

}  // namespace qx

#endif  // QX_VALUES_SCREEN_LAYOUT_H_

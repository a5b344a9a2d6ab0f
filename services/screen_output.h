// Screen output: the console's cursor, attributes and character output, the line
// buffer of a terminal, and the recording of output into the current window.
//
// A terminal station (video method 0), and every station in line mode, gets its
// output through the line buffer of 80 characters; cursor addresses and attributes
// are the station's control strings. A directly driven screen (video method 1 to 3 in
// full-screen mode) is written cell by cell through the video primitives
// (screen_bios.h). While the recording counter is above 0, every character is also
// recorded in the cells of the current window, so that a closing window can paint
// back what it covered.
#ifndef QX_SERVICES_SCREEN_OUTPUT_H_
#define QX_SERVICES_SCREEN_OUTPUT_H_

#include <cstdint>

namespace qx {

// Puts one character (0 to 255) on the console and records it.
void put_character(int ch);
// Sends what is waiting in the line buffer (and the direct screen's output).
void flush_console();

// Moves the cursor to (row, column) of the current window. In a window both are
// limited to the window; on the whole screen to rows 0 to 24 and columns 0 to 79.
void move_cursor(int16_t row, int16_t column);
// Stores flags & 63 and makes them the attributes of the following output.
void set_attributes(int16_t flags);
// set_attributes unless (current flags & 63) equals (flags & 63).
void set_attributes_if_changed(int16_t flags);

// Paints the recorded cells of the current window from (top, left) to (bottom, right),
// window coordinates, with attribute flags `flags`. -1 when the window records nothing.
int16_t repaint_region(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t flags);

// Window 0 as the whole screen: rows 0 to 23, columns 0 to 79, the static 3840-byte
// cell buffer, every cell cleared.
void set_up_whole_screen_window();

// True when the screen is driven directly (a video method other than terminal, in
// full-screen mode).
bool directly_driven();

// One byte straight to the console, past the line buffer (DOS direct console output).
void write_console_byte(int ch);

// Forgets where the terminal's cursor is and which colours it has, so that the next
// cursor address and colour are sent in full. Code that writes to the console other
// than through put_character calls it.
void forget_terminal_state();

}  // namespace qx

#endif  // QX_SERVICES_SCREEN_OUTPUT_H_

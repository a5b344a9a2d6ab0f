// The video BIOS of a directly driven PC screen, written as ANSI sequences. There is
// no PC video memory on this platform (both memory tests fail), so every directly
// driven station ends on this path.
//
// The PC attribute byte becomes SGR colours: bits 0 to 2 the foreground, bit 3 bright,
// bits 4 to 6 the background, bit 7 blink. Characters 128 to 255 are the PC's code
// page 437 and go out as UTF-8. The bytes are buffered and written by bios_flush (the
// console flush calls it); cursor addresses and colours are sent only when the
// terminal is not already there.
#ifndef QX_SERVICES_SCREEN_BIOS_H_
#define QX_SERVICES_SCREEN_BIOS_H_

#include <cstddef>
#include <cstdint>

namespace qx {

// The cell holds the attribute byte in its high half and the character in its low one.
void bios_write_cell(int16_t row, int16_t column, uint16_t cell);
void bios_set_cursor(int16_t row, int16_t column);
// Scrolls rows 0 to 23 up by one line; the new line is blank with attribute 0 (the
// attribute word's halves exchanged, as the BIOS call was given them).
void bios_scroll_up(uint16_t attribute_word);
// Clears rows 0 to 24 with the attribute byte of the word; the cursor stays.
void bios_clear_screen(uint16_t attribute_word);
void bios_beep();
void bios_flush();
bool bios_output_pending();

// The SGR sequence of a PC attribute byte; returns its length (out: 24 bytes or more).
size_t attribute_sgr(uint8_t attribute, char* out);
// The UTF-8 text of a code page 437 character 127 to 255 (empty for the others).
const char* cp437_utf8(uint8_t ch);

}  // namespace qx

#endif  // QX_SERVICES_SCREEN_BIOS_H_

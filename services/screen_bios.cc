/*
 * Turns cell writes, cursor moves, scrolls and clears into ANSI bytes, gathered in one static
 * buffer that goes to the platform when it would overflow or on bios_flush. The cursor place and
 * colour last sent are kept in the console state, so neighbouring cells of one colour cost only
 * their characters. Scrolling and writing the last column set the known place to -1, which makes
 * the next cursor move send its address.
 */
#include "services/screen_bios.h"

#include <cstring>

#include "base/format.h"
#include "platform/platform.h"
#include "services/console_state.h"

namespace qx {
namespace {

// Code page 437, characters 128 to 255.
const char* const kCp437High[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};

// PC colour numbers (blue 1, green 2, red 4) to ANSI ones (red 1, green 2, blue 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr size_t kOutputSize = 4096;
char output[kOutputSize];
size_t output_used = 0;

void send(const char* data, size_t length) {
  // One piece may be at most kOutputSize bytes: the flush empties the whole buffer even when the
  // write fails, so the copy then fits.
  if (output_used + length > kOutputSize) bios_flush();
  std::memcpy(output + output_used, data, length);
  output_used += length;
}

void send(const char* text) { send(text, std::strlen(text)); }

void send_attribute(uint8_t attribute) {
  ConsoleState& c = console_state();
  if (c.known_attribute == attribute) return;
  char sgr[32];
  send(sgr, attribute_sgr(attribute, sgr));
  c.known_attribute = attribute;
}

void send_cursor(int16_t row, int16_t column) {
  ConsoleState& c = console_state();
  if (c.known_row == row && c.known_column == column) return;
  char cup[24];
  // ANSI positions count from 1, so row 2, column 3 goes out as ESC[3;4H.
  int n = format_to_buffer(cup, "\x1b[%d;%dH", row + 1, column + 1);
  send(cup, static_cast<size_t>(n));
  c.known_row = row;
  c.known_column = column;
}

}  // namespace

size_t attribute_sgr(uint8_t attribute, char* out) {
  // The leading 0 resets bright and blink left by earlier cells. 0x1E gives 0;33;44;1: foreground
  // 6 becomes ANSI 3, background 1 becomes 4, and bit 3 adds the final 1.
  int n = format_to_buffer(out, 24, "\x1b[0;%d;%d%s%sm", 30 + kPcToAnsi[attribute & 7],
                           40 + kPcToAnsi[(attribute >> 4) & 7], attribute & 8 ? ";1" : "",
                           attribute & 0x80 ? ";5" : "");
  return static_cast<size_t>(n);
}

const char* cp437_utf8(uint8_t ch) {
  if (ch >= 128) return kCp437High[ch - 128];
  return ch == 127 ? "\u2302" : "";
}

void bios_write_cell(int16_t row, int16_t column, uint16_t cell) {
  send_cursor(row, column);
  send_attribute(static_cast<uint8_t>(cell >> 8));
  char ch = static_cast<char>(cell & 0xFF);
  if (static_cast<uint8_t>(ch) < 127) {
    send(&ch, 1);
  } else {
    send(cp437_utf8(static_cast<uint8_t>(ch)));
  }
  ConsoleState& c = console_state();
  // After the last column the terminal's cursor waits to wrap: its place is unknown.
  if (++c.known_column >= 80) c.known_row = c.known_column = -1;
}

void bios_set_cursor(int16_t row, int16_t column) { send_cursor(row, column); }

void bios_scroll_up(uint16_t attribute_word) {
  // The BIOS got the word with its halves exchanged: the new line has attribute 0.
  send_attribute(static_cast<uint8_t>(attribute_word & 0xFF));
  // The margins keep the 25th line out of the scroll; the last sequence gives the terminal its
  // full height back.
  send("\x1b[1;24r\x1b[S\x1b[r");
  ConsoleState& c = console_state();
  c.known_row = c.known_column = -1;  // setting the margins homes the cursor
}

void bios_clear_screen(uint16_t attribute_word) {
  send_attribute(static_cast<uint8_t>(attribute_word >> 8));
  // The erase does not move the cursor, so the known place stays valid.
  send("\x1b[2J");
}

void bios_beep() { send("\a"); }

bool bios_output_pending() { return output_used > 0; }

void bios_flush() {
  size_t done = 0;
  while (done < output_used) {
    int64_t n = platform().write_console(output + done, output_used - done);
    if (n <= 0) break;  // the terminal is gone: the next key read ends the program
    done += static_cast<size_t>(n);
  }
  // Bytes that could not be written are dropped, so send has room again.
  output_used = 0;
}

}  // namespace qx

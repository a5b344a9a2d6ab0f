// The frame of every program screen: the header on rows 0 and 1 (product title, module,
// version and working date; the centred program title; the company and, for the
// product's own modules, the console number), the rule on row 21 with "F1=Help".
#ifndef QX_CONSOLE_SCREEN_HEADER_H_
#define QX_CONSOLE_SCREEN_HEADER_H_

#include <cstdint>

namespace qx {

inline constexpr int16_t kHeaderResetAndDraw = 0;
inline constexpr int16_t kHeaderResetOnly = -1;
inline constexpr int16_t kHeaderDrawOnly = -2;

// Mode 0: reset the screen (windows closed without repainting, recording from the
// start, the screen cleared) and draw the header; -1: reset only; -2: draw only; any
// other value n: blank the area of screen n that its header names (blank_screen_area
// of data/screen_formats.h). Returns 0.
int16_t screen_header(int16_t mode);

// Keeps a line for the message line (row 23) that outlives the next screen reset: the
// end of a report says where its output went, and the program then draws its screen
// anew, which clears the screen. The next screen_header of mode 0 shows it after the
// header, once, and sets the message-line flag, so that the next field accepted
// clears it. "" forgets it.
void keep_for_message_line(const char* text);

// The product title of the module: the fixed ones of UTIL and QXBU, otherwise the one
// in the company descriptor.
const char* product_title(const char* module);

}  // namespace qx

#endif  // QX_CONSOLE_SCREEN_HEADER_H_

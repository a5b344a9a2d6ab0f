// The window stack: framed windows opened above the whole screen (window 0), at most
// nine at a time. Each window records what is written into it, cell by cell (the
// screen layer's recording), so that closing it paints back what it covered from the
// windows below it and from the whole screen.
#ifndef QX_CONSOLE_WINDOWS_H_
#define QX_CONSOLE_WINDOWS_H_

#include <cstdint>

namespace qx {

inline constexpr int16_t kMaxOpenWindows = 9;

// Opens a window at (top, left) of the screen with last row index `rows` and last
// column index `cols` (limited to the screen: the bottom row at most 23, the right
// column at most 79), draws its frame with the station's box characters and makes it
// the current window. -1 when nine windows are open already. A heap too full for its
// cells ends the executable with the out-of-memory exit.
int16_t open_window(int16_t top, int16_t left, int16_t rows, int16_t cols, int16_t flags);

// Closes the current window: every cell it covered is painted again from the topmost
// window below it that covers the cell, or from the whole screen. -1 when no window is
// open.
int16_t close_window();

}  // namespace qx

#endif  // QX_CONSOLE_WINDOWS_H_

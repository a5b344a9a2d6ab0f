// The message window: a block of 61-byte lines (60 characters and a NUL) shown in a
// framed window until the user leaves it, paged with the up and down keys when it has
// more lines than fit. A block whose last line begins with "Message" is a message: its
// last two lines (the separator and the number line) stay below the text on every page.
#ifndef QX_CONSOLE_MESSAGE_WINDOW_H_
#define QX_CONSOLE_MESSAGE_WINDOW_H_

#include <cstdint>

namespace qx {

inline constexpr int kWindowLineSize = 61;

// Shows |count| lines with attribute flags `flags`. A negative count hides the
// "F1=Standard Keys" label and the help of the standard keys. Returns 0, or -1 when no
// window could be opened (nine are open) and nothing was shown.
int16_t message_window(int16_t count, int16_t flags, const char* lines);

}  // namespace qx

#endif  // QX_CONSOLE_MESSAGE_WINDOW_H_

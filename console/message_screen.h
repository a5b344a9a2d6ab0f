// The full-screen forms of a message: the message line (row 23) and the message
// window with its continuation lines, and the acknowledgement on line 22. The
// messages (services/messages.h) call these only in full-screen mode, once the
// console's set-up for the station has installed them.
#ifndef QX_CONSOLE_MESSAGE_SCREEN_H_
#define QX_CONSOLE_MESSAGE_SCREEN_H_

#include <cstdint>

#include "services/messages.h"

namespace qx {

inline constexpr int16_t kMessageRow = 23;  // the message line
inline constexpr int16_t kPromptLineRow = 22;

// The message line form, or the window form for a record of style "W" and for every
// message while a window is open (the message line when the heap has no room for the
// window's lines or no window can be opened).
void show_message_on_screen(const MessageScreenForm& form);
// "Please refer to manual for error description." on line 22 and a key: help shows
// the help of the manual reference, Ctrl-Z the abort prompt; any other key blanks lines
// 22 and 23 and clears the message-line flag.
void acknowledge_on_screen();

}  // namespace qx

#endif  // QX_CONSOLE_MESSAGE_SCREEN_H_

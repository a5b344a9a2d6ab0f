// The full-screen forms of a message: the message line (row 23) and the message
// window with its continuation lines, and the acknowledgement on line 22. The
// messages layer calls these only in full-screen mode.
#ifndef QX_CONSOLE_MESSAGE_SCREEN_H_
#define QX_CONSOLE_MESSAGE_SCREEN_H_

#include <cstdint>

namespace qx {

inline constexpr int16_t kMessageRow = 23;  // the message line
inline constexpr int16_t kPromptLineRow = 22;

struct MessageScreenForm {
  int16_t location;
  int16_t number;
  const uint8_t* record;  // the 68-byte message record
  int16_t file;           // open message file for continuation records, or -1
  const char* text;       // the caller's text, the argument of the window form's format
  const char* shown_line;
};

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

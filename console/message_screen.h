// The full-screen forms of a message: the message line (row 23) and the message
// window with its continuation lines, and the acknowledgement on line 22. The
// messages layer calls these only in full-screen mode.
#ifndef QX_CONSOLE_MESSAGE_SCREEN_H_
#define QX_CONSOLE_MESSAGE_SCREEN_H_

#include <cstdint>

namespace qx {

struct MessageScreenForm {
  int16_t location;
  int16_t number;
  const uint8_t* record;  // the 68-byte message record
  int16_t file;           // open message file for continuation records, or -1
  const char* text;       // the caller's text, the argument of the window form's format
  const char* shown_line;
};

void show_message_on_screen(const MessageScreenForm& form);
void acknowledge_on_screen();

}  // namespace qx

#endif  // QX_CONSOLE_MESSAGE_SCREEN_H_

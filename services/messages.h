// Numbered messages from the message file UTMESSAG.DAT, shown with the location
// number of the caller.
//
// UTMESSAG.DAT: a record file of 68-byte records; message n is record n.
//   0  type character ('F' = fatal)      1  style ('W' = window)
//   2  number of text lines (0 = 1)      3  text, 61 bytes, NUL-terminated
//   64 record of the next text line, 32-bit big-endian (0 ends the message)
#ifndef QX_SERVICES_MESSAGES_H_
#define QX_SERVICES_MESSAGES_H_

#include <cstdint>

namespace qx {

inline constexpr int kMessageRecordSize = 68;
inline constexpr char kReferToManual[] = "Please refer to manual for error description.";

// Shows message `number` (0 does nothing) with `location` and `text`, unless the
// message-line flag is set; a fatal message ends the executable. Returns the number.
int16_t show_message(int16_t location, int16_t number, const char* text);

// Shows "Please refer to manual for error description." and waits for a key.
void acknowledge();

// Fills the message cache once per executable (slot 0 holds message 62).
void load_message_cache();
void reset_message_cache_for_testing();

// The full-screen forms of a message, which the console layer gives: it installs them
// when it sets the console up for a station (full-screen mode). In line mode, and
// before they are installed, a message is a line of its own and a key.
struct MessageScreenForm {
  int16_t location;
  int16_t number;
  const uint8_t* record;  // the 68-byte message record
  int16_t file;           // open message file for continuation records, or -1
  const char* text;       // the caller's text, the argument of the window form's format
  const char* shown_line;
};
struct MessageScreen {
  void (*show)(const MessageScreenForm& form);
  void (*acknowledge)();
};
void install_message_screen(const MessageScreen& screen);

// The shown line: "%s%02d:%5s:%d/%d%c-%-58.58s" of module code, program number,
// version, location, message number, type character and the record's text.
void format_shown_line(char* out, int capacity, int16_t location, int16_t number, char type,
                       const char* record_text);

}  // namespace qx

#endif  // QX_SERVICES_MESSAGES_H_

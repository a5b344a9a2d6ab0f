// Messages in tests: a message file whose every message names its own number, and
// the reading of captured console output for the messages that were shown.
#ifndef QX_TESTS_SUPPORT_SHOWN_MESSAGES_H_
#define QX_TESTS_SUPPORT_SHOWN_MESSAGES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::testing {

// UTMESSAG.DAT with messages 1 to `last`, each of type 'E' and text "message n".
std::string numbered_message_file(int last = 120);

// True when the output holds a shown message line with that location and number
// ("...:58/31E-..."; the type character follows the number).
bool message_shown(const std::string& output, int location, int number);

// Records the messages shown while it lives with the text each quotes (a window's
// argument, usually a file name), for tests of what a message names: the console is
// in full-screen mode meanwhile, as a station's is, with a message screen that only
// records. Afterwards messages are lines again until a console is set up.
class MessageCapture {
 public:
  struct Shown {
    int16_t location;
    int16_t number;
    std::string text;
  };
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<Shown>& shown() const;
  // The text of the first message of that number, or "(not shown)".
  std::string text_of(int16_t number) const;

 private:
  int16_t saved_full_screen_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_SHOWN_MESSAGES_H_

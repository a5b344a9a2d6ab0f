// Messages in tests: a message file whose every message names its own number, and
// the reading of captured console output for the messages that were shown.
#ifndef QX_TESTS_SUPPORT_SHOWN_MESSAGES_H_
#define QX_TESTS_SUPPORT_SHOWN_MESSAGES_H_

#include <string>

namespace qx::testing {

// UTMESSAG.DAT with messages 1 to `last`, each of type 'E' and text "message n".
std::string numbered_message_file(int last = 120);

// True when the output holds a shown message line with that location and number
// ("...:58/31E-..."; the type character follows the number).
bool message_shown(const std::string& output, int location, int number);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_SHOWN_MESSAGES_H_

// Full-screen message forms. The screen layer's message line and window replace this
// line output once windows are in; until then a message in full-screen mode is still
// shown, as a line, and waited for.
#include "console/message_screen.h"

#include "console/messages.h"
#include "runtime/service_internal.h"

namespace qx {

void show_message_on_screen(const MessageScreenForm& form) {
  service_print("\n\a%s", form.shown_line);
}

void acknowledge_on_screen() {
  service_print("\n%s", kReferToManual);
  service_wait_for_key();
}

}  // namespace qx

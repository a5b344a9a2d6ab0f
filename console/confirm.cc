/*
 * Asks on the same row until Y, N or Escape settles it; help and wrong answers go round the loop,
 * which prints the prompt anew.
 */
#include "console/confirm.h"

#include "console/field_editor.h"
#include "console/help.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"

namespace qx {
namespace {

constexpr int16_t kRow = 22;
constexpr uint8_t kConfirmHelp = 'Y';
constexpr int16_t kConfirmLocation = 44;

}  // namespace

int16_t confirm() {
  for (;;) {
    print_at(kRow, 60, 1, "ARE YOU SURE   (Y/N)");
    char answer[2] = {};
    // Column 73 is the middle of the prompt's three blanks; 65 includes the editor's upper-case
    // flag 64, so "y" counts as "Y".
    int16_t k = edit_field(kRow, 73, 65, 1, answer);
    if (k == kKeyHelp) {
      help(0, 0, kConfirmHelp, 0);
      continue;
    }
    print_at(kRow, 60, 0, "%*r", 20, ' ');
    if (k == kFieldEscape || answer[0] == 'N') return 0;  // Escape backs out: no
    if (answer[0] == 'Y') return 1;
    show_message(kConfirmLocation, kInvalidEntry, "");
  }
}

}  // namespace qx

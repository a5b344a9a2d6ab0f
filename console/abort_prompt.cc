#include "console/abort_prompt.h"

#include <cstring>

#include "console/message_screen.h"
#include "console/screen_header.h"
#include "data/chaining.h"
#include "services/console_state.h"
#include "services/fatal_exit.h"
#include "services/keys.h"
#include "services/keys_sequence.h"
#include "services/message_line.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr char kPrompt[] = "Abort exit, Quit, Product menu, Module menu:%c\b";
constexpr char kLinePrompt[] = "\nAbort exit, Quit, Product menu, Module menu:%c\b";

char fill_character() {
  char fill = station_text(kStationFillChar)[0];
  return fill != '\0' ? fill : ' ';
}

void show_prompt(int16_t flag) {
  set_attributes(0);
  if (flag == 1) {
    blank_line(kMessageRow);
    print_at(kMessageRow, 0, 0, kPrompt, fill_character());
  } else {
    print(kLinePrompt, fill_character());
  }
}

void clear_prompt(int16_t flag) {
  if (flag == 1) {
    blank_line(kMessageRow);
  } else {
    print("\r%70r\r", ' ');
  }
}

}  // namespace

void abort_prompt(int16_t flag) {
  ConsoleState& c = console_state();
  const int16_t depth = c.depth;
  c.depth = 0;
  for (;;) {
    show_prompt(flag);
    // A special key arrives as one key (on a terminal its bytes would otherwise be
    // read one by one, and the last byte of a function key could be taken for P).
    int16_t key = next_key();
    clear_prompt(flag);
    switch (key) {
      case 'A':
      case 'a':
      case kKeyEscape:  // backs out of the prompt as Abort exit does
        c.depth = depth;
        return;
      case 'Q':
      case 'q':
        screen_header(kHeaderResetOnly);
        quit_exit();
      case 'P':
      case 'p':
        chain_to("MAINMENU");
      case 'M':
      case 'm':
        chain_to(std::strcmp(program_context().module, "AVIK") == 0 ? "MAINMENU" : "P00");
      default:
        print("\a");
        break;
    }
  }
}

}  // namespace qx

#include "console/screen_setup.h"

#include "console/message_screen.h"
#include "services/console_state.h"
#include "services/keys_sequence.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace qx {

// Methods 1 and 2 try the PC's video memory first (monochrome or colour, then the
// other) and fall back on the BIOS; there is no video memory at segments B000h and
// B800h on this platform, so both memory tests fail and only the BIOS remains.
uint8_t choose_video_method(uint8_t stored) {
  return stored == 0 ? kVideoTerminal : kVideoBios;
}

void set_up_station_console() {
  ConsoleState& c = console_state();
  const uint8_t* station = station_record();
  c.video_method = choose_video_method(station[kStationVideoMethod]);
  for (int k = 0; k < 7; ++k) {
    c.attribute_table[k] = station[kStationAttributes + k * kStationStringSize];
  }
  load_key_definitions();
  c.row = 0;
  c.column = 0;
  c.attribute_word = static_cast<uint16_t>(c.attribute_table[0] << 8);
  c.full_screen = 1;
  forget_terminal_state();
  install_message_screen({show_message_on_screen, acknowledge_on_screen});
}

}  // namespace qx

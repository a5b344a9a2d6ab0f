// Sets the console up for the station record just loaded: the cell writer chosen from
// the stored video method, the attribute table, the key definitions, the cursor at
// (0, 0) and full-screen mode, in which messages take their screen forms (installed
// here, console/message_screen.h). Called by the station load of the start-up.
#ifndef QX_CONSOLE_SCREEN_SETUP_H_
#define QX_CONSOLE_SCREEN_SETUP_H_

#include <cstdint>

namespace qx {

// Video methods after loading.
inline constexpr uint8_t kVideoTerminal = 0;
inline constexpr uint8_t kVideoMonochromeMemory = 1;
inline constexpr uint8_t kVideoColourMemory = 2;
inline constexpr uint8_t kVideoBios = 3;

// The method used for a stored video method: 0 stays the terminal, every other value
// ends on the BIOS (there is no PC video memory on this platform).
uint8_t choose_video_method(uint8_t stored);

void set_up_station_console();

}  // namespace qx

#endif  // QX_CONSOLE_SCREEN_SETUP_H_

// What the console's fuzz targets share: a fault platform that traps the program's
// exit and captures the console, and for each input a fresh console on an ANSI
// station whose sixteen key sequences are xterm's. Only the fuzz targets include it.
#ifndef QX_CONSOLE_CONSOLE_FUZZING_INTERNAL_H_
#define QX_CONSOLE_CONSOLE_FUZZING_INTERNAL_H_

#include <cstdint>
#include <cstring>

#include "console/screen_setup.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/heap.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace qx::fuzzing {

inline FaultPlatform* new_console_platform() {
  auto* p = new FaultPlatform();
  p->trap_exit(true);
  p->capture_console(true);
  return p;
}

inline void put_station_text(uint8_t* record, int offset, const char* text) {
  std::memcpy(record + offset, text, std::strlen(text) + 1);
}

// The station record "FUZZ": attribute 0 normal, the keys, "_" as the fill character,
// the box characters and the cursor address "ESC[" row ";" column "H".
inline void fill_fuzz_station(uint8_t* s) {
  std::memset(s, 0, kStationRecordSize);
  put_station_text(s, kStationName, "FUZZ");
  put_station_text(s, kStationAttributes, "\x1b[0m");
  const char* keys[16] = {"\x1b[A",  "\x1b[B",  "\x1b[D",   "\x1b[C",   "\x1bOP",   "\x1bOQ",
                          "\x1bOR",  "\x1bOS",  "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                          "\x1b[2~", "\x1b[3~", "\x7f",     "\x1b"};
  for (int k = 0; k < 16; ++k) put_station_text(s, kStationKeys + k * kStationStringSize, keys[k]);
  s[kStationFillChar] = '_';
  std::memcpy(s + kStationBoxChars, "|-++++", 6);
  put_station_text(s, kStationCursorPrefix, "\x1b[");
  put_station_text(s, kStationCursorMiddle, ";");
  put_station_text(s, kStationCursorSuffix, "H");
  s[kStationRowOffset] = 1;
  s[kStationColumnOffset] = 1;
  s[kStationRowFirst] = 'Y';
  s[kStationCoordinateFormat] = 2;
}

// Before an input: nothing captured, the heap empty, an initialised console and the
// fuzz station in the station record (which the target may change before it opens
// the console).
inline void reset_fuzz_console(FaultPlatform* fp) {
  fp->clear_console_output();
  heap_reset();
  console_state() = ConsoleState{};
  console_state().initialised = 1;
  fill_fuzz_station(station_record());
}

// The station's console and the whole-screen window, recording what is drawn.
inline void open_fuzz_console() {
  set_up_station_console();
  set_up_whole_screen_window();
  console_state().recording = 1;
}

}  // namespace qx::fuzzing

#endif  // QX_CONSOLE_CONSOLE_FUZZING_INTERNAL_H_

// Any keys through the calculator in its window, on a heap with room for any number of
// tape lines: nothing may read or write outside the result text, the tape lines or the
// window's cells, every session ends (the keys run out: the hang-up), and a calculator
// left with S, Q or Escape leaves no window open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/calculator.h"
#include "console/screen_setup.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/heap.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace {

void put(uint8_t* record, int offset, const char* text) {
  std::memcpy(record + offset, text, std::strlen(text) + 1);
}

void set_up_station() {
  using namespace qx;
  uint8_t* s = station_record();
  std::memset(s, 0, kStationRecordSize);
  put(s, kStationName, "FUZZ");
  put(s, kStationAttributes, "\x1b[0m");
  const char* keys[16] = {"\x1b[A", "\x1b[B",  "\x1b[D",  "\x1b[C",  "\x1bOP",  "\x1bOQ",
                          "\x1bOR", "\x1bOS",  "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                          "\x1b[2~", "\x1b[3~", "\x7f",    "\x1b"};
  for (int k = 0; k < 16; ++k) put(s, kStationKeys + k * kStationStringSize, keys[k]);
  s[kStationFillChar] = '_';
  std::memcpy(s + kStationBoxChars, "|-++++", 6);
  put(s, kStationCursorPrefix, "\x1b[");
  put(s, kStationCursorMiddle, ";");
  put(s, kStationCursorSuffix, "H");
  s[kStationRowOffset] = 1;
  s[kStationColumnOffset] = 1;
  s[kStationRowFirst] = 'Y';
  s[kStationCoordinateFormat] = 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx;
  static FaultPlatform* fp = [] {
    auto* p = new FaultPlatform();
    p->trap_exit(true);
    p->capture_console(true);
    p->set_env("AFILES", "/nonexistent/");  // help finds no file: a message
    return p;
  }();
  if (size < 2) return 0;
  fp->clear_console_output();
  heap_reset();
  console_state() = ConsoleState{};
  console_state().initialised = 1;
  set_up_station();
  set_up_station_console();
  set_up_whole_screen_window();
  console_state().recording = 1;
  // Byte 0 takes away heap room so that the tape gets fewer lines (or none).
  std::vector<void*> taken;
  if (data[0] & 1) {
    while (void* b = heap_allocate(30)) taken.push_back(b);
    size_t keep = 47 + data[0] / 2;  // the window's cells and some lines
    for (size_t i = 0; i < keep && i < taken.size(); ++i) heap_release(taken[i]);
  }
  int16_t length = static_cast<int16_t>(data[1] % 81);
  fp->script_console(std::string(reinterpret_cast<const char*>(data + 2), size - 2), true);
  char result[82];
  std::memset(result, 0, sizeof result);
  result[81] = 'X';  // must stay
  bool left = false;
  try {
    calculator(result, length);
    left = true;
  } catch (const ProcessExit&) {
  }
  if (result[81] != 'X' || std::strlen(result) > static_cast<size_t>(length)) std::abort();
  if (left && console_state().depth != 0) std::abort();
  return 0;
}

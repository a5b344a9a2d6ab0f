// Any keys, any field arguments and damaged key sequences through the field editor on
// a terminal and on a directly driven screen: nothing may read or write outside the
// caller's text or the console's buffers, and every session ends (the keys run out:
// the hang-up).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "console/field_editor.h"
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

// An ANSI station; byte `video` chooses a terminal or the BIOS path.
void set_up_station(uint8_t video) {
  using namespace qx;
  uint8_t* s = station_record();
  std::memset(s, 0, kStationRecordSize);
  put(s, kStationName, "FUZZ");
  put(s, kStationAttributes, "\x1b[0m");
  put(s, kStationAttributes + kStationStringSize, "\x1b[0;1m");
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
  s[kStationVideoMethod] = video & 1 ? 3 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx;
  static FaultPlatform* fp = [] {
    auto* p = new FaultPlatform();
    p->trap_exit(true);
    p->capture_console(true);
    return p;
  }();
  if (size < 8) return 0;
  fp->clear_console_output();
  heap_reset();
  console_state() = ConsoleState{};
  console_state().initialised = 1;
  set_up_station(data[4]);
  // A damaged key sequence: up to 25 bytes without a NUL in one of the sixteen fields.
  size_t damaged = data[5] % 26;
  if (damaged > 0 && size >= 8 + damaged) {
    std::memcpy(station_record() + kStationKeys + (data[6] % 16) * kStationStringSize, data + 8,
                damaged);
  }
  set_up_station_console();
  set_up_whole_screen_window();
  console_state().recording = 1;
  if (data[7] & 1) {  // inside a window
    ConsoleState& c = console_state();
    c.depth = 1;
    c.windows[1] = WindowRecord{0, 0, static_cast<int16_t>(data[7] % 20),
                                static_cast<int16_t>(data[3] % 60), static_cast<int16_t>(data[2] % 12),
                                static_cast<int16_t>(data[1] % 40), 0, nullptr};
  }
  fp->script_console(std::string(reinterpret_cast<const char*>(data + 8), size - 8), true);

  int16_t length = static_cast<int8_t>(data[0]);
  int16_t row = static_cast<int8_t>(data[1]);
  int16_t column = data[2];
  int16_t flags = data[3];
  // Bit 1 of byte 7: a long field of up to 1020 characters in at most 63 columns, its
  // text as long as the field or shorter.
  const bool long_field = (data[7] & 2) != 0;
  int16_t width = static_cast<int16_t>(data[0] & 0x3F);
  if (long_field) length = static_cast<int16_t>((data[0] << 2) | (data[5] & 3));
  size_t capacity = static_cast<size_t>(length < 0 ? -length : length) + 1;
  std::unique_ptr<char[]> text(new char[capacity]);
  std::memset(text.get(), 'T', capacity - 1);
  text[long_field ? (data[6] * capacity / 256) : capacity - 1] = '\0';
  try {
    for (int call = 0; call < 64; ++call) {
      if (long_field) {
        edit_long_field(row, column, flags, width, length, text.get());
      } else {
        edit_field(row, column, flags, length, text.get());
      }
    }
  } catch (const ProcessExit&) {
  }
  return 0;
}

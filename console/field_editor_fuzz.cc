// Any keys, any field arguments and damaged key sequences through the field editor on
// a terminal and on a directly driven screen: nothing may read or write outside the
// caller's text or the console's buffers, and every session ends (the keys run out:
// the hang-up).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "console/console_fuzzing_internal.h"
#include "console/field_editor.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/heap.h"
#include "services/screen_output.h"
#include "services/station_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx;
  static FaultPlatform* fp = fuzzing::new_console_platform();
  if (size < 8) return 0;
  fuzzing::reset_fuzz_console(fp);
  // A bold attribute, and byte 4 chooses a terminal or the BIOS path.
  uint8_t* station = station_record();
  fuzzing::put_station_text(station, kStationAttributes + kStationStringSize, "\x1b[0;1m");
  station[kStationVideoMethod] = data[4] & 1 ? 3 : 0;
  // A damaged key sequence: up to 25 bytes without a NUL in one of the sixteen fields.
  size_t damaged = data[5] % 26;
  if (damaged > 0 && size >= 8 + damaged) {
    std::memcpy(station_record() + kStationKeys + (data[6] % 16) * kStationStringSize, data + 8,
                damaged);
  }
  fuzzing::open_fuzz_console();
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

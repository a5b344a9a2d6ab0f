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
#include "console/console_fuzzing_internal.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/heap.h"
#include "services/screen_output.h"
#include "services/station_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx;
  static FaultPlatform* fp = [] {
    FaultPlatform* p = fuzzing::new_console_platform();
    p->set_env("AFILES", "/nonexistent/");  // help finds no file: a message
    return p;
  }();
  if (size < 2) return 0;
  fuzzing::reset_fuzz_console(fp);
  fuzzing::open_fuzz_console();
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

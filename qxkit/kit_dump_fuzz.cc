// Any bytes as any kind of product file: dumping them must never read outside the
// bytes, never loop for ever and always say something.
//
// Input: byte 0 chooses the kind (or the name's own), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/kit_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kKinds[] = {"",           "config",  "applications", "paths",
                                       "messages",   "help",    "screens",      "layouts",
                                       "dictionary", "company", "data",         "index"};
  static const char* const kNames[] = {"UTCONFIG.DAT", "QXPYSCFM.DAT", "QXPY01PL.DAT",
                                       "QXPY01FR.DAT", "QXPY0101.DAT", "UTMESSAG.DAT"};
  if (size == 0) return 0;
  qx::kit::DumpOptions o;
  o.kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
  o.dictionary = "/nonexistent/QXPY01FR.DAT";
  std::string name = kNames[(data[0] >> 4) % (sizeof kNames / sizeof kNames[0])];
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::string text = qx::kit::dump_bytes("/nonexistent/" + name, bytes, o);
  if (text.empty()) __builtin_trap();
  return 0;
}

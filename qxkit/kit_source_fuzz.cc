// Any text as a kit source of any kind: compiling it must never read or write outside
// a buffer, never loop for ever, and every error must name the source and a line.
//
// Input: byte 0 chooses the parser, the rest is the source text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qxkit/kit_config.h"
#include "qxkit/kit_dictionary.h"
#include "qxkit/kit_layouts.h"
#include "qxkit/kit_messages.h"
#include "qxkit/kit_screens.h"

namespace {

using namespace qx::kit;

// File 1 has control and data fields, and index 2 is built over its field 16. The two file numbers
// match program.opens in compile, so a program source can refer to both.
const char kDictionary[] =
    "[work]\npath = 1\n[file 1 E]\npath = 1\ncapacity = 5\n"
    "[control 1]\n1 L 4 - a\n2 L 4 - b\n3 L 4 - c\n4 L 4 - d\n29 Y 1 - dec 2\n"
    "[data 1]\n16 T 6 S number\n17 T 25 - name\n50 I 2 - dept\n53 D 8 - bal\n"
    "[index 2 N]\npath = 1\nof = 1\nkey = 16\nnode_capacity = 4\n";

// Where a kind has a separate image step, it runs only after a successful parse, so the image code
// sees only what its parser accepted. The dictionary is parsed on the first call and reused; its
// own errors stay in dd and do not count against the input.
void compile(int which, const SourceFile& src, Diagnostics* d) {
  static Dictionary dict = [] {
    Dictionary out;
    Diagnostics dd;
    SourceFile s;
    parse_source("dictionary.kit", kDictionary, &s, &dd);
    parse_dictionary(s, &out, &dd);
    return out;
  }();
  ProgramInfo program;
  program.number = 17;
  program.opens = {1, 2};
  switch (which) {
    case 0: {
      ProgramScreens p;
      if (parse_screens(src, program, dict, "QXPY", &p, d)) screen_map_image({p});
      break;
    }
    case 1: {
      std::vector<Report> r;
      if (parse_layouts(src, program, dict, "QXPY", &r, d)) layout_file_image(r);
      break;
    }
    case 2: {
      Dictionary out;
      if (parse_dictionary(src, &out, d)) {
        dictionary_image(out);
        for (const FileDef& f : out.files) {
          // Files over 1 << 20 bytes (1 MiB) get no image, which bounds the memory of a run. The
          // cast comes first so that the product is worked out in 64 bits.
          if (static_cast<int64_t>(f.capacity) * f.record_length <= (1 << 20))
            f.is_index ? index_file_image(f) : data_file_image(f);
        }
      }
      break;
    }
    case 3: {
      std::map<int, Message> m;
      if (parse_messages(src, &m, d)) message_file_image(m);
      break;
    }
    case 4: {
      std::vector<HelpEntry> h;
      if (parse_help(src, false, &h, d)) help_file_image(h);
      break;
    }
    case 5: {
      std::vector<uint8_t> image;
      parse_stations(src, "01.15.26", &image, d);
      break;
    }
    case 6: {
      Company c;
      parse_company(src, &c, d);
      break;
    }
    // parse_applications runs even when parse_paths has refused the source.
    default: {
      std::vector<PathEntry> p;
      parse_paths(src, &p, d);
      std::vector<uint8_t> image;
      std::vector<std::string> modules;
      parse_applications(src, &image, &modules, d);
      break;
    }
  }
}

}  // namespace

// Empty input has no selector byte. A first byte of 9 picks 9 % 8 = 1, the layouts, but only if
// the rest passes parse_source.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 20000) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Diagnostics d;
  SourceFile src;
  if (parse_source("f.kit", text, &src, &d)) compile(data[0] % 8, src, &d);
  for (const std::string& m : d.messages()) {
    // 6 and 15 are the lengths of the two prefixes, colon included. The trap ends the process, so
    // the fuzzer records the input as a crash.
    if (m.compare(0, 6, "f.kit:") != 0 && m.compare(0, 15, "dictionary.kit:") != 0)
      __builtin_trap();
  }
  return 0;
}

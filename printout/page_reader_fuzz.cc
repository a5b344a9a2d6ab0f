// A printer's byte stream that may be anything. Input:
//   byte 0      the language (plain text, PCL, ESC/P) and the page length (byte 0 / 3)
//   the rest    the stream, read in pieces whose sizes come from the stream itself
// Reading it into pages must end, with every mark inside its page and no more marks
// to a page than the limit: never a crash, an overrun or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "printout/page_reader.h"

namespace {

class CheckingSink : public qx::PageSink {
 public:
  bool page(const qx::PrintedPage& page) override {
    if (page.marks.size() > qx::kMarksPerPageLimit || page.height > qx::kLongestPage) std::abort();
    for (const qx::PageMark& m : page.marks) {
      if (m.x < 0 || m.x + m.cell > page.width + 0.02 || m.baseline > page.height + 1) std::abort();
    }
    return ++pages_ < 100000;
  }

 private:
  int pages_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  qx::PageSetup setup;
  setup.language = static_cast<qx::PrinterLanguage>(data[0] % 3);
  setup.page_length = 1 + data[0] / 3;
  CheckingSink sink;
  qx::PageReader reader(setup, &sink);
  for (size_t i = 1; i < size;) {
    size_t piece = 1 + data[i] % 64;
    if (piece > size - i) piece = size - i;
    reader.read(data + i, piece);
    i += piece;
  }
  reader.finish();
  return 0;
}

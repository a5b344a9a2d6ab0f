// Any text through the parsers and the date entry, and any item and value through the
// value text: nothing may read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/decimal_rounding.h"
#include "payroll/checks/amount_words.h"
#include "values/calendar.h"
#include "values/date_entry.h"
#include "values/number_parse.h"
#include "values/value_text.h"

// Results and statuses are dropped, since a refused input is a normal outcome here; a run fails
// through a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx;
  char text[256];
  size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
  std::memcpy(text, data, n);
  text[n] = '\0';

  double real = 0;
  int16_t i = 0;
  int32_t l = 0;
  ignore_status(parse_number(text, 'D', &real));
  ignore_status(parse_number(text, 'I', &i));
  ignore_status(parse_number(text, 'L', &l));
  parse_date(text);

  char entry[256];
  // n + 1 takes the zero byte along. Each date routine gets its own copy, so what one writes does
  // not reach the other.
  std::memcpy(entry, text, n + 1);
  complete_date(entry, text);
  char normal[256];
  std::memcpy(normal, text, n + 1);
  normalise_date_text(normal);

  // The second half needs a whole item and the eight bytes of a real after it.
  if (size >= kLayoutItemSize + 8) {
    LayoutItem item;
    std::memcpy(item.bytes, data, kLayoutItemSize);
    double x;
    std::memcpy(&x, data + kLayoutItemSize, sizeof x);
    char value[256] = {};
    // At most 255 bytes are copied into the zeroed buffer, so the value always ends in a zero
    // byte.
    std::memcpy(value, data + kLayoutItemSize,
                size - kLayoutItemSize < 255 ? size - kLayoutItemSize : 255);
    char out[256];
    // Gives 1 down to -98, which covers screen positions, the plain text, the test pattern and the
    // print styles.
    int16_t a = static_cast<int16_t>(-(data[0] % 100) + 1);
    format_value_text(item, value, data[1] & 1, a, out, sizeof out);
    decimal_rounded(x, data[2], static_cast<char>(data[3]));
    char words[256];
    amount_in_words(x, words, data[4]);
  }
  return 0;
}

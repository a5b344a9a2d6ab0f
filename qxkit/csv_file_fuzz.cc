// Any bytes as a CSV file: splitting them must never read outside the text or loop for
// ever, every row number must lie within the text's lines, and a refusal must name a row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qxkit/csv_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<qx::kit::CsvRow> rows;
  std::string why;
  const bool ok = qx::kit::parse_csv(text, &rows, &why);
  const int lines = 2 + static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                         std::count(text.begin(), text.end(), '\r'));
  if (!ok && why.compare(0, 4, "row ") != 0) std::abort();
  int last = 0;
  for (const qx::kit::CsvRow& r : rows) {
    if (r.number <= last || r.number > lines || r.fields.empty()) std::abort();
    last = r.number;
  }
  return 0;
}

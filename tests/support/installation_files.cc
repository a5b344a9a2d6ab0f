/*
 * Lays out the applications table and company files as zero-filled records and puts texts and
 * numbers at fixed offsets. Absent values therefore read as zero.
 */
#include "tests/support/installation_files.h"

#include <cstring>

#include "base/byte_order.h"

namespace qx::testing {
namespace {

constexpr size_t kApplicationRecord = 128;
constexpr size_t kCompanyRecord = 216;

void put_text(std::string& bytes, size_t offset, const std::string& text, size_t width) {
  // Longer text is cut at the width; no terminating zero is added, so that byte must lie outside
  // the width.
  std::memcpy(&bytes[offset], text.data(), std::min(text.size(), width));
}

}  // namespace

std::string applications_table_file(const std::vector<ApplicationEntry>& entries, int last) {
  std::string file(kApplicationRecord * (entries.size() + 1), '\0');
  put_be32(&file[12], static_cast<uint32_t>(last < 0 ? static_cast<int>(entries.size()) : last));
  for (size_t i = 0; i < entries.size(); ++i) {
    const ApplicationEntry& e = entries[i];
    size_t r = kApplicationRecord * (i + 1);
    put_text(file, r, e.module, 4);
    for (int c = 0; c < 32; ++c) {
      auto it = e.per_console.find(c);
      // Three bytes per console from byte 5, the third staying zero: console 2 has its code at
      // bytes 11 and 12.
      put_text(file, r + 5 + 3 * static_cast<size_t>(c),
               it == e.per_console.end() ? e.company : it->second, 2);
    }
  }
  return file;
}

std::string company_file(const CompanyFile& c) {
  std::string file(kCompanyRecord * 3, '\0');
  put_text(file, 0, c.code, 2);
  put_text(file, 3, c.name, 180);
  put_text(file, 189, c.product_title, 26);
  for (const auto& [program, index] : c.locations) {
    // Programs must be below 216 to stay within record 1.
    file[kCompanyRecord + static_cast<size_t>(program)] = static_cast<char>(index);
  }
  for (const auto& [number, code] : c.codes) {
    // Two bytes per code, so numbers must be below 108; number 5 lands at 432 + 10 = 442.
    put_be16(&file[2 * kCompanyRecord + 2 * static_cast<size_t>(number)],
             static_cast<uint16_t>(code));
  }
  return file;
}

}  // namespace qx::testing

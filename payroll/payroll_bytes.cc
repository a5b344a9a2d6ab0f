/*
 * Thin wrappers over the standard memory functions, plus two scans that are true for empty input.
 */
#include "payroll/payroll_bytes.h"

#include <algorithm>
#include <cstring>

namespace qx {

void fill_bytes(void* bytes, size_t n, uint8_t value) { std::memset(bytes, value, n); }

void copy_bytes(const void* source, void* destination, size_t n) {
  // memmove, not memcpy, because the areas may overlap.
  std::memmove(destination, source, n);
}

void swap_bytes(void* a, void* b, size_t n) {
  // swap_ranges needs areas that do not overlap.
  std::swap_ranges(static_cast<uint8_t*>(a), static_cast<uint8_t*>(a) + n,
                   static_cast<uint8_t*>(b));
}

int compare_bytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n); }

bool all_spaces(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

bool all_equal(const void* bytes, size_t n, uint8_t value) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  // With n 0 the range is empty, and all_of gives true.
  return std::all_of(p, p + n, [value](uint8_t b) { return b == value; });
}

}  // namespace qx

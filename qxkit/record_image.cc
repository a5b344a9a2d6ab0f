/*
 * Builds a product file as bytes in memory and moves text in and out of fixed-width fields. Header
 * numbers are put big-endian whatever the machine's own order. The text helpers get bare pointers,
 * so the caller must pass the field's true width.
 */
#include "qxkit/record_image.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"

namespace qx::kit {

RecordImage::RecordImage(int record_length, int32_t records)
    : length_(record_length),
      records_(records),
      bytes_(static_cast<size_t>(record_length) * static_cast<size_t>(records), 0) {}

void RecordImage::set_header(int32_t next_free, int32_t in_use, int32_t capacity, int32_t last) {
  uint8_t* h = record(0);
  put_be32(h + 0, static_cast<uint32_t>(next_free));
  put_be32(h + 4, static_cast<uint32_t>(in_use));
  put_be32(h + 8, static_cast<uint32_t>(capacity));
  put_be32(h + 12, static_cast<uint32_t>(last));
}

void RecordImage::free_record(int32_t n) { std::memset(record(n), kFreeByte, length_); }

void put_c_text(uint8_t* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  if (width == 0) return;
  // One byte is held back so that the zero from memset ends even the longest text: width 8 keeps 7
  // characters.
  size_t n = std::min(text.size(), width - 1);
  std::memcpy(field, text.data(), n);
}

void put_padded_text(uint8_t* field, size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(text.size(), width));
}

std::string get_c_text(const uint8_t* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

bool is_free_record(const uint8_t* record, int length) {
  // The mark needs six bytes, so a shorter record is never taken as free.
  if (length < 6) return false;
  for (int i = 0; i < 6; ++i) {
    if (record[i] != kFreeByte) return false;
  }
  return true;
}

}  // namespace qx::kit

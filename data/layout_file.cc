/*
 * Finds the blocks of a sorted layout file: the header read gives the last sorted record, which
 * bounds both the keyed search and the check that a block's record count fits.
 */
#include "data/layout_file.h"

#include <cstring>

#include "base/byte_order.h"
#include "data/record_file.h"
#include "services/services.h"

namespace qx {

Status read_last_sorted(int16_t handle, int32_t* last) {
  uint8_t bytes[kFileHeaderSize];
  Status s = svc_read_at(bytes, 0, kFileHeaderSize, handle);
  if (s != kOk) return s;
  FileHeader header;
  decode_file_header(bytes, &header);
  *last = header.high_water;
  return kOk;
}

Status find_first_keyed(int32_t last, const uint8_t* key, int16_t key_length,
                        uint8_t record[kLayoutItemSize], int16_t handle, int16_t location,
                        int16_t not_found, int32_t* found, const char* name) {
  Status s = search_sorted_file(1, last, key, key_length, record, kLayoutItemSize, 0, handle,
                                location, not_found, found, name);
  if (s != kOk || *found == 0) return s;
  // Several records may share the key; the block's own header is the first of them.
  uint8_t before[kLayoutItemSize];
  // The search may land on any record with an equal key, so this steps back to the lowest. A
  // record not in use, a failed read or a different key ends the walk with the last match kept in
  // record and *found.
  while (*found > 1) {
    if (record_in_use(*found - 1, kLayoutItemSize, handle) != kRecordInUse) break;
    if (svc_read_block(before, *found - 1, kLayoutItemSize, handle) != kOk) break;
    if (std::memcmp(before, key, static_cast<size_t>(key_length)) != 0) break;
    std::memcpy(record, before, kLayoutItemSize);
    --*found;
  }
  return kOk;
}

int32_t block_record_count(const uint8_t header[kLayoutItemSize], int32_t first, int32_t last) {
  int32_t count = get_be16(header + kBlockRecordCountByte);
  // Widened to 64 bits so the sum cannot overflow. With first 10 and last 14, a count of 5 ends at
  // 14 and passes; 6 gives 0.
  if (count < 1 || first < 1 || int64_t{first} + count - 1 > last) return 0;
  return count;
}

}  // namespace qx

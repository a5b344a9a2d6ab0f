// What the screen format map and the print layout files have in common: record files
// of 36-byte records whose header keeps, at offset 12, the number of the last sorted
// record; records 1 to that number sorted ascending by their leading key bytes; the
// records of one program (screen map) or one report (print layouts) consecutive and
// led by a block header.
//
// Block header (file form):
//   8..9    records of the block, the header included, big-endian
//   10..11  value slots the block needs, big-endian
//   13      print layouts: page length
//   14      print layouts: report width
//   15..30  print layouts: the layout's name, zero-terminated
//   31      print layouts: foot lines
#ifndef QX_DATA_LAYOUT_FILE_H_
#define QX_DATA_LAYOUT_FILE_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx {

inline constexpr int kBlockRecordCountByte = 8;
inline constexpr int kBlockSlotCountByte = 10;
inline constexpr int kBlockPageLengthByte = 13;
inline constexpr int kBlockReportWidthByte = 14;
inline constexpr int kBlockNameByte = 15;
inline constexpr int kBlockNameLimit = 16;  // bytes 15..30
inline constexpr int kBlockNameSize = kBlockNameLimit + 1;
inline constexpr int kBlockFootLinesByte = 31;

// The number of the last sorted record (header offset 12) of the layout file open on
// handle, or the failing status of the read (not shown).
Status read_last_sorted(int16_t handle, int32_t* last);

// The first of records 1..last whose leading key_length bytes equal key, read into
// record: 0 with its number in *found, or with *found 0 when there is none (message
// not_found shown unless it is 0); the status of a read failure shown with location,
// with *found 0. The messages quote `name`, the file's name as messages show it.
Status find_first_keyed(int32_t last, const uint8_t* key, int16_t key_length,
                        uint8_t record[kLayoutItemSize], int16_t handle, int16_t location,
                        int16_t not_found, int32_t* found, const char* name = "");

// The record count of the block whose header is record `header` (number `first`):
// the count when the block lies within records 1..last, 0 when it runs past them
// (or counts no record at all).
int32_t block_record_count(const uint8_t header[kLayoutItemSize], int32_t first, int32_t last);

}  // namespace qx

#endif  // QX_DATA_LAYOUT_FILE_H_

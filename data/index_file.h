// Creating an index file's contents: an empty index of free nodes.
#ifndef QX_DATA_INDEX_FILE_H_
#define QX_DATA_INDEX_FILE_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr uint8_t kUndamagedMark = 'N';

// The largest even node capacity C that fits a node of `node_size` bytes with keys of
// `key_length` bytes; 0 when not even two entries fit.
int16_t node_capacity_for(int32_t node_size, int16_t key_length);

// Writes an empty index on the open file `handle`: the header in record 0 (the rest of
// the record zero) and nodes 1 to `capacity` all 0xFF. `node_capacity` 0 takes the
// largest that fits; `damaged` is the header's damaged flag.
// REQUIRES: an even node capacity of at least 2 that fits, node_size >= 32.
Status format_index_file(int16_t handle, int32_t node_size, int16_t key_length,
                         int32_t capacity, int16_t max_height, int16_t node_capacity = 0,
                         uint8_t damaged = kUndamagedMark);

}  // namespace qx

#endif  // QX_DATA_INDEX_FILE_H_

// The frame of an index insert or delete: the header lock held for the whole change,
// the working buffers, and the damaged flag set on any failure. Shared by the index
// operations; not for other callers.
#ifndef QX_DATA_INDEX_CHANGE_H_
#define QX_DATA_INDEX_CHANGE_H_

#include <cstdint>

#include "data/index_format.h"
#include "data/index_io.h"
#include "runtime/status.h"

namespace qx {

inline constexpr int16_t kInsertLocation = 2;
inline constexpr int16_t kDeleteLocation = 36;
inline constexpr int16_t kFindLocation = 75;

// The path of a descent, per level 1..height.
struct IndexPath {
  int32_t node[kDeepestIndex + 2];
  int32_t pos[kDeepestIndex + 2];    // the child pointer descended through (0..n)
  int32_t left[kDeepestIndex + 2];   // left sibling under the same parent, or 0
  int32_t right[kDeepestIndex + 2];  // right sibling under the same parent, or 0
};

// Working buffers of one operation, from the system's heap: three nodes with room for
// two extra entries, the new entry and the result key.
struct IndexWork {
  IndexPath* path;
  uint8_t* node[3];
  uint8_t* entry;
  uint8_t* result;
};

// Allocates the buffers; running out of memory is the fatal out-of-memory exit with
// `location`.
IndexWork allocate_index_work(const IndexSession& s, int node_buffers, int16_t location);
void release_index_work(IndexWork* w);

// True when `node` already lies on the path above `level` (a cycle between nodes).
bool node_on_path(const IndexPath& path, int level, int32_t node);

enum class IndexChange { kInsert, kDelete };
using IndexChangeBody = Status (*)(IndexSession& s, IndexWork& w, const uint8_t* key);

// Runs `body` under the header lock. key_length < 0 trusts the caller to pass K bytes;
// otherwise a key of another length is an inconsistency (32). Every failure but 33
// sets the damaged flag and shows its message (after the lock is released).
Status run_index_change(IndexChange change, int16_t handle, const uint8_t* key,
                        int32_t key_length, IndexChangeBody body);

// index_insert and index_delete for a key of `key_length` bytes: a key whose length is
// not the index's K is an inconsistency between the dictionary and the index (32).
Status index_insert_sized(const uint8_t* key, int32_t key_length, int16_t index_handle);
Status index_delete_sized(const uint8_t* key, int32_t key_length, int16_t index_handle);

}  // namespace qx

#endif  // QX_DATA_INDEX_CHANGE_H_

// The frame of an index insert or delete: the header lock held for the whole change,
// the working buffers, the descent from the root, and the damaged flag set on any
// failure. Shared by the index operations; not for other callers.
#ifndef QX_DATA_INDEX_CHANGE_INTERNAL_H_
#define QX_DATA_INDEX_CHANGE_INTERNAL_H_

#include <cstdint>

#include "base/status.h"
#include "data/index_format.h"
#include "data/index_io.h"

namespace qx {

inline constexpr int16_t kInsertLocation = 2;
inline constexpr int16_t kDeleteLocation = 36;
inline constexpr int16_t kFindLocation = 75;
inline constexpr int kWorkNodes = 4;

// The path of a descent, per level 1..height.
struct IndexPath {
  int32_t node[kDeepestIndex + 2];
  int32_t pos[kDeepestIndex + 2];    // the child pointer descended through (0..n)
  int32_t left[kDeepestIndex + 2];   // left sibling under the same parent, or 0
  int32_t right[kDeepestIndex + 2];  // right sibling under the same parent, or 0
};

// Working buffers of one operation, from the system's heap: node buffers with room for
// two extra entries, the entry being inserted, the result key and the bounds of a
// descent. held[level] is the buffer that holds the current bytes of that level's node
// on the path, or null.
struct IndexWork {
  IndexPath* path;
  uint8_t* node[kWorkNodes];
  int nodes;
  uint8_t* held[kDeepestIndex + 2];
  uint8_t* entry;
  uint8_t* result;
  uint8_t* low;   // K bytes each, for the descent's bounds
  uint8_t* high;

  // The buffer for a descent guided by a hint: one that a later descent of a tree of
  // this height does not overwrite before it reaches the leaf.
  uint8_t* hint_buffer(int height) const { return height == 2 ? node[0] : node[nodes - 1]; }
  // A node buffer other than the ones given (null stands for none), taken for a new
  // use: no level counts as held in it any more.
  uint8_t* spare(const uint8_t* a, const uint8_t* b = nullptr, const uint8_t* c = nullptr);
};

// Allocates `nodes` node buffers and the rest; running out of memory is the fatal
// out-of-memory exit with `location`.
IndexWork allocate_index_work(const IndexSession& s, int nodes, int16_t location);
void release_index_work(IndexWork* w);

// What a descent does in each node: go down through the child at `position` (0..n), or
// stop there, the choice having found what the operation looks for.
struct DescentChoice {
  int position = 0;
  bool stop = false;
};
inline DescentChoice go_down(int position) { return {position, false}; }
inline constexpr DescentChoice kStopDescent{0, true};
using ChoosePosition = DescentChoice (*)(void* context, int level, const NodeView& node);

// A node already read in this operation and checked as a leaf (number 0: none), so
// that a descent need not read it again.
struct KnownNode {
  int32_t number = 0;
  const uint8_t* bytes = nullptr;
};

// Reads the path from the root to the leaf, choosing in each node with `choose`, and
// records node numbers, positions and siblings. The leaf and its parent stay held.
// Every node is checked for its level and its parent's separators; a node that fails,
// a node number out of range or one met twice on the path is 32. When the choice stops
// the descent, *stopped is set (the path ends at that level); a caller whose choice
// never stops may pass null.
Status descend_path(const IndexSession& s, IndexWork& w, ChoosePosition choose, void* context,
                    KnownNode known = {}, bool* stopped = nullptr);

// The held node of `level`, or that node read into a spare buffer (not `busy`).
Status node_at_level(const IndexSession& s, IndexWork& w, int level, const uint8_t* busy,
                     uint8_t** bytes);

enum class IndexChange { kInsert, kDelete };
using IndexChangeBody = Status (*)(IndexSession& s, IndexWork& w, const uint8_t* key);

// Runs `body` under the header lock with `nodes` node buffers (at most kWorkNodes).
// key_length < 0 trusts the caller to pass K bytes;
// otherwise a key of another length is an inconsistency (32). Every failure but 33
// sets the damaged flag and shows its message (after the lock is released).
// With `rebuilding` the caller holds the header lock itself and has marked the index
// damaged until it is complete: the lock is not taken and the flag not looked at.
Status run_index_change(IndexChange change, int nodes, int16_t handle, const uint8_t* key,
                        int32_t key_length, IndexChangeBody body, bool rebuilding = false);

// index_insert and index_delete for a key of `key_length` bytes: a key whose length is
// not the index's K is an inconsistency between the dictionary and the index (32).
Status index_insert_sized(const uint8_t* key, int32_t key_length, int16_t index_handle);
Status index_delete_sized(const uint8_t* key, int32_t key_length, int16_t index_handle);

}  // namespace qx

#endif  // QX_DATA_INDEX_CHANGE_INTERNAL_H_

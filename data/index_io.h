// Reading and writing an index file under its header lock: the header, the nodes, and
// the free-node search. Shared by the index operations; not for other callers.
//
// Only record 0 of an index file is ever locked, and every access to the nodes happens
// under that lock, so node transfers skip the test for another station's lock.
#ifndef QX_DATA_INDEX_IO_H_
#define QX_DATA_INDEX_IO_H_

#include <cstdint>

#include "base/status.h"
#include "data/index_format.h"

namespace qx {

// One index operation's view of its file: the header as read under the lock.
struct IndexSession {
  int16_t handle;
  int32_t node_size;  // the record length of the index file
  IndexHeader header;
  uint8_t header_bytes[32];  // the header as read, to tell whether it changed
  bool lock_taken;           // false when the caller holds the header lock itself
  uint8_t damaged_as_found;  // the damaged flag as read
  bool change_marked;        // the header went out marked damaged for a change
};

// Starts a session: the header lock (record 0 for the node size, waiting with short
// pauses while another station holds it), then the header read. A lock answer other
// than 6 ends the operation with that status, as no wait would change it. On failure
// the lock is released again. 32 when the open-file table gives no usable node size. With
// `take_lock` false the caller holds the header lock already and keeps it.
Status begin_index_session(int16_t handle, IndexSession* s, bool take_lock = true);
void end_index_session(const IndexSession& s);  // releases a header lock it took
// Writes the header back when it changed. The lock stays held.
Status write_index_header(IndexSession* s);
// Sets the damaged flag and writes the header.
Status mark_damaged(IndexSession* s);

// A change that writes more than one node, or a node and the header, is marked before
// its first node write: the header goes out with the damaged flag set, and the change's
// last write, that of the header, puts the flag back as it was. All of it happens under
// one hold of the header lock, so no other station sees the flag set unless the change
// died (a station killed part way), and then every station refuses the index until it
// is rebuilt instead of using a tree that is half changed. Once per session; nothing to
// do when the index is marked damaged already (a rebuild).
Status mark_change_begun(IndexSession* s);
// The header written back with the damaged flag as it was found, when it changed.
Status write_index_header_after_change(IndexSession* s);

// The separators that bound the keys a descent may meet below the pointer it takes:
// the nearest keys on either side of that pointer in the nodes above (none at the
// edges of the tree). Every key of a sound node lies strictly between them.
class DescentBounds {
 public:
  // `low` and `high` hold K bytes each.
  DescentBounds(uint8_t* low, uint8_t* high, int key_length)
      : low_(low), high_(high), key_length_(key_length) {}
  // The bounds of the child at position i (0..n) of a node that lay within them.
  void narrow(const NodeView& node, int i);
  // Whether the keys of a checked node lie within the bounds.
  bool hold(const NodeView& node) const;

 private:
  uint8_t* low_;
  uint8_t* high_;
  int key_length_;
  bool has_low_ = false;
  bool has_high_ = false;
};

bool node_in_range(const IndexSession& s, int32_t node);
// Whether node bytes read for `level` of the tree (1 the root, the height the leaves)
// are what that level holds, as far as the node alone shows: not free, 1 to C entries
// with their keys ascending, every child pointer 0 in a leaf and a node of the file
// above the leaves. 32 when not.
Status check_node(const IndexSession& s, const uint8_t* bytes, int level);
// Reads node `node` for `level` into `bytes` (node size bytes) and checks it. 32 when
// the node number is out of range, the file ends before it, or check_node refuses it.
Status read_node(const IndexSession& s, int32_t node, int level, uint8_t* bytes);
// The same without check_node, for a caller that checks the node before it uses it.
Status read_node_bytes(const IndexSession& s, int32_t node, uint8_t* bytes);
// Writes node `node` from `bytes`, the part after the last entry zeroed first.
Status write_node(const IndexSession& s, int32_t node, uint8_t* bytes);
// Writes node `node` all 0xFF (free), using `scratch` (node size bytes).
Status write_free_node(const IndexSession& s, int32_t node, uint8_t* scratch);
// The first free node from the next-free hint to the capacity, then from 1 to the
// hint; nodes past the end of the file are never free. 31 when the nodes in use are
// not below the capacity or none is free.
Status take_free_node(const IndexSession& s, int32_t* node);

}  // namespace qx

#endif  // QX_DATA_INDEX_IO_H_

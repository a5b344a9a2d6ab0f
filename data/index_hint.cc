/*
 * Keeps, for each file handle, a copy of a root node and the number of a leaf, so that a later
 * operation can skip part of the descent. Both are compared with the session's current header
 * before use. A mismatch, a failed read or a failed check gives false, which leaves the caller to
 * descend from the root. A leaf reached through the remembered root still has to be judged by its
 * own keys, which is the caller's part.
 */
#include "data/index_hint_internal.h"

#include <array>
#include <cstring>
#include <vector>

#include "services/open_file_table.h"

namespace qx {
namespace {

struct RootHint {
  int32_t root = 0;  // 0: nothing remembered
  int16_t height = 0;
  int16_t key_length = 0;
  int16_t node_capacity = 0;
  int32_t node_size = 0;
  std::vector<uint8_t> bytes;  // a hint only: kept outside the system's heap
};

std::array<RootHint, 20>& hints() {
  static std::array<RootHint, 20> h;
  return h;
}

struct LeafHint {
  int32_t leaf = 0;  // 0: nothing remembered
  int16_t key_length = 0;
  int16_t node_capacity = 0;
  int32_t node_size = 0;
  // The leaf's bytes when they last passed the checks: a walk reads the same leaf for
  // each of its keys, and bytes equal to these need no checking again.
  std::vector<uint8_t> checked;
};

std::array<LeafHint, 20>& leaf_hints() {
  static std::array<LeafHint, 20> h;
  return h;
}

}  // namespace

void remember_root_hint(const IndexSession& s, const uint8_t* root) {
  if (!valid_file_handle(s.handle)) return;
  RootHint& h = hints()[static_cast<size_t>(s.handle)];
  h.root = s.header.root;
  h.height = s.header.height;
  h.key_length = s.header.key_length;
  h.node_capacity = s.header.node_capacity;
  h.node_size = s.node_size;
  h.bytes.assign(root, root + s.node_size);
}

void forget_root_hint(int16_t handle) {
  if (!valid_file_handle(handle)) return;
  // A zero number is enough to disable a hint; the root's bytes stay in the vector until the next
  // remembered root overwrites them.
  hints()[static_cast<size_t>(handle)].root = 0;
  leaf_hints()[static_cast<size_t>(handle)].leaf = 0;
  leaf_hints()[static_cast<size_t>(handle)].checked.clear();
}

void remember_leaf_hint(const IndexSession& s, int32_t leaf) {
  if (!valid_file_handle(s.handle)) return;
  LeafHint& h = leaf_hints()[static_cast<size_t>(s.handle)];
  // Remembering the same leaf again keeps its checked bytes, so a run of finds in one leaf does
  // not pay for the check each time.
  if (h.leaf == leaf && h.key_length == s.header.key_length &&
      h.node_capacity == s.header.node_capacity && h.node_size == s.node_size) {
    return;
  }
  h.leaf = leaf;
  h.key_length = s.header.key_length;
  h.node_capacity = s.header.node_capacity;
  h.node_size = s.node_size;
  h.checked.clear();
}

bool read_leaf_hint(const IndexSession& s, uint8_t* bytes, LeafWanted wanted,
                    const void* context) {
  if (!valid_file_handle(s.handle)) return false;
  LeafHint& h = leaf_hints()[static_cast<size_t>(s.handle)];
  const IndexHeader& hd = s.header;
  if (h.leaf == 0 || h.key_length != hd.key_length || h.node_capacity != hd.node_capacity ||
      h.node_size != s.node_size || hd.height < 1 || read_node_bytes(s, h.leaf, bytes) != kOk) {
    return false;
  }
  const NodeView v(bytes, hd.key_length);
  // The count is tested before the callback because the callback may read the first and last keys,
  // which an empty or free node does not have.
  if (v.count() < 1 || v.count() > hd.node_capacity || !wanted(context, v)) return false;
  const auto size = static_cast<size_t>(s.node_size);
  if (h.checked.size() == size && std::memcmp(h.checked.data(), bytes, size) == 0) return true;
  if (check_node(s, bytes, hd.height) != kOk) return false;
  h.checked.assign(bytes, bytes + size);
  return true;
}

bool follow_root_hint(const IndexSession& s, uint8_t* bytes, ChoosePosition choose, void* context,
                      HintedLeaf* out) {
  if (!valid_file_handle(s.handle)) return false;
  const RootHint& h = hints()[static_cast<size_t>(s.handle)];
  const IndexHeader& hd = s.header;
  // Height 1 is refused because the root would then be the leaf itself, and the answer would come
  // from the copy with no node read fresh.
  if (h.root == 0 || h.root != hd.root || h.height != hd.height || hd.height < 2 ||
      h.key_length != hd.key_length || h.node_capacity != hd.node_capacity ||
      h.node_size != s.node_size) {
    return false;
  }
  const int k = hd.key_length;
  NodeView root(const_cast<uint8_t*>(h.bytes.data()), k);
  if (root.count() < 1 || root.count() > hd.node_capacity) return false;
  DescentChoice c = choose(context, 1, root);
  // The copy may be out of date, so a key met in it does not prove that the key is in the index
  // now.
  if (c.stop) return false;
  int32_t number = root.child(c.position);
  for (int level = 2; level <= hd.height; ++level) {
    if (!node_in_range(s, number) || number == hd.root) return false;
    // An old pointer can lead to a node since freed or reused, so a failure here only rejects the
    // hint and is not reported as damage.
    if (read_node(s, number, level, bytes) != kOk) return false;
    NodeView v(bytes, k);
    const bool leaf = level == hd.height;
    c = choose(context, level, v);
    if (c.stop) {
      out->number = number;
      out->stopped = true;
      return true;
    }
    // With height 3, level 2 picks a child and level 3 breaks here, so number still names the leaf
    // whose bytes are in the buffer.
    if (leaf) break;
    number = v.child(c.position);
  }
  out->number = number;
  out->stopped = false;
  return true;
}

}  // namespace qx

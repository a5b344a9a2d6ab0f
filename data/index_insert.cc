// index_insert: the key goes into its leaf; a node that overflows first passes one
// entry to a sibling with room (rotation through the parent) and only otherwise
// splits, promoting its middle entry one level up. A split root gets a new root above.
#include <cstring>

#include "data/index_change_internal.h"
#include "data/index_hint_internal.h"
#include "data/key_index.h"

namespace qx {
namespace {

struct Inserter {
  IndexSession& s;
  IndexWork& w;
  int k;   // key length
  int c;   // node capacity
  int es;  // entry size

  // The position of the entry in a node: after every key below it. A key that is in
  // the index already stops the descent: there is nothing to do. A second copy would
  // break the rule that keys are unique, and it would outlive the record's delete,
  // which takes out one.
  static DescentChoice choose(void* context, int, const NodeView& v) {
    const auto* self = static_cast<const Inserter*>(context);
    const int i = v.lower_bound(self->w.entry);
    if (i < v.count() && std::memcmp(v.key(i + 1), self->w.entry, static_cast<size_t>(self->k)) == 0) {
      return kStopDescent;
    }
    return go_down(i);
  }

  Status write_tree_node(int32_t number, uint8_t* bytes) {
    Status st = write_node(s, number, bytes);
    if (st == kOk && number == s.header.root && s.header.height >= 2) remember_root_hint(s, bytes);
    return st;
  }

  // The leaf that the remembered root leads to takes the entry when the leaf's own keys
  // show that it belongs there and the leaf has room. *done tells whether it did.
  Status insert_by_hint(bool* done, KnownNode* known) {
    *done = false;
    HintedLeaf leaf;
    uint8_t* bytes = w.hint_buffer(s.header.height);
    if (!follow_root_hint(s, bytes, choose, this, &leaf)) return kOk;
    *known = {leaf.number, bytes};
    if (leaf.stopped) {  // the key is present
      *done = true;
      return kOk;
    }
    NodeView v(bytes, k);
    const int n = v.count();
    if (n >= c || std::memcmp(w.entry, v.key(1), static_cast<size_t>(k)) < 0 ||
        std::memcmp(w.entry, v.key(n), static_cast<size_t>(k)) > 0) {
      return kOk;
    }
    v.insert_entry(v.lower_bound(w.entry) + 1, w.entry);
    *done = true;
    return write_node(s, leaf.number, bytes);
  }

  // Passes this node's first entry to its left sibling through separator j.
  Status rotate_left(int level, NodeView& self, NodeView& sibling, NodeView& parent, int j) {
    const int32_t left = w.path->left[level];
    if (j < 1 || parent.child(j - 1) != left) return kIndexDamaged;
    const int m = sibling.count();
    std::memcpy(sibling.key(m + 1), parent.key(j), static_cast<size_t>(k));
    sibling.set_count(m + 1);
    sibling.set_child(m + 1, self.child(0));
    std::memcpy(parent.key(j), self.key(1), static_cast<size_t>(k));
    self.set_child(0, self.child(1));
    self.remove_entry(1);
    return write_rotation(level, self, sibling, parent, left);
  }

  // Passes this node's last entry to its right sibling through separator j + 1.
  Status rotate_right(int level, NodeView& self, NodeView& sibling, NodeView& parent, int j) {
    const int32_t right = w.path->right[level];
    if (j + 1 > parent.count() || parent.child(j + 1) != right) return kIndexDamaged;
    const int n = self.count();
    uint8_t* moved = w.entry;  // the separator with the sibling's old p0
    std::memcpy(moved, parent.key(j + 1), static_cast<size_t>(k));
    put_be32(moved + k, static_cast<uint32_t>(sibling.child(0)));
    sibling.insert_entry(1, moved);
    sibling.set_child(0, self.child(n));
    std::memcpy(parent.key(j + 1), self.key(n), static_cast<size_t>(k));
    self.remove_entry(n);
    return write_rotation(level, self, sibling, parent, right);
  }

  // Parent first, then this node and the sibling.
  Status write_rotation(int level, NodeView& self, NodeView& sibling, NodeView& parent,
                        int32_t sibling_number) {
    if (Status st = mark_change_begun(&s); st != kOk) return st;
    if (Status st = write_tree_node(w.path->node[level - 1], parent.bytes()); st != kOk) return st;
    if (Status st = write_tree_node(w.path->node[level], self.bytes()); st != kOk) return st;
    return write_tree_node(sibling_number, sibling.bytes());
  }

  // A sibling with more than 0 and fewer than C entries takes one entry: left first.
  // *done tells whether a rotation happened.
  Status try_rotation(int level, NodeView& self, bool* done) {
    *done = false;
    const int32_t sides[2] = {w.path->left[level], w.path->right[level]};
    if (sides[0] == 0 && sides[1] == 0) return kOk;
    uint8_t* parent_bytes;
    if (Status st = node_at_level(s, w, level - 1, self.bytes(), &parent_bytes); st != kOk) return st;
    NodeView parent(parent_bytes, k);
    const int j = w.path->pos[level - 1];
    if (j > parent.count() || parent.child(j) != w.path->node[level]) return kIndexDamaged;
    uint8_t* sibling_bytes = w.spare(self.bytes(), parent_bytes);
    for (int side = 0; side < 2; ++side) {
      if (sides[side] == 0) continue;
      if (Status st = read_node(s, sides[side], level, sibling_bytes); st != kOk) return st;
      NodeView sibling(sibling_bytes, k);
      if (sibling.count() >= c) continue;
      *done = true;
      return side == 0 ? rotate_left(level, self, sibling, parent, j)
                       : rotate_right(level, self, sibling, parent, j);
    }
    return kOk;
  }

  // Splits the overflowing node around its middle entry, which becomes the new entry
  // to insert one level up.
  Status split(int level, NodeView& self) {
    int32_t fresh;
    if (Status st = take_free_node(s, &fresh); st != kOk) return st;
    const int h = c / 2;
    NodeView right(w.spare(self.bytes(), w.held[level - 1]), k);
    std::memset(right.bytes(), 0, static_cast<size_t>(s.node_size));
    right.set_child(0, self.child(h + 1));
    std::memcpy(right.entry(1), self.entry(h + 2), static_cast<size_t>((c - h) * es));
    right.set_count(c - h);
    std::memcpy(w.entry, self.key(h + 1), static_cast<size_t>(k));
    put_be32(w.entry + k, static_cast<uint32_t>(fresh));
    self.set_count(h);
    if (Status st = mark_change_begun(&s); st != kOk) return st;
    if (Status st = write_tree_node(w.path->node[level], self.bytes()); st != kOk) return st;
    if (Status st = write_node(s, fresh, right.bytes()); st != kOk) return st;
    // A split moves the hint on by one from where it was, wherever the free node was
    // found (a new root, below, puts it after its own node); other programs writing
    // these files move it the same way. Wrapping keeps a hint from the file defined.
    s.header.next_free = static_cast<int32_t>(static_cast<uint32_t>(s.header.next_free) + 1u);
    s.header.in_use += 1;
    return kOk;
  }

  // A new root above the old one (0 for an empty index) holding the entry alone.
  Status grow_root() {
    const int limit = s.header.max_height < kDeepestIndex ? s.header.max_height : kDeepestIndex;
    if (s.header.height + 1 > limit) return kIndexDamaged;
    int32_t fresh;
    if (Status st = take_free_node(s, &fresh); st != kOk) return st;
    // The node and the header: even the first key of an empty index is two writes.
    if (Status st = mark_change_begun(&s); st != kOk) return st;
    NodeView root(w.spare(nullptr), k);
    std::memset(root.bytes(), 0, static_cast<size_t>(s.node_size));
    root.set_child(0, s.header.root);
    root.insert_entry(1, w.entry);
    s.header.next_free = fresh + 1;
    s.header.in_use += 1;
    s.header.root = fresh;
    s.header.height += 1;
    return write_tree_node(fresh, root.bytes());
  }

  Status run(const uint8_t* key) {
    std::memcpy(w.entry, key, static_cast<size_t>(k));
    put_be32(w.entry + k, 0);
    bool done = false;
    KnownNode known;
    if (Status st = insert_by_hint(&done, &known); st != kOk || done) return st;
    const int height = s.header.height;
    if (height > 0) {
      bool present = false;
      if (Status st = descend_path(s, w, choose, this, known, &present); st != kOk || present) {
        return st;
      }
    }
    for (int level = height; level >= 1; --level) {
      uint8_t* bytes;
      if (Status st = node_at_level(s, w, level, nullptr, &bytes); st != kOk) return st;
      NodeView self(bytes, k);
      self.insert_entry(self.lower_bound(w.entry) + 1, w.entry);
      if (self.count() <= c) return write_tree_node(w.path->node[level], bytes);
      if (level > 1) {
        bool rotated;
        Status st = try_rotation(level, self, &rotated);
        if (st != kOk || rotated) return st;
      }
      if (Status st = split(level, self); st != kOk) return st;
    }
    return grow_root();
  }
};

Status insert_body(IndexSession& s, IndexWork& w, const uint8_t* key) {
  Inserter ins{s, w, s.header.key_length, s.header.node_capacity,
               s.header.key_length + kChildPointerSize};
  return ins.run(key);
}

}  // namespace

Status index_insert_sized(const uint8_t* key, int32_t key_length, int16_t index_handle) {
  // This node, its parent and a sibling or the new node of a split.
  return run_index_change(IndexChange::kInsert, 3, index_handle, key, key_length, insert_body);
}

Status index_insert_for_rebuild(const uint8_t* key, int32_t key_length, int16_t index_handle) {
  return run_index_change(IndexChange::kInsert, 3, index_handle, key, key_length, insert_body,
                          true);
}

Status index_insert(const uint8_t* key, int16_t index_handle) {
  return index_insert_sized(key, -1, index_handle);
}

}  // namespace qx

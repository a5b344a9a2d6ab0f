// index_insert: the key goes into its leaf; a node that overflows first passes one
// entry to a sibling with room (rotation through the parent) and only otherwise
// splits, promoting its middle entry one level up. A split root gets a new root above.
#include <cstring>

#include "data/index_change.h"
#include "data/key_index.h"

namespace qx {
namespace {

constexpr Status kKeyPresent = -2;  // the key is in the index already: nothing to do

struct Inserter {
  IndexSession& s;
  IndexWork& w;
  int k;   // key length
  int c;   // node capacity
  int es;  // entry size

  bool same_key(const uint8_t* a, const uint8_t* b) const {
    return std::memcmp(a, b, static_cast<size_t>(k)) == 0;
  }

  // Records the path from the root to the leaf; the leaf is left in w.node[0].
  Status descend(const uint8_t* e) {
    IndexPath& path = *w.path;
    const int height = s.header.height;
    int32_t number = s.header.root;
    path.left[1] = path.right[1] = 0;
    for (int level = 1; level <= height; ++level) {
      if (!node_in_range(s, number) || node_on_path(path, level, number)) return kIndexDamaged;
      path.node[level] = number;
      if (Status st = read_node(s, number, w.node[0]); st != kOk) return st;
      NodeView v(w.node[0], k);
      const int n = v.count();
      const int i = v.lower_bound(e);
      if (i < n && same_key(v.key(i + 1), e)) return kKeyPresent;
      path.pos[level] = i;
      if (level == height) break;
      path.left[level + 1] = i > 0 ? v.child(i - 1) : 0;
      path.right[level + 1] = i < n ? v.child(i + 1) : 0;
      number = v.child(i);
    }
    return kOk;
  }

  // The parent of `level` into w.node[2], checked to hold `number` at position j.
  Status read_parent(int level, int32_t number, int j) {
    const IndexPath& path = *w.path;
    if (Status st = read_node(s, path.node[level - 1], w.node[2]); st != kOk) return st;
    NodeView parent(w.node[2], k);
    return j <= parent.count() && parent.child(j) == number ? kOk : kIndexDamaged;
  }

  // Passes this node's first entry to its left sibling through separator j.
  Status rotate_left(int level, NodeView& self, NodeView& sibling, int j) {
    if (Status st = read_parent(level, w.path->node[level], j); st != kOk) return st;
    NodeView parent(w.node[2], k);
    if (j < 1 || parent.child(j - 1) != w.path->left[level]) return kIndexDamaged;
    const int m = sibling.count();
    std::memcpy(sibling.key(m + 1), parent.key(j), static_cast<size_t>(k));
    sibling.set_count(m + 1);
    sibling.set_child(m + 1, self.child(0));
    std::memcpy(parent.key(j), self.key(1), static_cast<size_t>(k));
    self.set_child(0, self.child(1));
    self.remove_entry(1);
    return write_rotation(level, self, sibling, w.path->left[level]);
  }

  // Passes this node's last entry to its right sibling through separator j + 1.
  Status rotate_right(int level, NodeView& self, NodeView& sibling, int j) {
    if (Status st = read_parent(level, w.path->node[level], j); st != kOk) return st;
    NodeView parent(w.node[2], k);
    if (j + 1 > parent.count() || parent.child(j + 1) != w.path->right[level]) {
      return kIndexDamaged;
    }
    const int n = self.count();
    uint8_t* moved = w.entry;  // the separator with the sibling's old p0
    std::memcpy(moved, parent.key(j + 1), static_cast<size_t>(k));
    put_be32(moved + k, static_cast<uint32_t>(sibling.child(0)));
    sibling.insert_entry(1, moved);
    sibling.set_child(0, self.child(n));
    std::memcpy(parent.key(j + 1), self.key(n), static_cast<size_t>(k));
    self.remove_entry(n);
    return write_rotation(level, self, sibling, w.path->right[level]);
  }

  Status write_rotation(int level, NodeView& self, NodeView& sibling, int32_t sibling_number) {
    if (Status st = write_node(s, w.path->node[level - 1], w.node[2]); st != kOk) return st;
    if (Status st = write_node(s, w.path->node[level], self.bytes()); st != kOk) return st;
    return write_node(s, sibling_number, sibling.bytes());
  }

  // A sibling with more than 0 and fewer than C entries takes one entry: left first.
  // *done tells whether a rotation happened.
  Status try_rotation(int level, NodeView& self, bool* done) {
    *done = false;
    const int j = w.path->pos[level - 1];
    const int32_t sides[2] = {w.path->left[level], w.path->right[level]};
    for (int side = 0; side < 2; ++side) {
      if (sides[side] == 0) continue;
      if (Status st = read_node(s, sides[side], w.node[1]); st != kOk) return st;
      NodeView sibling(w.node[1], k);
      if (sibling.count() == 0 || sibling.count() >= c) continue;
      *done = true;
      return side == 0 ? rotate_left(level, self, sibling, j) : rotate_right(level, self, sibling, j);
    }
    return kOk;
  }

  // Splits the overflowing node around its middle entry, which becomes the new E.
  Status split(int level, NodeView& self) {
    int32_t fresh;
    if (Status st = take_free_node(s, &fresh); st != kOk) return st;
    const int h = c / 2;
    NodeView right(w.node[1], k);
    std::memset(right.bytes(), 0, static_cast<size_t>(s.node_size));
    right.set_child(0, self.child(h + 1));
    std::memcpy(right.entry(1), self.entry(h + 2), static_cast<size_t>((c - h) * es));
    right.set_count(c - h);
    std::memcpy(w.entry, self.key(h + 1), static_cast<size_t>(k));
    put_be32(w.entry + k, static_cast<uint32_t>(fresh));
    self.set_count(h);
    if (Status st = write_node(s, w.path->node[level], self.bytes()); st != kOk) return st;
    if (Status st = write_node(s, fresh, right.bytes()); st != kOk) return st;
    s.header.next_free = fresh + 1;
    s.header.in_use += 1;
    return kOk;
  }

  // A new root above the old one (0 for an empty index) holding E alone.
  Status grow_root() {
    const int limit = s.header.max_height < kDeepestIndex ? s.header.max_height : kDeepestIndex;
    if (s.header.height + 1 > limit) return kIndexDamaged;
    int32_t fresh;
    if (Status st = take_free_node(s, &fresh); st != kOk) return st;
    NodeView root(w.node[1], k);
    std::memset(root.bytes(), 0, static_cast<size_t>(s.node_size));
    root.set_child(0, s.header.root);
    root.insert_entry(1, w.entry);
    if (Status st = write_node(s, fresh, root.bytes()); st != kOk) return st;
    s.header.next_free = fresh + 1;
    s.header.in_use += 1;
    s.header.root = fresh;
    s.header.height += 1;
    return kOk;
  }

  Status run(const uint8_t* key) {
    std::memcpy(w.entry, key, static_cast<size_t>(k));
    put_be32(w.entry + k, 0);
    const int height = s.header.height;
    if (height > 0) {
      Status st = descend(w.entry);
      if (st == kKeyPresent) return kOk;
      if (st != kOk) return st;
    }
    for (int level = height; level >= 1; --level) {
      if (level < height) {
        if (Status st = read_node(s, w.path->node[level], w.node[0]); st != kOk) return st;
      }
      NodeView self(w.node[0], k);
      self.insert_entry(self.lower_bound(w.entry) + 1, w.entry);
      if (self.count() <= c) return write_node(s, w.path->node[level], self.bytes());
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
  return run_index_change(IndexChange::kInsert, index_handle, key, key_length, insert_body);
}

Status index_insert(const uint8_t* key, int16_t index_handle) {
  return index_insert_sized(key, -1, index_handle);
}

}  // namespace qx

// index_delete: a key held in a node above the leaves is replaced by its successor,
// which is removed from its leaf instead. A node left with fewer than C/2 entries
// merges with a sibling of exactly C/2 entries or borrows one through the parent; a
// merge removes the separator from the parent, one level up, and a root whose last
// key came down is removed.
#include <cstring>

#include "data/index_change_internal.h"
#include "data/index_hint_internal.h"
#include "data/key_index.h"

namespace qx {
namespace {

struct Deleter {
  IndexSession& s;
  IndexWork& w;
  const uint8_t* key;
  int k;   // key length
  int c;   // node capacity
  int es;  // entry size
  int found_level = 0;
  int found_pos = 0;

  void copy_key(uint8_t* to, const uint8_t* from) const {
    std::memcpy(to, from, static_cast<size_t>(k));
  }
  bool is_key(const uint8_t* p) const { return std::memcmp(p, key, static_cast<size_t>(k)) == 0; }

  // As a find of the first greater key: notes where the key itself lies and carries in
  // w.result the first greater key of each node.
  static DescentChoice choose(void* context, int level, const NodeView& v) {
    auto* self = static_cast<Deleter*>(context);
    const int i = v.upper_bound(self->key);
    if (i > 0 && self->is_key(v.key(i))) {
      self->found_level = level;
      self->found_pos = i;
    }
    if (i < v.count()) self->copy_key(self->w.result, v.key(i + 1));
    return go_down(i);
  }

  // The same for a hinted descent, which stops (and gives up) when the key lies above
  // the leaves.
  static DescentChoice choose_hinted(void* context, int, const NodeView& v) {
    auto* self = static_cast<Deleter*>(context);
    const int i = v.upper_bound(self->key);
    if (i > 0 && self->is_key(v.key(i)) && v.child(0) != 0) return kStopDescent;
    return go_down(i);
  }

  Status write_tree_node(int32_t number, uint8_t* bytes) {
    Status st = write_node(s, number, bytes);
    if (st == kOk && number == s.header.root && s.header.height >= 2) remember_root_hint(s, bytes);
    return st;
  }

  // Removes the key from the leaf that the remembered root leads to, when the leaf
  // holds it and keeps at least C/2 entries; a key that would lie inside the leaf but
  // is not in it is in no other node either. *done tells whether it finished.
  Status delete_by_hint(bool* done, KnownNode* known) {
    *done = false;
    HintedLeaf leaf;
    uint8_t* bytes = w.hint_buffer(s.header.height);
    if (!follow_root_hint(s, bytes, choose_hinted, this, &leaf) || leaf.stopped) return kOk;
    *known = {leaf.number, bytes};
    NodeView v(bytes, k);
    const int n = v.count();
    const int i = v.upper_bound(key);
    if (i > 0 && is_key(v.key(i))) {
      if (n - 1 < c / 2) return kOk;
      v.remove_entry(i);
      *done = true;
      return write_node(s, leaf.number, bytes);
    }
    if (i > 0 && i < n) {
      *done = true;
      return kKeyNotFound;
    }
    return kOk;
  }

  // Writes the successor (the leaf's first key) over the key found above the leaves.
  Status replace_with_successor() {
    NodeView leaf(w.held[s.header.height], k);
    if (leaf.count() == 0 || std::memcmp(leaf.key(1), w.result, static_cast<size_t>(k)) != 0) {
      return kIndexDamaged;
    }
    uint8_t* bytes;
    if (Status st = node_at_level(s, w, found_level, leaf.bytes(), &bytes); st != kOk) return st;
    NodeView holder(bytes, k);
    if (found_pos > holder.count()) return kIndexDamaged;
    // The successor's leaf is written after this node.
    if (Status st = mark_change_begun(&s); st != kOk) return st;
    copy_key(holder.key(found_pos), w.result);
    return write_tree_node(w.path->node[found_level], bytes);
  }

  Status free_node(int32_t number, uint8_t* scratch) {
    if (Status st = write_free_node(s, number, scratch); st != kOk) return st;
    s.header.next_free = number;
    s.header.in_use -= 1;
    return kOk;
  }

  // Position of child `number` in the parent, or -1.
  static int position_in(const NodeView& parent, int32_t number) {
    for (int j = 0; j <= parent.count(); ++j) {
      if (parent.child(j) == number) return j;
    }
    return -1;
  }

  // Parent first, then this node and the sibling.
  Status write_three(int level, NodeView& parent, NodeView& self, NodeView& sibling,
                     int32_t sibling_number) {
    if (Status st = mark_change_begun(&s); st != kOk) return st;
    if (Status st = write_tree_node(w.path->node[level - 1], parent.bytes()); st != kOk) return st;
    if (Status st = write_tree_node(w.path->node[level], self.bytes()); st != kOk) return st;
    return write_tree_node(sibling_number, sibling.bytes());
  }

  Status borrow_from_right(NodeView& self, NodeView& sibling, NodeView& parent, int j,
                           int level, int32_t sibling_number) {
    if (j + 1 > parent.count() || parent.child(j + 1) != sibling_number) return kIndexDamaged;
    const int n = self.count();
    copy_key(self.key(n + 1), parent.key(j + 1));
    self.set_count(n + 1);
    self.set_child(n + 1, sibling.child(0));
    copy_key(parent.key(j + 1), sibling.key(1));
    sibling.set_child(0, sibling.child(1));
    sibling.remove_entry(1);
    return write_three(level, parent, self, sibling, sibling_number);
  }

  Status borrow_from_left(NodeView& self, NodeView& sibling, NodeView& parent, int j, int level,
                          int32_t sibling_number) {
    if (j < 1 || parent.child(j - 1) != sibling_number) return kIndexDamaged;
    const int m = sibling.count();
    uint8_t* moved = w.entry;  // the separator with this node's old p0
    copy_key(moved, parent.key(j));
    put_be32(moved + k, static_cast<uint32_t>(self.child(0)));
    self.insert_entry(1, moved);
    self.set_child(0, sibling.child(m));
    copy_key(parent.key(j), sibling.key(m));
    sibling.remove_entry(m);
    return write_three(level, parent, self, sibling, sibling_number);
  }

  // Merges `right` into `left` around the parent's separator jr (right = p_jr): this
  // node first, then the sibling freed. *parent_done tells that the parent was the root
  // with one key and has been removed.
  Status merge(NodeView& left, int32_t left_number, NodeView& right, int32_t right_number,
               NodeView& parent, int jr, int level, bool* parent_done) {
    *parent_done = false;
    if (jr < 1 || jr > parent.count() || parent.child(jr) != right_number ||
        parent.child(jr - 1) != left_number) {
      return kIndexDamaged;
    }
    if (Status st = mark_change_begun(&s); st != kOk) return st;
    const int n = left.count();
    const int m = right.count();
    copy_key(left.key(n + 1), parent.key(jr));
    left.set_count(n + 1);
    left.set_child(n + 1, right.child(0));
    std::memcpy(left.entry(n + 2), right.entry(1), static_cast<size_t>(m * es));
    left.set_count(n + 1 + m);
    if (Status st = write_node(s, left_number, left.bytes()); st != kOk) return st;
    if (Status st = free_node(right_number, right.bytes()); st != kOk) return st;
    // Only the root may be left without keys and be removed: with C = 2 a parent below
    // the root holds one key at half fill, and it rebalances one level up instead.
    if (level - 1 == 1 && parent.count() == 1) {
      s.header.root = left_number;
      s.header.height -= 1;
      *parent_done = true;
      if (s.header.height >= 2) remember_root_hint(s, left.bytes());
      return free_node(w.path->node[1], parent.bytes());
    }
    return kOk;
  }

  // Reads sibling `number` of a node of `level` into `bytes`; a sibling below C/2
  // entries is inconsistent.
  Status read_sibling(int32_t number, int level, uint8_t* bytes) {
    if (Status st = read_node(s, number, level, bytes); st != kOk) return st;
    return NodeView(bytes, k).count() < c / 2 ? kIndexDamaged : kOk;
  }

  // Merges with a sibling of exactly C/2 entries (right first) or borrows one entry
  // (from the right when there is one). After a merge that leaves the separator to be
  // removed from the parent, *removed_pos is the separator's position in it.
  Status rebalance(int level, NodeView& self, int* removed_pos, bool* parent_done) {
    const int32_t number = w.path->node[level];
    const int32_t right = w.path->right[level];
    const int32_t left = w.path->left[level];
    const int half = c / 2;
    uint8_t* parent_bytes;
    if (Status st = node_at_level(s, w, level - 1, self.bytes(), &parent_bytes); st != kOk) return st;
    NodeView parent(parent_bytes, k);
    const int j = position_in(parent, number);
    if (j < 0) return kIndexDamaged;
    NodeView rv(w.spare(self.bytes(), parent_bytes), k);
    NodeView lv(w.spare(self.bytes(), parent_bytes, rv.bytes()), k);
    if (right != 0) {
      if (Status st = read_sibling(right, level, rv.bytes()); st != kOk) return st;
      if (rv.count() == half) {
        *removed_pos = j + 1;
        return merge(self, number, rv, right, parent, j + 1, level, parent_done);
      }
    }
    if (left != 0) {
      if (Status st = read_sibling(left, level, lv.bytes()); st != kOk) return st;
      if (lv.count() == half) {
        *removed_pos = j;
        return merge(lv, left, self, number, parent, j, level, parent_done);
      }
    }
    if (right != 0) return borrow_from_right(self, rv, parent, j, level, right);
    if (left != 0) return borrow_from_left(self, lv, parent, j, level, left);
    return kIndexDamaged;  // a node below the root without siblings
  }

  // Removes entry `pos` from the node of `level`, then rebalances up the path.
  Status remove_at(int level, int pos) {
    for (;;) {
      uint8_t* bytes;
      if (Status st = node_at_level(s, w, level, nullptr, &bytes); st != kOk) return st;
      NodeView self(bytes, k);
      if (pos < 1 || pos > self.count()) return kIndexDamaged;
      self.remove_entry(pos);
      const int n = self.count();
      const int32_t number = w.path->node[level];
      if (n >= c / 2 || (level == 1 && n > 0)) return write_tree_node(number, bytes);
      if (level == 1) {
        if (s.header.height != 1) return kIndexDamaged;  // an emptied root above leaves
        // The node freed and the header.
        if (Status st = mark_change_begun(&s); st != kOk) return st;
        s.header.root = 0;
        s.header.height = 0;
        if (Status st = free_node(number, bytes); st != kOk) return st;
        s.header.next_free = 1;
        return kOk;
      }
      bool parent_done = false;
      int removed_pos = -1;
      Status st = rebalance(level, self, &removed_pos, &parent_done);
      if (st != kOk || parent_done || removed_pos < 0) return st;
      level -= 1;
      pos = removed_pos;
    }
  }

  Status run() {
    if (s.header.height == 0) return kKeyNotFound;
    bool done = false;
    KnownNode known;
    if (Status st = delete_by_hint(&done, &known); done) return st;
    std::memset(w.result, 0, static_cast<size_t>(k));
    if (Status st = descend_path(s, w, choose, this, known); st != kOk) return st;
    if (found_level == 0) return kKeyNotFound;
    int pos = found_pos;
    if (found_level < s.header.height) {
      if (Status st = replace_with_successor(); st != kOk) return st;
      pos = 1;
    }
    return remove_at(s.header.height, pos);
  }
};

Status delete_body(IndexSession& s, IndexWork& w, const uint8_t* key) {
  Deleter del{s, w, key, s.header.key_length, s.header.node_capacity,
              s.header.key_length + kChildPointerSize};
  return del.run();
}

}  // namespace

Status index_delete_sized(const uint8_t* key, int32_t key_length, int16_t index_handle) {
  // This node, its parent and both siblings.
  return run_index_change(IndexChange::kDelete, 4, index_handle, key, key_length, delete_body);
}

Status index_delete(const uint8_t* key, int16_t index_handle) {
  return index_delete_sized(key, -1, index_handle);
}

}  // namespace qx

// index_delete: a key held in a node above the leaves is replaced by its successor,
// which is removed from its leaf instead. A node left with fewer than C/2 entries
// merges with a sibling of exactly C/2 entries or borrows one through the parent; a
// merge removes the separator from the parent, one level up, and a root whose last
// key came down is removed.
#include <cstring>

#include "data/index_change.h"
#include "data/key_index.h"

namespace qx {
namespace {

struct Deleter {
  IndexSession& s;
  IndexWork& w;
  int k;   // key length
  int c;   // node capacity
  int es;  // entry size
  int found_level = 0;
  int found_pos = 0;

  void copy_key(uint8_t* to, const uint8_t* from) const {
    std::memcpy(to, from, static_cast<size_t>(k));
  }

  // Descends as a find of the first greater key, noting where the key itself lies and
  // carrying in w.result the first greater key of each node. The leaf stays in node[0].
  Status descend(const uint8_t* key) {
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
      const int i = v.upper_bound(key);
      if (i > 0 && std::memcmp(v.key(i), key, static_cast<size_t>(k)) == 0) {
        found_level = level;
        found_pos = i;
      }
      if (i < n) copy_key(w.result, v.key(i + 1));
      path.pos[level] = i;
      if (level == height) break;
      path.left[level + 1] = i > 0 ? v.child(i - 1) : 0;
      path.right[level + 1] = i < n ? v.child(i + 1) : 0;
      number = v.child(i);
    }
    return found_level == 0 ? kKeyNotFound : kOk;
  }

  // Writes the successor (the leaf's first key) over the key found above the leaves.
  Status replace_with_successor() {
    NodeView leaf(w.node[0], k);
    if (leaf.count() == 0 || std::memcmp(leaf.key(1), w.result, static_cast<size_t>(k)) != 0) {
      return kIndexDamaged;
    }
    const int32_t number = w.path->node[found_level];
    if (Status st = read_node(s, number, w.node[1]); st != kOk) return st;
    NodeView holder(w.node[1], k);
    if (found_pos > holder.count()) return kIndexDamaged;
    copy_key(holder.key(found_pos), w.result);
    return write_node(s, number, holder.bytes());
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

  Status write_three(int level, NodeView& parent, NodeView& self, NodeView& sibling,
                     int32_t sibling_number) {
    if (Status st = write_node(s, w.path->node[level - 1], parent.bytes()); st != kOk) return st;
    if (Status st = write_node(s, w.path->node[level], self.bytes()); st != kOk) return st;
    return write_node(s, sibling_number, sibling.bytes());
  }

  // Merges `right` into `left` around the parent's separator jr (right = p_jr).
  // *parent_done tells that the parent needed no further change (it was the root and
  // has been removed).
  Status merge(NodeView& left, int32_t left_number, NodeView& right, int32_t right_number,
               NodeView& parent, int jr, int level, bool* parent_done) {
    *parent_done = false;
    if (jr < 1 || jr > parent.count() || parent.child(jr) != right_number ||
        parent.child(jr - 1) != left_number) {
      return kIndexDamaged;
    }
    const int n = left.count();
    const int m = right.count();
    copy_key(left.key(n + 1), parent.key(jr));
    left.set_count(n + 1);
    left.set_child(n + 1, right.child(0));
    std::memcpy(left.entry(n + 2), right.entry(1), static_cast<size_t>(m * es));
    left.set_count(n + 1 + m);
    if (Status st = write_node(s, left_number, left.bytes()); st != kOk) return st;
    if (Status st = free_node(right_number, right.bytes()); st != kOk) return st;
    if (level - 1 == 1 && parent.count() == 1) {
      s.header.root = left_number;
      s.header.height -= 1;
      *parent_done = true;
      return free_node(w.path->node[1], parent.bytes());
    }
    return kOk;
  }

  // Removes entry `pos` from the node of `level` held in `self`, then rebalances.
  Status remove_at(int level, int pos, uint8_t* self_bytes) {
    uint8_t* spare[2] = {nullptr, nullptr};
    for (;;) {
      int filled = 0;
      for (uint8_t* b : w.node) {
        if (b != self_bytes) spare[filled++] = b;
      }
      NodeView self(self_bytes, k);
      self.remove_entry(pos);
      const int n = self.count();
      const int32_t number = w.path->node[level];
      if (n >= c / 2 || (level == 1 && n > 0)) return write_node(s, number, self_bytes);
      if (level == 1) {
        if (s.header.height != 1) return kIndexDamaged;  // an emptied root above leaves
        s.header.root = 0;
        s.header.height = 0;
        if (Status st = free_node(number, self_bytes); st != kOk) return st;
        s.header.next_free = 1;
        return kOk;
      }
      bool parent_done = false;
      int32_t removed_pos = 0;
      uint8_t* parent_bytes = nullptr;
      Status st = rebalance(level, self, spare, &parent_bytes, &removed_pos, &parent_done);
      if (st != kOk || parent_done || parent_bytes == nullptr) return st;
      level -= 1;
      pos = removed_pos;
      self_bytes = parent_bytes;
    }
  }

  // Reads sibling `number` into `bytes`; a sibling below C/2 entries is inconsistent.
  Status read_sibling(int32_t number, uint8_t* bytes) {
    if (Status st = read_node(s, number, bytes); st != kOk) return st;
    return NodeView(bytes, k).count() < c / 2 ? kIndexDamaged : kOk;
  }

  // Merges with a sibling of exactly C/2 entries (right first) or borrows one entry
  // (from the right when there is one). After a merge that leaves the separator to be
  // removed from the parent, *parent_bytes holds the parent and *removed_pos the
  // separator's position.
  Status rebalance(int level, NodeView& self, uint8_t* spare[2], uint8_t** parent_bytes,
                   int32_t* removed_pos, bool* parent_done) {
    const int32_t number = w.path->node[level];
    const int32_t right = w.path->right[level];
    const int32_t left = w.path->left[level];
    const int half = c / 2;
    uint8_t* right_bytes = spare[0];
    uint8_t* left_bytes = spare[1];
    bool right_read = false;
    if (right != 0) {
      if (Status st = read_sibling(right, right_bytes); st != kOk) return st;
      right_read = true;
    }
    enum { kMergeRight, kMergeLeft, kBorrowRight, kBorrowLeft } plan;
    if (right_read && NodeView(right_bytes, k).count() == half) {
      plan = kMergeRight;
    } else if (left != 0) {
      if (Status st = read_sibling(left, left_bytes); st != kOk) return st;
      if (NodeView(left_bytes, k).count() == half) plan = kMergeLeft;
      else plan = right_read ? kBorrowRight : kBorrowLeft;
    } else if (right_read) {
      plan = kBorrowRight;
    } else {
      return kIndexDamaged;  // a node below the root without siblings
    }
    // The parent goes into the buffer that the plan does not need.
    uint8_t* pb = plan == kMergeRight || plan == kBorrowRight ? left_bytes : right_bytes;
    if (Status st = read_node(s, w.path->node[level - 1], pb); st != kOk) return st;
    NodeView parent(pb, k);
    const int j = position_in(parent, number);
    if (j < 0) return kIndexDamaged;
    NodeView rv(right_bytes, k);
    NodeView lv(left_bytes, k);
    switch (plan) {
      case kBorrowRight:
        return borrow_from_right(self, rv, parent, j, level, right);
      case kBorrowLeft:
        return borrow_from_left(self, lv, parent, j, level, left);
      case kMergeRight: {
        Status st = merge(self, number, rv, right, parent, j + 1, level, parent_done);
        *removed_pos = j + 1;
        *parent_bytes = pb;
        return st;
      }
      case kMergeLeft: {
        Status st = merge(lv, left, self, number, parent, j, level, parent_done);
        *removed_pos = j;
        *parent_bytes = pb;
        return st;
      }
    }
    return kIndexDamaged;
  }

  Status run(const uint8_t* key) {
    if (s.header.height == 0) return kKeyNotFound;
    if (Status st = descend(key); st != kOk) return st;
    int pos = found_pos;
    if (found_level < s.header.height) {
      if (Status st = replace_with_successor(); st != kOk) return st;
      pos = 1;
    }
    return remove_at(s.header.height, pos, w.node[0]);
  }
};

Status delete_body(IndexSession& s, IndexWork& w, const uint8_t* key) {
  Deleter del{s, w, s.header.key_length, s.header.node_capacity,
              s.header.key_length + kChildPointerSize};
  return del.run(key);
}

}  // namespace

Status index_delete_sized(const uint8_t* key, int32_t key_length, int16_t index_handle) {
  return run_index_change(IndexChange::kDelete, index_handle, key, key_length, delete_body);
}

Status index_delete(const uint8_t* key, int16_t index_handle) {
  return index_delete_sized(key, -1, index_handle);
}

}  // namespace qx

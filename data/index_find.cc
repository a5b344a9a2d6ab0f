// index_find: one descent from the root under the header lock, keeping in the result
// the best key met so far for the mode.
#include <cstring>

#include "data/index_change_internal.h"
#include "data/index_hint_internal.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/messages.h"

namespace qx {
namespace {

struct Finder {
  const uint8_t* key;
  int16_t mode;
  int k;
  uint8_t* result;
  uint8_t* low;   // K bytes each: the bounds of the descent
  uint8_t* high;

  void take(const uint8_t* found) { std::memcpy(result, found, static_cast<size_t>(k)); }
  int compare(const uint8_t* a) const { return std::memcmp(a, key, static_cast<size_t>(k)); }

  // Mode 0 stops the descent where it meets the search key itself.
  static DescentChoice choose(void* context, int, const NodeView& v) {
    auto* f = static_cast<Finder*>(context);
    const int n = v.count();
    if (f->mode == kFindEqual) {
      const int i = v.lower_bound(f->key);
      if (i < n && f->compare(v.key(i + 1)) == 0) {
        f->take(v.key(i + 1));
        return kStopDescent;
      }
      if (i < n) f->take(v.key(i + 1));
      return go_down(i);
    }
    if (f->mode == kFindSmaller) {
      const int i = v.lower_bound(f->key);
      if (i > 0) f->take(v.key(i));
      return go_down(i);
    }
    const int i = v.upper_bound(f->key);
    if (i < n) f->take(v.key(i + 1));
    return go_down(i);
  }

  // Whether the answer for the mode lies in this leaf: every key of the index between
  // its first and last key is in it.
  bool leaf_holds_answer(const NodeView& leaf) const {
    const int n = leaf.count();
    const int first = compare(leaf.key(1));  // first key against the search key
    const int last = compare(leaf.key(n));
    if (mode == kFindEqual) return first <= 0 && last >= 0;
    if (mode == kFindSmaller) return first < 0 && last >= 0;
    return first <= 0 && last > 0;
  }

  static bool wants_leaf(const void* context, const NodeView& leaf) {
    return static_cast<const Finder*>(context)->leaf_holds_answer(leaf);
  }

  // The remembered leaf, when it holds the answer: the choice made in it alone.
  bool find_in_leaf_hint(const IndexSession& s, uint8_t* node) {
    if (!read_leaf_hint(s, node, wants_leaf, this)) return false;
    choose(this, s.header.height, NodeView(node, k));
    return true;
  }

  // The descent from the root, level by level, for at most height levels, each node
  // checked for its level and its parent's separators; the leaf it ends in is
  // remembered.
  Status descend(const IndexSession& s, uint8_t* node) {
    int32_t number = s.header.root;
    int32_t path[kDeepestIndex + 1];
    DescentBounds bounds(low, high, k);
    for (int level = 1; level <= s.header.height && number != 0; ++level) {
      for (int l = 1; l < level; ++l) {
        if (path[l] == number) return kIndexDamaged;  // a cycle between nodes
      }
      path[level] = number;
      if (Status st = read_node(s, number, level, node); st != kOk) return st;
      NodeView v(node, k);
      if (!bounds.hold(v)) return kIndexDamaged;
      if (level == 1 && s.header.height >= 2) remember_root_hint(s, node);
      const DescentChoice c = choose(this, level, v);
      if (c.stop) return kOk;
      if (level == s.header.height) remember_leaf_hint(s, number);
      bounds.narrow(v, c.position);
      number = v.child(c.position);
    }
    return kOk;
  }

  // The remembered root's way to a leaf, when that leaf holds the answer.
  bool find_by_hint(const IndexSession& s, uint8_t* node) {
    HintedLeaf leaf;
    if (!follow_root_hint(s, node, choose, this, &leaf)) return false;
    if (leaf.stopped) return true;  // the key itself, in a node read now
    if (!leaf_holds_answer(NodeView(node, k))) return false;
    remember_leaf_hint(s, leaf.number);
    return true;
  }
};

// The result of a descent that ended well: the record number in R's last 4 bytes.
Status record_of(const uint8_t* result, const uint8_t* key, int k, int l, int16_t mode,
                 int32_t* record) {
  const int32_t found = get_be32s(result + k - kRecordNumberSize);
  if ((mode == kFindEqual && std::memcmp(result, key, static_cast<size_t>(l)) != 0) || found == 0) {
    return kKeyNotFound;
  }
  if (found < 0) return kIndexDamaged;  // no record has a negative number
  *record = found;
  return kOk;
}

// A node that no sound index has: the index is marked damaged (while the lock is held)
// and the message names it (once the lock is released).
Status refuse_damaged_index(IndexSession* s) {
  // The message says what is wrong whether or not the flag went in.
  ignore_status(mark_damaged(s));
  end_index_session(*s);
  forget_root_hint(s->handle);
  show_message(kFindLocation, kIndexDamaged, file_display_name(s->handle));
  return kIndexDamaged;
}

}  // namespace

Status index_find(uint8_t* key, int16_t significant_length, int16_t mode, int16_t index_handle,
                  int32_t* record) {
  *record = 0;
  IndexSession s;
  if (Status st = begin_index_session(index_handle, &s); st != kOk) return st;
  const IndexHeader& h = s.header;
  // A header that no index has is refused as it stands, as a marked one is: the
  // insert or delete that meets it marks it.
  Status early = kOk;
  if (index_header_impossible(h, s.node_size)) early = kIndexDamaged;
  else if (h.height == 0) early = kKeyNotFound;
  else if (h.damaged == kDamagedMark) early = kIndexDamaged;
  if (early != kOk) {
    end_index_session(s);
    return early;
  }
  const int k = h.key_length;
  const int l = significant_length < 0 ? 0 : significant_length > k ? k : significant_length;
  std::memset(key + l, 0, static_cast<size_t>(k - l));

  const uint32_t size = static_cast<uint32_t>(s.node_size) + 3 * static_cast<uint32_t>(k);
  void* block = size <= 0xFFFF ? heap_allocate(static_cast<uint16_t>(size)) : nullptr;
  if (!block) {
    end_index_session(s);
    out_of_memory_exit(kFindLocation, static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size));
  }
  uint8_t* node = static_cast<uint8_t*>(block);
  uint8_t* result = node + s.node_size;
  Finder f{key, mode, k, result, result + k, result + 2 * k};
  std::memset(f.result, 0, static_cast<size_t>(k));
  Status failure = kOk;
  if (!f.find_in_leaf_hint(s, node)) {
    std::memset(f.result, 0, static_cast<size_t>(k));
    if (!f.find_by_hint(s, node)) {
      std::memset(f.result, 0, static_cast<size_t>(k));
      failure = f.descend(s, node);
    }
  }
  Status found = failure == kOk ? record_of(f.result, key, k, l, mode, record) : failure;
  if (found == kIndexDamaged) {
    heap_release(block);
    return refuse_damaged_index(&s);
  }
  end_index_session(s);
  if (failure == kOk) std::memcpy(key, f.result, static_cast<size_t>(k));
  heap_release(block);
  return found;
}

}  // namespace qx

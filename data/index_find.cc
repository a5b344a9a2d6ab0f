// index_find: one descent from the root under the header lock, keeping in the result
// the best key met so far for the mode.
#include <cstring>

#include "data/index_change_internal.h"
#include "data/index_hint_internal.h"
#include "data/key_index.h"
#include "services/fatal_exit.h"
#include "services/heap.h"

namespace qx {
namespace {

constexpr int32_t kNoKey = -kKeyNotFound;
constexpr int32_t kDamagedResult = -kIndexDamaged;
constexpr int kEqualKeyFound = -200;  // mode 0 met the search key itself: the search ends

struct Finder {
  const uint8_t* key;
  int16_t mode;
  int k;
  uint8_t* result;

  void take(const uint8_t* found) { std::memcpy(result, found, static_cast<size_t>(k)); }
  int compare(const uint8_t* a) const { return std::memcmp(a, key, static_cast<size_t>(k)); }

  static int choose(void* context, int, const NodeView& v) {
    auto* f = static_cast<Finder*>(context);
    const int n = v.count();
    if (f->mode == kFindEqual) {
      const int i = v.lower_bound(f->key);
      if (i < n && f->compare(v.key(i + 1)) == 0) {
        f->take(v.key(i + 1));
        return kEqualKeyFound;
      }
      if (i < n) f->take(v.key(i + 1));
      return i;
    }
    if (f->mode == kFindSmaller) {
      const int i = v.lower_bound(f->key);
      if (i > 0) f->take(v.key(i));
      return i;
    }
    const int i = v.upper_bound(f->key);
    if (i < n) f->take(v.key(i + 1));
    return i;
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

  // The remembered leaf, when it holds the answer: the choice made in it alone.
  bool find_in_leaf_hint(const IndexSession& s, uint8_t* node) {
    if (!read_leaf_hint(s, node)) return false;
    NodeView leaf(node, k);
    if (!leaf_holds_answer(leaf)) return false;
    choose(this, s.header.height, leaf);
    return true;
  }

  // The descent from the root, level by level, for at most height levels; the leaf it
  // ends in is remembered.
  Status descend(const IndexSession& s, uint8_t* node) {
    int32_t number = s.header.root;
    int32_t path[kDeepestIndex + 1];
    for (int level = 1; level <= s.header.height && number != 0; ++level) {
      for (int l = 1; l < level; ++l) {
        if (path[l] == number) return kIndexDamaged;  // a cycle between nodes
      }
      path[level] = number;
      if (Status st = read_node(s, number, node); st != kOk) return st;
      NodeView v(node, k);
      if (level == 1 && s.header.height >= 2) remember_root_hint(s, node);
      const int i = choose(this, level, v);
      if (i == kEqualKeyFound) return kOk;
      if (level == s.header.height) remember_leaf_hint(s, number);
      number = v.child(i);
    }
    return kOk;
  }

  // The remembered root's way to a leaf, when that leaf holds the answer.
  bool find_by_hint(const IndexSession& s, uint8_t* node) {
    HintedLeaf leaf;
    if (!follow_root_hint(s, node, choose, this, &leaf)) return false;
    if (leaf.stop == kEqualKeyFound) return true;  // the key itself, in a node read now
    if (leaf.stop != 0 || !leaf_holds_answer(NodeView(node, k))) return false;
    remember_leaf_hint(s, leaf.number);
    return true;
  }
};

// The result of a descent that ended well: the record number in R's last 4 bytes.
int32_t record_of(const uint8_t* result, const uint8_t* key, int k, int l, int16_t mode) {
  const int32_t found = get_be32s(result + k - kRecordNumberSize);
  if ((mode == kFindEqual && std::memcmp(result, key, static_cast<size_t>(l)) != 0) || found == 0) {
    return kNoKey;
  }
  return found < 0 ? kDamagedResult : found;  // no record has a negative number
}

}  // namespace

int32_t index_find(uint8_t* key, int16_t significant_length, int16_t mode, int16_t index_handle) {
  IndexSession s;
  if (Status st = begin_index_session(index_handle, &s); st != kOk) return -st;
  const IndexHeader& h = s.header;
  int32_t early = 0;
  if (index_header_impossible(h, s.node_size)) early = kDamagedResult;
  else if (h.height == 0) early = kNoKey;
  else if (h.damaged == kDamagedMark || h.root < 1) early = kDamagedResult;
  if (early != 0) {
    end_index_session(s);
    return early;
  }
  const int k = h.key_length;
  const int l = significant_length < 0 ? 0 : significant_length > k ? k : significant_length;
  std::memset(key + l, 0, static_cast<size_t>(k - l));

  const uint32_t size = static_cast<uint32_t>(s.node_size) + static_cast<uint32_t>(k);
  void* block = size <= 0xFFFF ? heap_allocate(static_cast<uint16_t>(size)) : nullptr;
  if (!block) {
    end_index_session(s);
    out_of_memory_exit(kFindLocation, static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size));
  }
  uint8_t* node = static_cast<uint8_t*>(block);
  Finder f{key, mode, k, node + s.node_size};
  std::memset(f.result, 0, static_cast<size_t>(k));
  Status failure = kOk;
  if (!f.find_in_leaf_hint(s, node)) {
    std::memset(f.result, 0, static_cast<size_t>(k));
    if (!f.find_by_hint(s, node)) {
      std::memset(f.result, 0, static_cast<size_t>(k));
      failure = f.descend(s, node);
    }
  }
  end_index_session(s);

  int32_t found;
  if (failure != kOk) {
    found = -failure;
  } else {
    found = record_of(f.result, key, k, l, mode);
    std::memcpy(key, f.result, static_cast<size_t>(k));
  }
  heap_release(block);
  return found;
}

}  // namespace qx

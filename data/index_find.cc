// index_find: one descent from the root under the header lock, keeping in the result
// the best key met so far for the mode.
#include <cstring>

#include "data/index_change.h"
#include "data/key_index.h"
#include "runtime/fatal_exit.h"
#include "runtime/heap.h"

namespace qx {
namespace {

constexpr int32_t kNoKey = -kKeyNotFound;
constexpr int32_t kDamagedResult = -kIndexDamaged;

// Walks from the root to a leaf; false when the path leaves the index (a damaged node).
// *status receives a failed read's status.
bool descend(const IndexSession& s, uint8_t* node, const uint8_t* key, int16_t mode,
             uint8_t* result, Status* status) {
  const int k = s.header.key_length;
  int32_t number = s.header.root;
  int32_t path[kDeepestIndex + 1];
  for (int level = 1; level <= s.header.height && number != 0; ++level) {
    for (int l = 1; l < level; ++l) {
      if (path[l] == number) {  // a cycle between nodes
        *status = kIndexDamaged;
        return false;
      }
    }
    path[level] = number;
    Status st = read_node(s, number, node);
    if (st != kOk) {
      *status = st;
      return false;
    }
    NodeView v(node, k);
    const int n = v.count();
    int i;
    if (mode == kFindEqual) {
      i = v.lower_bound(key);
      if (i < n && std::memcmp(v.key(i + 1), key, static_cast<size_t>(k)) == 0) {
        std::memcpy(result, v.key(i + 1), static_cast<size_t>(k));
        return true;
      }
      if (i < n) std::memcpy(result, v.key(i + 1), static_cast<size_t>(k));
    } else if (mode == kFindSmaller) {
      i = v.lower_bound(key);
      if (i > 0) std::memcpy(result, v.key(i), static_cast<size_t>(k));
    } else {
      i = v.upper_bound(key);
      if (i < n) std::memcpy(result, v.key(i + 1), static_cast<size_t>(k));
    }
    number = v.child(i);
  }
  return true;
}

}  // namespace

int32_t index_find(uint8_t* key, int16_t significant_length, int16_t mode, int16_t index_handle) {
  IndexSession s;
  if (Status st = begin_index_session(index_handle, &s); st != kOk) return -st;
  const IndexHeader& h = s.header;
  if (index_header_impossible(h, s.node_size)) {
    unlock_index_header(s);
    return kDamagedResult;
  }
  if (h.height == 0) {
    unlock_index_header(s);
    return kNoKey;
  }
  if (h.damaged == kDamagedMark || h.root < 1) {
    unlock_index_header(s);
    return kDamagedResult;
  }
  const int k = h.key_length;
  const int l = significant_length < 0 ? 0 : significant_length > k ? k : significant_length;
  std::memset(key + l, 0, static_cast<size_t>(k - l));

  const uint32_t size = static_cast<uint32_t>(s.node_size) + static_cast<uint32_t>(k);
  void* block = size <= 0xFFFF ? heap_allocate(static_cast<uint16_t>(size)) : nullptr;
  if (!block) {
    unlock_index_header(s);
    out_of_memory_exit(kFindLocation, static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size));
  }
  uint8_t* node = static_cast<uint8_t*>(block);
  uint8_t* result = node + s.node_size;
  std::memset(result, 0, static_cast<size_t>(k));
  Status failure = kOk;
  const bool inside = descend(s, node, key, mode, result, &failure);
  unlock_index_header(s);

  int32_t found = get_be32s(result + k - kRecordNumberSize);
  if (!inside) {
    found = failure == kIndexDamaged ? kDamagedResult : -failure;
  } else if ((mode == kFindEqual && std::memcmp(result, key, static_cast<size_t>(l)) != 0) ||
             found == 0) {
    found = kNoKey;
  } else if (found < 0) {
    found = kDamagedResult;  // no record has a negative number
  }
  if (inside) std::memcpy(key, result, static_cast<size_t>(k));
  heap_release(block);
  return found;
}

}  // namespace qx

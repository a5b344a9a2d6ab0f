// The file form of an index file: a data file whose record length is the node size.
// Record 0 holds the 32-byte index header, records 1 to the capacity are nodes.
//
// Index header (record 0, big-endian):
//   offset width meaning
//    0      4    next-free hint: node number where the search for a free node starts
//    4      4    number of nodes in use
//    8      4    capacity: highest node number
//   12      4    not used (kept as found)
//   16      4    root node number; 0 when the index is empty
//   20      2    height: number of levels; 0 when the index is empty
//   22      2    key length K in bytes, the record number included
//   24      2    node capacity C: the largest number of entries a node holds (even)
//   26      2    largest height allowed
//   28      1    'Y' when the index is damaged
//   29      3    not used (kept as found)
//
// Node (one record of the node size), entries of K + 4 bytes:
//   offset                 width meaning
//    0                      2    number of entries n
//    2                      4    child pointer p0
//    6 + (i-1)(K+4)         K    key i, i = 1..n
//    6 + (i-1)(K+4) + K     4    child pointer p_i
// The rest of the node is zero; in leaves every child pointer is 0. A free node is all
// 0xFF (its first 6 bytes tell). Keys ascend as unsigned bytes over K bytes; every
// node but the root holds at least C/2 entries; all leaves lie at depth = height.
#ifndef QX_DATA_INDEX_FORMAT_H_
#define QX_DATA_INDEX_FORMAT_H_

#include <cstdint>
#include <cstring>

#include "base/byte_order.h"

namespace qx {

inline constexpr int kNodePrefixSize = 6;     // entry count and p0
inline constexpr int kChildPointerSize = 4;
inline constexpr int kRecordNumberSize = 4;   // the last bytes of every key
inline constexpr int kFreeMarkSize = 6;       // a free node begins with 6 bytes 0xFF
inline constexpr uint8_t kDamagedMark = 'Y';
// No tree of 32-bit node numbers can be deeper: every level at least doubles.
inline constexpr int kDeepestIndex = 31;

struct IndexHeader {
  int32_t next_free;
  int32_t in_use;
  int32_t capacity;
  uint8_t unused12[4];
  int32_t root;
  int16_t height;
  int16_t key_length;
  int16_t node_capacity;
  int16_t max_height;
  uint8_t damaged;
  uint8_t unused29[3];
};

inline IndexHeader decode_index_header(const uint8_t* p) {
  IndexHeader h;
  h.next_free = get_be32s(p + 0);
  h.in_use = get_be32s(p + 4);
  h.capacity = get_be32s(p + 8);
  std::memcpy(h.unused12, p + 12, 4);
  h.root = get_be32s(p + 16);
  h.height = get_be16s(p + 20);
  h.key_length = get_be16s(p + 22);
  h.node_capacity = get_be16s(p + 24);
  h.max_height = get_be16s(p + 26);
  h.damaged = p[28];
  std::memcpy(h.unused29, p + 29, 3);
  return h;
}

inline void encode_index_header(const IndexHeader& h, uint8_t* p) {
  put_be32(p + 0, static_cast<uint32_t>(h.next_free));
  put_be32(p + 4, static_cast<uint32_t>(h.in_use));
  put_be32(p + 8, static_cast<uint32_t>(h.capacity));
  std::memcpy(p + 12, h.unused12, 4);
  put_be32(p + 16, static_cast<uint32_t>(h.root));
  put_be16(p + 20, static_cast<uint16_t>(h.height));
  put_be16(p + 22, static_cast<uint16_t>(h.key_length));
  put_be16(p + 24, static_cast<uint16_t>(h.node_capacity));
  put_be16(p + 26, static_cast<uint16_t>(h.max_height));
  p[28] = h.damaged;
  std::memcpy(p + 29, h.unused29, 3);
}

// Bytes a node of capacity c with keys of k bytes needs.
inline int32_t node_bytes_needed(int32_t c, int32_t k) {
  return kNodePrefixSize + c * (k + kChildPointerSize);
}

// A header that no index of this node size can have: a key too short for its record
// number, an odd or too small capacity, nodes that do not fit, counts out of range.
inline bool index_header_impossible(const IndexHeader& h, int32_t node_size) {
  if (h.key_length <= kRecordNumberSize || h.node_capacity < 2 || h.node_capacity % 2 != 0) {
    return true;
  }
  if (node_bytes_needed(h.node_capacity, h.key_length) > node_size) return true;
  if (h.capacity < 0 || h.in_use < 0 || h.in_use > h.capacity) return true;
  if (h.height < 0 || h.height > kDeepestIndex) return true;
  if (h.height > h.max_height) return true;
  if (h.root < 0 || h.root > h.capacity) return true;
  return (h.root == 0) != (h.height == 0);
}

// A view of one node's bytes. Entry i (1..n) is key i followed by child pointer p_i.
// The buffer must have room for the entries the caller puts in it (C + 2 at most).
class NodeView {
 public:
  NodeView(uint8_t* bytes, int key_length)
      : bytes_(bytes), key_length_(key_length), entry_size_(key_length + kChildPointerSize) {}

  uint8_t* bytes() const { return bytes_; }
  int entry_size() const { return entry_size_; }

  int count() const { return get_be16(bytes_); }
  void set_count(int n) { put_be16(bytes_, static_cast<uint16_t>(n)); }

  // REQUIRES: 0 <= i <= count().
  int32_t child(int i) const { return get_be32s(pointer_at(i)); }
  void set_child(int i, int32_t node) { put_be32(pointer_at(i), static_cast<uint32_t>(node)); }

  // REQUIRES: 1 <= i <= count() (or the slot being filled).
  uint8_t* key(int i) const { return entry(i); }
  uint8_t* entry(int i) const { return bytes_ + kNodePrefixSize + (i - 1) * entry_size_; }

  // Puts `e` (key and pointer) in as entry i; entries i..n move one place right.
  void insert_entry(int i, const uint8_t* e) {
    int n = count();
    std::memmove(entry(i + 1), entry(i), static_cast<size_t>((n - i + 1) * entry_size_));
    std::memcpy(entry(i), e, static_cast<size_t>(entry_size_));
    set_count(n + 1);
  }

  // Removes entry i; later entries move one place left and the freed slot is zeroed.
  void remove_entry(int i) {
    int n = count();
    std::memmove(entry(i), entry(i + 1), static_cast<size_t>((n - i) * entry_size_));
    std::memset(entry(n), 0, static_cast<size_t>(entry_size_));
    set_count(n - 1);
  }

  // Zeroes everything after the last entry up to `node_size`.
  void zero_tail(int node_size) {
    uint8_t* end = entry(count() + 1);
    if (end < bytes_ + node_size) std::memset(end, 0, static_cast<size_t>(bytes_ + node_size - end));
  }

  // The number of keys below `key` (the position of the first key not below it).
  int lower_bound(const uint8_t* key) const {
    int lo = 0, hi = count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (std::memcmp(this->key(mid + 1), key, static_cast<size_t>(key_length_)) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }
  // The number of keys not above `key` (the position of the first key above it).
  int upper_bound(const uint8_t* key) const {
    int lo = 0, hi = count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (std::memcmp(this->key(mid + 1), key, static_cast<size_t>(key_length_)) <= 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }

 private:
  uint8_t* pointer_at(int i) const {
    return i == 0 ? bytes_ + 2 : entry(i) + key_length_;
  }

  uint8_t* bytes_;
  int key_length_;
  int entry_size_;
};

inline bool is_free_node(const uint8_t* bytes) {
  for (int i = 0; i < kFreeMarkSize; ++i) {
    if (bytes[i] != 0xFF) return false;
  }
  return true;
}

}  // namespace qx

#endif  // QX_DATA_INDEX_FORMAT_H_

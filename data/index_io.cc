#include "data/index_io.h"

#include <cstring>

#include "data/key_index.h"
#include "data/record_file.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace qx {
namespace {

int64_t node_offset(const IndexSession& s, int32_t node) {
  return int64_t{node} * s.node_size;
}

constexpr int kPrefixBytes = 8;

// The first eight bytes of a key (all of a shorter one, zeros after it) as a number
// that orders as the bytes do.
inline uint64_t key_prefix(const uint8_t* key, int key_length) {
  if (key_length >= kPrefixBytes) {
    return (uint64_t{get_be32(key)} << 32) | get_be32(key + 4);
  }
  uint64_t v = 0;
  for (int i = 0; i < kPrefixBytes; ++i) v = (v << 8) | (i < key_length ? key[i] : 0);
  return v;
}

// Whether key a lies below key b as unsigned bytes, four bytes at a time: a node's keys
// are compared each time it is read, so this is worth more than a call of memcmp.
bool key_below(const uint8_t* a, const uint8_t* b, int key_length) {
  int i = 0;
  for (; i + 4 <= key_length; i += 4) {
    const uint32_t x = get_be32(a + i);
    const uint32_t y = get_be32(b + i);
    if (x != y) return x < y;
  }
  for (; i < key_length; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

}  // namespace

Status begin_index_session(int16_t handle, IndexSession* s, bool take_lock) {
  if (!valid_file_handle(handle)) return kFileNotOpen;
  s->handle = handle;
  s->node_size = open_file_entry(handle).record_length;
  s->lock_taken = false;
  if (s->node_size < kIndexHeaderSize) return kIndexDamaged;
  if (take_lock) {
    if (Status st = lock_record_wait(0, handle); st != kOk) return st;
    s->lock_taken = true;
  }
  Status st = svc_read_block(s->header_bytes, 0, kIndexHeaderSize, handle);
  if (st != kOk) {
    end_index_session(*s);
    return st;
  }
  s->header = decode_index_header(s->header_bytes);
  s->damaged_as_found = s->header.damaged;
  s->change_marked = false;
  return kOk;
}

void end_index_session(const IndexSession& s) {
  if (s.lock_taken) ignore_status(unlock_record(0, s.handle));
}

Status write_index_header(IndexSession* s) {
  uint8_t bytes[kIndexHeaderSize];
  encode_index_header(s->header, bytes);
  if (std::memcmp(bytes, s->header_bytes, sizeof bytes) == 0) return kOk;
  Status st = svc_write_block(bytes, 0, kIndexHeaderSize, s->handle);
  if (st == kOk) std::memcpy(s->header_bytes, bytes, sizeof bytes);
  return st;
}

Status mark_damaged(IndexSession* s) {
  s->header.damaged = kDamagedMark;
  return write_index_header(s);
}

Status mark_change_begun(IndexSession* s) {
  if (s->change_marked || s->damaged_as_found == kDamagedMark) return kOk;
  s->change_marked = true;
  return mark_damaged(s);
}

Status write_index_header_after_change(IndexSession* s) {
  if (s->change_marked) s->header.damaged = s->damaged_as_found;
  return write_index_header(s);
}

bool node_in_range(const IndexSession& s, int32_t node) {
  return node >= 1 && node <= s.header.capacity;
}

Status check_node(const IndexSession& s, const uint8_t* bytes, int level) {
  const IndexHeader& h = s.header;
  if (is_free_node(bytes)) return kIndexDamaged;
  const int n = get_be16(bytes);
  if (n < 1 || n > h.node_capacity) return kIndexDamaged;
  // A child pointer fits when child - first < count: 0 alone in a leaf, 1 to the
  // capacity above the leaves (unsigned, so that 0 and negative numbers wrap above).
  const bool leaf = level >= h.height;
  const uint32_t first = leaf ? 0 : 1;
  const uint32_t count = leaf ? 1 : static_cast<uint32_t>(h.capacity);
  // One pass without branches over the entries, for speed: every pointer, and the
  // first eight bytes of each key against those of the key before; keys longer than
  // that whose first eight bytes are equal are compared whole afterwards.
  const int k = h.key_length;
  const int entry_size = k + kChildPointerSize;
  const uint8_t* entry = bytes + kNodePrefixSize;
  bool bad = get_be32(bytes + 2) - first >= count;  // p0
  bool ties = false;
  uint64_t before = key_prefix(entry, k);
  for (int i = 1; i <= n; ++i, entry += entry_size) {
    const uint64_t prefix = key_prefix(entry, k);
    bad |= get_be32(entry + k) - first >= count;
    bad |= i > 1 && prefix < before;
    ties |= i > 1 && prefix == before;
    before = prefix;
  }
  if (bad || (ties && k <= kPrefixBytes)) return kIndexDamaged;
  if (!ties) return kOk;
  entry = bytes + kNodePrefixSize + entry_size;
  for (int i = 2; i <= n; ++i, entry += entry_size) {
    if (!key_below(entry - entry_size, entry, k)) return kIndexDamaged;
  }
  return kOk;
}

Status read_node_bytes(const IndexSession& s, int32_t node, uint8_t* bytes) {
  if (!node_in_range(s, node)) return kIndexDamaged;
  Status st = svc_read_at_serialised(bytes, node_offset(s, node), s.node_size, s.handle);
  // The file ends before a node its header says it holds.
  return st == kShortTransfer ? kIndexDamaged : st;
}

Status read_node(const IndexSession& s, int32_t node, int level, uint8_t* bytes) {
  if (Status st = read_node_bytes(s, node, bytes); st != kOk) return st;
  return check_node(s, bytes, level);
}

void DescentBounds::narrow(const NodeView& node, int i) {
  const auto k = static_cast<size_t>(key_length_);
  if (i > 0) {
    std::memcpy(low_, node.key(i), k);
    has_low_ = true;
  }
  if (i < node.count()) {
    std::memcpy(high_, node.key(i + 1), k);
    has_high_ = true;
  }
}

bool DescentBounds::hold(const NodeView& node) const {
  const auto k = static_cast<size_t>(key_length_);
  if (has_low_ && std::memcmp(node.key(1), low_, k) <= 0) return false;
  return !has_high_ || std::memcmp(node.key(node.count()), high_, k) < 0;
}

Status write_node(const IndexSession& s, int32_t node, uint8_t* bytes) {
  if (!node_in_range(s, node)) return kIndexDamaged;
  NodeView v(bytes, s.header.key_length);
  v.zero_tail(s.node_size);
  return svc_write_at_serialised(bytes, node_offset(s, node), s.node_size, s.handle);
}

Status write_free_node(const IndexSession& s, int32_t node, uint8_t* scratch) {
  if (!node_in_range(s, node)) return kIndexDamaged;
  std::memset(scratch, 0xFF, static_cast<size_t>(s.node_size));
  return svc_write_at_serialised(scratch, node_offset(s, node), s.node_size, s.handle);
}

namespace {

// Whether node n is free; a node past the end of the file is not.
bool node_is_free(const IndexSession& s, int32_t n, Status* st) {
  uint8_t mark[kFreeMarkSize];
  *st = svc_read_at_serialised(mark, node_offset(s, n), kFreeMarkSize, s.handle);
  if (*st == kShortTransfer) *st = kOk;
  else if (*st == kOk) return is_free_node(mark);
  return false;
}

Status first_free_node(const IndexSession& s, int32_t from, int32_t to, int32_t* node) {
  Status st = kOk;
  for (int32_t n = from; n <= to; ++n) {
    if (node_is_free(s, n, &st)) {
      *node = n;
      return kOk;
    }
    if (st != kOk) return st;
  }
  return kFileFull;
}

}  // namespace

Status take_free_node(const IndexSession& s, int32_t* node) {
  const IndexHeader& h = s.header;
  if (h.in_use >= h.capacity) return kFileFull;
  // Nodes past the end of the file are never free: the scan stops there, however
  // large the capacity claims to be.
  int64_t size = 0;
  if (Status st = svc_file_size(s.handle, &size); st != kOk) return st;
  const int64_t present = size / s.node_size - 1;
  const int32_t last = present < h.capacity ? static_cast<int32_t>(present) : h.capacity;
  int32_t start = h.next_free < 1 || h.next_free > last ? 1 : h.next_free;
  Status st = first_free_node(s, start, last, node);
  if (st == kFileFull) st = first_free_node(s, 1, start - 1, node);
  return st;
}

}  // namespace qx

#include "data/index_io.h"

#include <cstring>

#include "data/key_index.h"
#include "data/record_file.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr Status kNoFreeNode = 31;

int64_t node_offset(const IndexSession& s, int32_t node) {
  return int64_t{node} * s.node_size;
}

}  // namespace

Status begin_index_session(int16_t handle, IndexSession* s, bool take_lock) {
  if (!valid_file_handle(handle)) return kBadHandle;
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
  return kOk;
}

void end_index_session(const IndexSession& s) {
  if (s.lock_taken) unlock_record(0, s.handle);
}

Status write_index_header(IndexSession* s) {
  uint8_t bytes[kIndexHeaderSize];
  encode_index_header(s->header, bytes);
  if (std::memcmp(bytes, s->header_bytes, sizeof bytes) == 0) return kOk;
  Status st = svc_write_block(bytes, 0, kIndexHeaderSize, s->handle);
  if (st == kOk) std::memcpy(s->header_bytes, bytes, sizeof bytes);
  return st;
}

bool node_in_range(const IndexSession& s, int32_t node) {
  return node >= 1 && node <= s.header.capacity;
}

Status read_node(const IndexSession& s, int32_t node, uint8_t* bytes) {
  if (!node_in_range(s, node)) return kIndexDamaged;
  Status st = svc_read_at_serialised(bytes, node_offset(s, node), s.node_size, s.handle);
  if (st != kOk) return st;
  NodeView v(bytes, s.header.key_length);
  return v.count() > s.header.node_capacity ? kIndexDamaged : kOk;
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
  return kNoFreeNode;
}

}  // namespace

Status take_free_node(const IndexSession& s, int32_t* node) {
  const IndexHeader& h = s.header;
  if (h.in_use >= h.capacity) return kNoFreeNode;
  // Nodes past the end of the file are never free: the scan stops there, however
  // large the capacity claims to be.
  const int64_t size = svc_file_size(s.handle);
  if (size < 0) return static_cast<Status>(-size);
  const int64_t present = size / s.node_size - 1;
  const int32_t last = present < h.capacity ? static_cast<int32_t>(present) : h.capacity;
  int32_t start = h.next_free < 1 || h.next_free > last ? 1 : h.next_free;
  Status st = first_free_node(s, start, last, node);
  if (st == kNoFreeNode) st = first_free_node(s, 1, start - 1, node);
  return st;
}

}  // namespace qx

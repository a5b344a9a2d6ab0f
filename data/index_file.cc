/*
 * Lays out an empty index on an already open file. One node-sized buffer serves first as the
 * header record, then, refilled, as the free node written to each later record. The first failing
 * write ends the loop, and its status is returned once the buffer is released.
 */
#include "data/index_file.h"

#include <cstring>

#include "data/index_format.h"
#include "data/key_index.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kFormatLocation = 75;

}  // namespace

int16_t node_capacity_for(int32_t node_size, int16_t key_length) {
  if (key_length <= 0) return 0;
  // With 512-byte nodes and 12-byte keys, 506 / 16 gives 31, which the parity step lowers to 30.
  int32_t c = (node_size - kNodePrefixSize) / (key_length + kChildPointerSize);
  if (c > 0x7FFE) c = 0x7FFE;
  c -= c % 2;
  return static_cast<int16_t>(c >= 2 ? c : 0);
}

Status format_index_file(int16_t handle, int32_t node_size, int16_t key_length,
                         int32_t capacity, int16_t max_height, int16_t node_capacity,
                         uint8_t damaged) {
  auto* node = static_cast<uint8_t*>(heap_allocate(static_cast<uint16_t>(node_size)));
  if (!node) out_of_memory_exit(kFormatLocation, static_cast<uint16_t>(node_size));
  // Value initialisation leaves root, height and in_use at 0, which is how an empty index reads.
  IndexHeader h{};
  h.next_free = 1;
  h.capacity = capacity;
  h.key_length = key_length;
  h.node_capacity = node_capacity != 0 ? node_capacity : node_capacity_for(node_size, key_length);
  h.max_height = max_height;
  h.damaged = damaged;
  std::memset(node, 0, static_cast<size_t>(node_size));
  encode_index_header(h, node);
  Status st = svc_write_at(node, 0, node_size, handle);
  std::memset(node, 0xFF, static_cast<size_t>(node_size));
  for (int32_t n = 1; st == kOk && n <= capacity; ++n) {
    st = svc_write_at(node, int64_t{n} * node_size, node_size, handle);
  }
  heap_release(node);
  return st;
}

}  // namespace qx

#include "data/index_change.h"

#include <cstring>

#include "console/messages.h"
#include "data/key_index.h"
#include "runtime/fatal_exit.h"
#include "runtime/heap.h"

namespace qx {
namespace {

constexpr uint32_t kLargestBlock = 0xFFFF;

uint32_t round_up8(uint32_t n) { return (n + 7) & ~uint32_t{7}; }

// Shows the failure once the lock is released, so that no station waits on a message.
Status fail_change(IndexSession* s, IndexChange change, Status st) {
  s->header.damaged = kDamagedMark;
  write_index_header(s);
  unlock_index_header(*s);
  show_message(change == IndexChange::kInsert ? kInsertLocation : kDeleteLocation, st,
               index_display_name(s->handle));
  return st;
}

}  // namespace

IndexWork allocate_index_work(const IndexSession& s, int node_buffers, int16_t location) {
  const uint32_t entry = static_cast<uint32_t>(s.header.key_length) + kChildPointerSize;
  const uint32_t node = round_up8(static_cast<uint32_t>(s.node_size) + 2 * entry);
  const uint32_t path = round_up8(sizeof(IndexPath));
  const uint32_t size = path + node * static_cast<uint32_t>(node_buffers) + 2 * round_up8(entry);
  void* block = size <= kLargestBlock ? heap_allocate(static_cast<uint16_t>(size)) : nullptr;
  if (!block) out_of_memory_exit(location, static_cast<uint16_t>(size > kLargestBlock ? kLargestBlock : size));
  auto* p = static_cast<uint8_t*>(block);
  std::memset(p, 0, size);
  IndexWork w{};
  w.path = reinterpret_cast<IndexPath*>(p);
  p += path;
  for (int i = 0; i < node_buffers; ++i, p += node) w.node[i] = p;
  w.entry = p;
  w.result = p + round_up8(entry);
  return w;
}

void release_index_work(IndexWork* w) {
  if (w->path) heap_release(w->path);
  *w = IndexWork{};
}

bool node_on_path(const IndexPath& path, int level, int32_t node) {
  for (int l = 1; l < level; ++l) {
    if (path.node[l] == node) return true;
  }
  return false;
}

Status run_index_change(IndexChange change, int16_t handle, const uint8_t* key,
                        int32_t key_length, IndexChangeBody body) {
  const bool insert = change == IndexChange::kInsert;
  const int16_t location = insert ? kInsertLocation : kDeleteLocation;
  IndexSession s;
  Status st = begin_index_session(handle, &s);
  if (st != kOk) {
    if (insert || st == kIndexDamaged) show_message(location, st, index_display_name(handle));
    return st;
  }
  if (s.header.damaged == kDamagedMark) {
    unlock_index_header(s);
    if (!insert) show_message(kDeleteLocation, kIndexDamaged, index_display_name(handle));
    return kIndexDamaged;
  }
  if (index_header_impossible(s.header, s.node_size) ||
      (key_length >= 0 && key_length != s.header.key_length)) {
    return fail_change(&s, change, kIndexDamaged);
  }
  IndexWork w = allocate_index_work(s, 3, location);
  st = body(s, w, key);
  release_index_work(&w);
  if (st == kOk || st == kKeyNotFound) {
    Status written = write_index_header(&s);
    if (written == kOk) {
      unlock_index_header(s);
      return st;
    }
    st = written;
  }
  return fail_change(&s, change, st);
}

}  // namespace qx

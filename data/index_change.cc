/*
 * Runs an index insert or delete as one unit: run_index_change opens a session, tests the header,
 * lays out the working buffers, calls the operation's body and writes the header back. Failures
 * after those first tests meet in fail_change, which sets the damaged flag. descend_path fills
 * IndexWork's path and held arrays, and node_at_level and spare rely on them when the body works
 * back up the tree, so the descent has to come first.
 */
#include "data/index_change_internal.h"

#include <cstring>

#include "data/index_hint_internal.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/signal_hold.h"

namespace qx {
namespace {

// heap_allocate takes a 16-bit size; a larger request would be cut short by the cast, so it counts
// as out of memory instead.
constexpr uint32_t kLargestBlock = 0xFFFF;

// 13 becomes 16 and 16 stays 16, so each part of the working block starts at a multiple of 8 from
// its beginning.
uint32_t round_up8(uint32_t n) { return (n + 7) & ~uint32_t{7}; }

// Shows the failure once the lock is released, so that no station waits on a message.
Status fail_change(IndexSession* s, IndexChange change, Status st) {
  // The flag may fail to go in as the change did (a full disk): the message says what
  // failed all the same.
  ignore_status(mark_damaged(s));
  // Comes after mark_damaged, which still needs the open session.
  end_index_session(*s);
  forget_root_hint(s->handle);
  show_message(change == IndexChange::kInsert ? kInsertLocation : kDeleteLocation, st,
               file_display_name(s->handle));
  return st;
}

}  // namespace

// Clearing held matters: otherwise node_at_level would hand out the buffer as a level's node after
// other bytes had gone into it. With four buffers and three exclusions one is always left.
uint8_t* IndexWork::spare(const uint8_t* a, const uint8_t* b, const uint8_t* c) {
  for (int i = 0; i < nodes; ++i) {
    if (node[i] == a || node[i] == b || node[i] == c) continue;
    for (uint8_t*& h : held) {
      if (h == node[i]) h = nullptr;
    }
    return node[i];
  }
  return nullptr;
}

// All parts share one block that starts with the path. For a 10-byte key, a 4-byte child pointer
// and 1024-byte nodes, an entry is 14 bytes and a node buffer 1024 + 28, rounded up to 1056.
IndexWork allocate_index_work(const IndexSession& s, int nodes, int16_t location) {
  const uint32_t entry = static_cast<uint32_t>(s.header.key_length) + kChildPointerSize;
  const uint32_t node = round_up8(static_cast<uint32_t>(s.node_size) + 2 * entry);
  const uint32_t path = round_up8(sizeof(IndexPath));
  const uint32_t size = path + node * static_cast<uint32_t>(nodes) + 4 * round_up8(entry);
  void* block = size <= kLargestBlock ? heap_allocate(static_cast<uint16_t>(size)) : nullptr;
  if (!block) {
    // The session ends first because the exit does not come back to do it.
    end_index_session(s);
    out_of_memory_exit(location, static_cast<uint16_t>(size > kLargestBlock ? kLargestBlock : size));
  }
  auto* p = static_cast<uint8_t*>(block);
  IndexWork w{};
  w.path = reinterpret_cast<IndexPath*>(p);
  std::memset(w.path, 0, sizeof(IndexPath));
  p += path;
  w.nodes = nodes;
  for (int i = 0; i < nodes; ++i, p += node) w.node[i] = p;
  w.entry = p;
  w.result = p + round_up8(entry);
  w.low = w.result + round_up8(entry);
  w.high = w.low + round_up8(entry);
  std::memset(w.result, 0, entry);
  return w;
}

void release_index_work(IndexWork* w) {
  // The path is the start of the block, so this frees the buffers too; clearing the struct makes a
  // second call harmless.
  if (w->path) heap_release(w->path);
  *w = IndexWork{};
}

Status descend_path(const IndexSession& s, IndexWork& w, ChoosePosition choose, void* context,
                    KnownNode known, bool* stopped) {
  if (stopped) *stopped = false;
  IndexPath& path = *w.path;
  const int height = s.header.height;
  int32_t number = s.header.root;
  DescentBounds bounds(w.low, w.high, s.header.key_length);
  path.left[1] = path.right[1] = 0;
  for (int level = 1; level <= height; ++level) {
    if (!node_in_range(s, number)) return kIndexDamaged;
    for (int l = 1; l < level; ++l) {
      if (path.node[l] == number) return kIndexDamaged;  // a cycle between nodes
    }
    path.node[level] = number;
    // Two buffers alternate: with height 3 the root and the leaf both use node[1] and level 2 uses
    // node[0]. The level two above loses its bytes here, so its held entry is dropped before the
    // read.
    uint8_t* bytes = w.node[level % 2];
    if (level >= 3) w.held[level - 2] = nullptr;
    if (number == known.number && level > 1) {
      // With height 2 the hinted leaf already lies in node[0], this level's own buffer, and needs
      // no copy.
      if (bytes != known.bytes) std::memcpy(bytes, known.bytes, static_cast<size_t>(s.node_size));
      // A known node was read and checked as a leaf.
      if (level != height) {
        if (Status st = check_node(s, bytes, level); st != kOk) return st;
      }
    } else if (Status st = read_node(s, number, level, bytes); st != kOk) {
      return st;
    }
    w.held[level] = bytes;
    NodeView v(bytes, s.header.key_length);
    if (!bounds.hold(v)) return kIndexDamaged;
    if (level == 1 && height >= 2) remember_root_hint(s, bytes);
    const DescentChoice c = choose(context, level, v);
    // A stopped level has its node recorded and held, but its pos entry is not set.
    if (c.stop) {
      if (stopped) *stopped = true;
      return kOk;
    }
    const int i = c.position;
    path.pos[level] = i;
    if (level == height) break;
    // Siblings are noted now, while the parent's bytes are at hand. In a node of 3 keys, position
    // 3 gives child 2 as left and 0 as right.
    path.left[level + 1] = i > 0 ? v.child(i - 1) : 0;
    path.right[level + 1] = i < v.count() ? v.child(i + 1) : 0;
    bounds.narrow(v, i);
    number = v.child(i);
  }
  return kOk;
}

Status node_at_level(const IndexSession& s, IndexWork& w, int level, const uint8_t* busy,
                     uint8_t** bytes) {
  if (w.held[level]) {
    *bytes = w.held[level];
    return kOk;
  }
  // The level below is kept out of the choice as well, so a node and its parent can be in memory
  // together.
  uint8_t* b = w.spare(busy, w.held[level + 1]);
  if (Status st = read_node(s, w.path->node[level], level, b); st != kOk) return st;
  w.held[level] = b;
  *bytes = b;
  return kOk;
}

Status mark_index_damaged(int16_t index_handle) {
  IndexSession s;
  if (Status st = begin_index_session(index_handle, &s); st != kOk) return st;
  const Status st = mark_damaged(&s);
  end_index_session(s);
  forget_root_hint(index_handle);
  return st;
}

Status run_index_change(IndexChange change, int nodes, int16_t handle, const uint8_t* key,
                        int32_t key_length, IndexChangeBody body, bool rebuilding) {
  const bool insert = change == IndexChange::kInsert;
  const int16_t location = insert ? kInsertLocation : kDeleteLocation;
  // A signal noted meanwhile waits for the end of the change: the caller (record_op)
  // acts on it once every node of the change is written.
  SignalHold held;
  IndexSession s;
  Status st = begin_index_session(handle, &s, !rebuilding);
  if (st != kOk) {
    if (insert || st == kIndexDamaged) show_message(location, st, file_display_name(handle));
    return st;
  }
  // The flag is already set, so fail_change is not needed; an insert returns the status without a
  // message.
  if (s.header.damaged == kDamagedMark && !rebuilding) {
    end_index_session(s);
    if (!insert) show_message(kDeleteLocation, kIndexDamaged, file_display_name(handle));
    return kIndexDamaged;
  }
  // Tested before allocation, since the buffer sizes are computed from these header fields.
  if (index_header_impossible(s.header, s.node_size) ||
      (key_length >= 0 && key_length != s.header.key_length)) {
    return fail_change(&s, change, kIndexDamaged);
  }
  IndexWork w = allocate_index_work(s, nodes, location);
  st = body(s, w, key);
  release_index_work(&w);
  // A missing key is an ordinary result, so it takes the same way out as success; a failed header
  // write replaces either status.
  if (st == kOk || st == kKeyNotFound) {
    Status written = write_index_header_after_change(&s);
    if (written == kOk) {
      end_index_session(s);
      return st;
    }
    st = written;
  }
  return fail_change(&s, change, st);
}

}  // namespace qx

// Record locks of the service dispatcher, by OS type: region locks (types 5, 19 and
// the types not listed) or the held-lock procedure (6, 7, 9, 23 through the same
// open-file-description locks; 8 without a platform lock). This process's own locks
// are kept in a small table so that they never count as another station's.
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/format.h"
#include "platform/platform.h"
#include "services/handle_table.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "services/service_internal.h"
#include "services/services.h"

namespace qx {
namespace {

// Held-lock descriptor, compared as 72 raw bytes:
//   0  handle (16 bits)    2  position (32 bits)    6  length (16 bits)
//   8  lock name (64 bytes, "%s%s%02d%010ld")       ... rest zero
constexpr int kDescriptorSize = 72;
constexpr int kHeldLockSlots = 100;

uint8_t* g_held[kHeldLockSlots];

struct OwnLock {
  int16_t handle;
  int64_t position;
  int64_t length;
};
std::vector<OwnLock>& own_locks() {
  static std::vector<OwnLock> locks;
  return locks;
}

bool uses_held_lock_procedure(int16_t type) {
  return type == kOsNetworkShell || type == kOsAlloy || type == kOsNoLocking ||
         type == kOsDosNetwork || type == kOsConcurrentDos;
}

void build_descriptor(uint8_t* d, int16_t handle, int64_t position, int32_t length) {
  std::memset(d, 0, kDescriptorSize);
  std::memcpy(d, &handle, 2);
  int32_t pos32 = static_cast<int32_t>(position);
  std::memcpy(d + 2, &pos32, 4);
  int16_t len16 = static_cast<int16_t>(length);
  std::memcpy(d + 6, &len16, 2);
  const OpenFileEntry& e = open_file_entry(handle);
  long record = length != 0 ? static_cast<long>(position / length) : 0;
  format_to_buffer(reinterpret_cast<char*>(d + 8), 64, "%s%s%02d%010ld", e.module, e.company,
                   e.file_number, record);
}

int find_held(const uint8_t* d) {
  for (int i = 0; i < kHeldLockSlots; ++i) {
    if (g_held[i] && std::memcmp(g_held[i], d, kDescriptorSize) == 0) return i;
  }
  return -1;
}

void remember_own(int16_t handle, int64_t position, int64_t length) {
  for (const OwnLock& l : own_locks()) {
    if (l.handle == handle && l.position == position && l.length == length) return;
  }
  own_locks().push_back({handle, position, length});
}

void forget_own(int16_t handle, int64_t position, int64_t length) {
  auto& v = own_locks();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].handle == handle && v[i].position == position && v[i].length == length) {
      v.erase(v.begin() + static_cast<long>(i));
      return;
    }
  }
}

// The platform lock of a record: a write lock on exactly its bytes, never waiting.
int platform_lock(int16_t handle, int64_t position, int32_t length) {
  return platform().lock_range(handle_slot(handle).fd, LockKind::kWrite, position, length);
}

void platform_unlock(int16_t handle, int64_t position, int32_t length) {
  platform().lock_range(handle_slot(handle).fd, LockKind::kUnlock, position, length);
}

// Held-lock procedure: returns 0 or -1 with *err set.
int held_lock(int16_t handle, int64_t position, int32_t length, int* err) {
  uint8_t d[kDescriptorSize];
  build_descriptor(d, handle, position, length);
  if (find_held(d) >= 0) return 0;  // already held by this run
  int slot = -1;
  for (int i = 0; i < kHeldLockSlots && slot < 0; ++i) {
    if (!g_held[i]) slot = i;
  }
  if (slot < 0) {
    *err = EDEADLK;
    return -1;
  }
  auto* block = static_cast<uint8_t*>(heap_allocate(kDescriptorSize));
  if (!block) {
    *err = ENOMEM;
    return -1;
  }
  std::memcpy(block, d, kDescriptorSize);
  g_held[slot] = block;
  if (os_type() != kOsNoLocking && platform_lock(handle, position, length) < 0) {
    dos_error_code() = 0;
    *err = EACCES;
    heap_release(block);
    g_held[slot] = nullptr;
    return -1;
  }
  dos_error_code() = 0;
  return 0;
}

void held_unlock(int16_t handle, int64_t position, int32_t length) {
  uint8_t d[kDescriptorSize];
  build_descriptor(d, handle, position, length);
  int slot = find_held(d);
  if (slot >= 0) {
    if (heap_contains(g_held[slot]) && heap_block_size(g_held[slot]) > 0) heap_release(g_held[slot]);
    g_held[slot] = nullptr;
  }
  if (os_type() != kOsNoLocking && handle_open(handle) && handle_slot(handle).fd >= 0) {
    platform_unlock(handle, position, length);
  }
  dos_error_code() = 0;
}

}  // namespace

Status lock_region(int16_t handle, int64_t position, int32_t length) {
  int err = 0;
  if (uses_held_lock_procedure(os_type())) {
    if (held_lock(handle, position, length, &err) < 0) return translate_error(kServiceLockRecord, err);
  } else {
    int r = platform_lock(handle, position, length);
    if (r < 0) return translate_error(kServiceLockRecord, -r);
  }
  remember_own(handle, position, length);
  return kOk;
}

Status unlock_region(int16_t handle, int64_t position, int32_t length) {
  if (uses_held_lock_procedure(os_type())) {
    held_unlock(handle, position, length);
  } else {
    platform_unlock(handle, position, length);
  }
  forget_own(handle, position, length);
  return kOk;
}

bool range_locked_by_other(int16_t handle, int64_t position, int64_t length, bool for_write,
                           Status* failure) {
  *failure = kOk;
  if (length <= 0 || handle_slot(handle).exclusive) return false;
  for (const OwnLock& l : own_locks()) {
    if (l.handle == handle && l.position <= position &&
        position + length <= l.position + l.length) {
      return false;  // inside our own write lock: nobody else can hold any of it
    }
  }
  bool conflict = false;
  int r = platform().test_lock(handle_slot(handle).fd, for_write ? LockKind::kWrite : LockKind::kRead,
                               position, length, &conflict);
  if (r < 0) {
    *failure = translate_error(for_write ? kServiceWriteBlock : kServiceReadBlock, -r);
    return false;
  }
  return conflict;
}

void forget_handle_locks(int16_t handle) {
  auto& v = own_locks();
  for (size_t i = v.size(); i-- > 0;) {
    if (v[i].handle == handle) v.erase(v.begin() + static_cast<long>(i));
  }
  // The platform locks go with the descriptor, so the handle's held-lock slots would
  // only claim locks that are gone: a later lock of the same record must lock again.
  for (uint8_t*& slot : g_held) {
    if (!slot) continue;
    int16_t held_handle;
    std::memcpy(&held_handle, slot, 2);
    if (held_handle != handle) continue;
    if (heap_contains(slot) && heap_block_size(slot) > 0) heap_release(slot);
    slot = nullptr;
  }
}

void release_all_held_locks() {
  for (int i = 0; i < kHeldLockSlots; ++i) {
    if (!g_held[i]) continue;
    int16_t handle;
    int32_t position;
    int16_t length;
    std::memcpy(&handle, g_held[i], 2);
    std::memcpy(&position, g_held[i] + 2, 4);
    std::memcpy(&length, g_held[i] + 6, 2);
    held_unlock(handle, position, length);
    forget_own(handle, position, length);
  }
}

int held_lock_count() {
  int n = 0;
  for (uint8_t* p : g_held) n += p != nullptr;
  return n;
}

void clear_held_lock_table() {
  for (uint8_t*& p : g_held) p = nullptr;
}

}  // namespace qx

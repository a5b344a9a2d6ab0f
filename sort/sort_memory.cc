/*
 * Picks, allocates and frees the sort's working buffer. The environment setting is tried first and
 * the system's heap second, and the large flag set at allocation later selects the matching way to
 * free it. The caller owns the raw buffer and has to hand it to release_sort_memory.
 */
#include "sort/sort_memory.h"

#include <cstddef>
#include <new>

#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int64_t kMegabyte = 1024 * 1024;
constexpr int64_t kLargestSetting = 4096;

}  // namespace

int64_t large_sort_budget() {
  const char* v = env_or_empty(kSortMemoryVariable);
  int64_t megabytes = 0;
  for (; *v; ++v) {
    // One character other than a digit voids the whole setting, so "12M" gives 0, the default
    // budget.
    if (*v < '0' || *v > '9') return 0;
    megabytes = megabytes * 10 + (*v - '0');
    // Clamping inside the loop keeps a long string of digits from overflowing: "50000" goes 5, 50,
    // 500, 4096, 4096.
    if (megabytes > kLargestSetting) megabytes = kLargestSetting;
  }
  return megabytes * kMegabyte;
}

SortMemory acquire_sort_memory() {
  SortMemory m;
  if (int64_t large = large_sort_budget(); large > 0) {
    m.data = new (std::nothrow) uint8_t[static_cast<std::size_t>(large)];
    if (m.data) {
      m.size = large;
      m.large = true;
      m.staging.resize(kLargeStagingSize);
      m.fetch_cache_limit = large;
      return m;
    }
    // Not to be had: the default budget sorts the same, only more slowly.
  }
  m.size = os_type() == kOsAlloy ? kAlloySortBudget : kSortBudget;
  m.data = static_cast<uint8_t*>(heap_allocate(static_cast<uint16_t>(m.size)));
  if (!m.data) out_of_memory_exit(kSortLocation, static_cast<uint16_t>(m.size));
  m.staging.resize(kStagingSize);
  return m;
}

SortMemory sort_memory_of_size(int64_t bytes) {
  SortMemory m;
  m.data = new uint8_t[static_cast<std::size_t>(bytes)];
  m.size = bytes;
  // Makes release_sort_memory use delete[], which this new[] needs.
  m.large = true;
  m.staging.resize(kStagingSize);
  return m;
}

void release_sort_memory(SortMemory* m) {
  if (!m->data) return;
  if (m->large) {
    delete[] m->data;
  } else {
    heap_release(m->data);
  }
  m->data = nullptr;
  m->size = 0;
}

}  // namespace qx

// The sort utility's working memory. By default one buffer of 20,480 bytes (12,288
// under Alloy, OS type 7) from the system's heap, so that the runs and merges are
// exactly those of that budget. With the environment variable QX_SORT_MEMORY set to a
// number of megabytes (1 to 4096) the buffer has that size and comes from outside the
// heap, for large work files; the sorted result is the same either way.
//
// Transfers are staged in a buffer of their own (kStagingSize, larger with the large
// budget); it holds no slots, so it changes no run or merge count. In the same way a
// merge of many runs reads them ahead through an area of its own (kReadAheadSize), and
// placement fetches the records by number through a cache (kFetchCacheSize): fewer,
// larger transfers, the same runs, merges and files.
#ifndef QX_SORT_SORT_MEMORY_H_
#define QX_SORT_SORT_MEMORY_H_

#include <cstdint>
#include <vector>

namespace qx {

inline constexpr int64_t kSortBudget = 20480;
inline constexpr int64_t kAlloySortBudget = 12288;
inline constexpr int16_t kSortLocation = 80;  // location number of the sort's messages
inline constexpr int64_t kStagingSize = 64 * 1024;
inline constexpr int64_t kLargeStagingSize = 1024 * 1024;
// Records of the file to sort held at once when the records are fetched by number.
inline constexpr int64_t kFetchCacheSize = 4 * 1024 * 1024;
// Shared by the runs of a merge whose shares of the slot area are smaller than their
// shares of this.
inline constexpr int64_t kReadAheadSize = 1024 * 1024;
inline constexpr char kSortMemoryVariable[] = "QX_SORT_MEMORY";

struct SortMemory {
  uint8_t* data = nullptr;
  int64_t size = 0;
  bool large = false;  // from outside the heap
  std::vector<uint8_t> staging;
  int64_t fetch_cache_limit = kFetchCacheSize;
  int64_t read_ahead_limit = kReadAheadSize;
  std::vector<uint8_t> read_ahead;  // taken when a merge first needs it
};

// The budget the setting asks for, in bytes: 0 for the default.
int64_t large_sort_budget();
// Takes the buffer; the default one failing is the out-of-memory exit (location 80).
SortMemory acquire_sort_memory();
// A buffer of exactly `bytes` from outside the heap, with the default staging (tests
// and benchmarks choose the run and merge counts this way).
SortMemory sort_memory_of_size(int64_t bytes);
// REQUIRES: the heap has not been reset since acquire_sort_memory.
void release_sort_memory(SortMemory* memory);

}  // namespace qx

#endif  // QX_SORT_SORT_MEMORY_H_

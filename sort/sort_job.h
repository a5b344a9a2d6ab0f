// One specification being sorted: its sizes in the working memory, and everything the
// phases share.
//
// Sizes (N records, budget B bytes):
//   record area   the record length rounded up to a multiple of 4, at the start of B
//   slot area A   the rest of B
//   slot size S   key length + 4 rounded up to a multiple of 4
//   run length R  A / S slots;  runs K = ceil(N / R), the last one N - (K - 1) * R
//   fan-in F      A / (S + 16): runs merged at once, each with a 16-byte descriptor
//                 and an equal share of the rest of the slot area as its buffer
//   W             the key is the whole record (key length = record length, offset 0)
#ifndef QX_SORT_SORT_JOB_H_
#define QX_SORT_SORT_JOB_H_

#include <cstdint>
#include <vector>

#include "sort/slot_order.h"
#include "sort/sort_memory.h"
#include "sort/sort_progress.h"
#include "sort/sort_request.h"

namespace qx {

inline constexpr int kRunDescriptorSize = 16;

struct SortGeometry {
  int64_t count;        // N
  int record_area;      // record length rounded up to a multiple of 4
  int64_t slot_area;    // A
  int slot_size;        // S
  int64_t run_length;   // R
  int64_t run_count;    // K
  int64_t fan_in;       // F
  bool whole_record;    // W
};

// Null when `spec` (of at least two records) can be sorted in `budget` bytes;
// otherwise what is wrong with it.
const char* sort_spec_problem(const SortSpec& spec, int64_t budget);
// REQUIRES: sort_spec_problem(spec, budget) is null.
SortGeometry sort_geometry(const SortSpec& spec, int64_t budget);

struct SortJob {
  SortJob(const SortSpec& s, int16_t file_handle, const int16_t temp_handles[3], SortMemory& m,
          SortProgress& p);

  const SortSpec& spec;
  SortGeometry geometry;
  SlotOrder order;
  int16_t file;     // the file to sort, open exclusively
  int16_t temp[3];  // temporary files 0, 1 and 2
  uint8_t* record_area;
  uint8_t* slots;   // the slot area
  std::vector<uint8_t>& staging;
  int64_t fetch_cache_limit;
  int64_t read_ahead_limit;
  std::vector<uint8_t>& read_ahead;
  // Slot numbers of the run in the slot area in sorted order (phase 2).
  std::vector<uint32_t> run_order;
  SortProgress& progress;

  int record_length() const { return spec.record_length; }
  int key_start() const { return spec.key_offset < 0 ? 0 : spec.key_offset; }
  // Byte offset of record `number` in the file to sort.
  int64_t record_offset(int64_t number) const { return number * spec.record_length; }
};

}  // namespace qx

#endif  // QX_SORT_SORT_JOB_H_

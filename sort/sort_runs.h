// Phases 1 to 3: the records are cut into K runs of R; for each run, phase 1 reads its
// records in record-number order into consecutive slots (key and record number),
// phase 2 sorts the slots in memory and phase 3 appends them to temporary file 0, so
// that run k occupies slots k * R onward there.
#ifndef QX_SORT_SORT_RUNS_H_
#define QX_SORT_SORT_RUNS_H_

#include <cstdint>

#include "runtime/status.h"
#include "sort/sort_job.h"

namespace qx {

// After success the last run's slots stay sorted in the slot area.
Status make_runs(SortJob& job);

// Sorts `count` slots in place in the order of `order` (phase 2).
void sort_slots(uint8_t* slots, int64_t count, const SlotOrder& order);

}  // namespace qx

#endif  // QX_SORT_SORT_RUNS_H_

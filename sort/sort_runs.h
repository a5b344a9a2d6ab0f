// Phases 1 to 3: the records are cut into K runs of R; for each run, phase 1 reads its
// records in record-number order into consecutive slots (key and record number),
// phase 2 sorts the slots in memory (run_order.h) and phase 3 appends them in sorted
// order to temporary file 0, so that run k occupies slots k * R onward there.
#ifndef QX_SORT_SORT_RUNS_H_
#define QX_SORT_SORT_RUNS_H_

#include <cstdint>

#include "base/status.h"
#include "sort/sort_job.h"

namespace qx {

// After success the last run's slots stay in the slot area, job.run_order their
// sorted order.
Status make_runs(SortJob& job);

}  // namespace qx

#endif  // QX_SORT_SORT_RUNS_H_

// Phase 5: the records of the file to sort, in the order of the sorted slots, appended
// to temporary file 2 (gathered into blocks of the staging buffer).
//
// Each slot names its record by number, and those numbers come in no order. The
// records are read in large transfers all the same:
//
//   all fit the cache   the N records are read with one transfer and taken from it.
//   otherwise           the sorted slots are taken a stretch at a time, as many as three
//                       quarters of the cache hold with their record numbers. The file is
//                       split into windows of a quarter of the cache each; the records
//                       a stretch needs from one window are read with one transfer (from
//                       the first of them to the last) and copied to their places, and
//                       the stretch is then appended. The file is read about once per
//                       stretch.
//
// Should a transfer fail, its records are read one at a time, so that a failure names
// the very record it hit.
#ifndef QX_SORT_FETCH_RECORDS_H_
#define QX_SORT_FETCH_RECORDS_H_

#include "base/status.h"
#include "sort/block_io.h"
#include "sort/sort_job.h"

namespace qx {

// `slots` yields the N sorted slots.
Status fetch_records(SortJob& job, ItemStream slots);

}  // namespace qx

#endif  // QX_SORT_FETCH_RECORDS_H_

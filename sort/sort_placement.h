// Step 4, placement: the sorted records go back into the file to sort as records
// first, first + 1, ... This is the only step that writes the file to sort.
//
//   W, one run      the sorted slots (in memory) are copied into the file.
//   W, merged       the final merge left the records in key order in temporary file 2;
//                   they are copied into the file.
//   otherwise       phase 5: for each sorted slot the record it names is read from the
//                   file and appended to temporary file 2 (sort/fetch_records.h);
//                   phase 6: temporary file 2 is copied into the file.
//
// The copy is one pass over whole blocks. Should a write into the file fail part way,
// the records already overwritten are put back from the slots and temporary file 2,
// which still hold every record, so the file keeps its old order.
#ifndef QX_SORT_SORT_PLACEMENT_H_
#define QX_SORT_SORT_PLACEMENT_H_

#include "base/status.h"
#include "sort/sort_job.h"
#include "sort/sort_merge.h"

namespace qx {

// K = 1: the sorted run is in the slot area (and in temporary file 0).
Status place_single_run(SortJob& job);
// K >= 2, after merge_runs.
Status place_merged(SortJob& job, const MergeResult& merged);

}  // namespace qx

#endif  // QX_SORT_SORT_PLACEMENT_H_

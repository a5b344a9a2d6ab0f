// Phase 4: the runs in temporary file 0 are merged into one sorted sequence.
//
// A pass merges groups of at most F sequences: with C sequences, G = ceil(C / F)
// groups of ceil(C / G) each, the last taking the rest; each group is merged from the
// source file into the other temporary file at the place its sequences occupied, and
// the two files then change roles. A pass whose sequences number F or fewer is the
// final merge. So K <= F runs take one merge, K <= F * F runs two passes, and more runs
// further passes; every pass keeps every slot.
//
// In a merge each sequence has a 16-byte descriptor and an equal share of the rest of
// the slot area as its buffer, refilled from the file with one read as it empties; the
// smallest current slot is written next (see SlotOrder). When the sequences are so many
// that an equal share of the read-ahead area (SortMemory) is larger, that share is the
// buffer instead: the same slots in the same order, in fewer reads. The output is
// gathered into blocks. The final merge of a whole-record key (W) writes the records, not the slots,
// into temporary file 2 in key order, from where they are copied into the file to sort.
#ifndef QX_SORT_SORT_MERGE_H_
#define QX_SORT_SORT_MERGE_H_

#include <cstdint>

#include "base/status.h"
#include "sort/sort_job.h"

namespace qx {

struct MergeResult {
  // The temporary file holding all N slots in key order (not for W).
  int16_t sorted_slots = -1;
  // The temporary file holding all N slots, in any order: the input of the final merge.
  int16_t all_slots = -1;
};

// Number of merges (the "Run %d of %d" count of phase 4) for K runs with fan-in F.
int64_t merge_count(int64_t runs, int64_t fan_in);

// REQUIRES: K >= 2 and F >= 2; the runs are in temporary file 0.
Status merge_runs(SortJob& job, MergeResult* result);

}  // namespace qx

#endif  // QX_SORT_SORT_MERGE_H_

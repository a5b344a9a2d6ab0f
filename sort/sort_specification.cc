/*
 * Runs the phases in order and stops at the first failure; a single run skips the merge and goes
 * straight to placement.
 */
#include "sort/sort_specification.h"

#include "sort/sort_merge.h"
#include "sort/sort_placement.h"
#include "sort/sort_runs.h"

namespace qx {

Status sort_specification(SortJob& job) {
  job.progress.set_records(job.geometry.count);
  if (Status s = make_runs(job)) return s;
  if (job.geometry.run_count == 1) return place_single_run(job);
  MergeResult merged;
  if (Status s = merge_runs(job, &merged)) return s;
  return place_merged(job, merged);
}

}  // namespace qx

// Sorting one specification in place: runs (phases 1 to 3), the merge (phase 4) when
// there is more than one run, and placement (phases 5 and 6, or the whole-record
// copy). Each failure has shown its message; the file to sort then still holds its
// records in their old order.
#ifndef QX_SORT_SORT_SPECIFICATION_H_
#define QX_SORT_SORT_SPECIFICATION_H_

#include "base/status.h"
#include "sort/sort_job.h"

namespace qx {

// REQUIRES: sort_spec_problem(job.spec, budget) is null; N >= 2.
Status sort_specification(SortJob& job);

}  // namespace qx

#endif  // QX_SORT_SORT_SPECIFICATION_H_

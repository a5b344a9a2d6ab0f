// The walk of the check run over its selection: the sort order's index from the start
// key to the end key, each employee that passes the filter, and the chain of its checks
// (order 4: the one check of the index entry, the keys of checks outside the selection's
// dates passed over without being read, payroll/check_date_skip.h). Each check the verdict takes is handed to
// the visitor under the record lock of its check record, read again once the lock is
// granted, so that what is printed is the check as it stands and a check another
// station has printed meanwhile is passed over.
#ifndef QX_PAYROLL_CHECKS_CHECK_TRAVERSAL_H_
#define QX_PAYROLL_CHECKS_CHECK_TRAVERSAL_H_

#include "payroll/checks/check_run_state.h"

namespace qx {

// What the run does with a check it takes (record in the check file's record buffer,
// its employee in the employee file's, run.check_record its record number, the type
// caches reset). It sets run.stopped to end the walk.
using CheckVisitor = void (*)(CheckRun& run);

// REQUIRES: build_selection_range has been run.
// A check whose lock another station holds is passed over without a message; a check
// of no net amount that a check form would mark is marked printed and written back
// under its lock (a write that fails stops the walk there). The screen preview
// (run.preview) takes no lock and marks nothing.
// A damaged index ends the walk with its message; a chain that leads back into itself
// ends with the record layer's message of a damaged file.
void traverse_selection(CheckRun& run, CheckVisitor visit);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_TRAVERSAL_H_

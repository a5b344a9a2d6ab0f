// How a report hands its work file to the sort utility: the specifications are
// written to the console's sort request file and the program chains to SORT00, which
// sorts and chains on to the program the specifications name.
#ifndef QX_SORT_START_SORT_H_
#define QX_SORT_START_SORT_H_

#include "base/status.h"
#include "sort/sort_request.h"

namespace qx {

// Writes specs[0], specs[1], ... (ended by a null pointer) as records 0, 1, ... of the
// sort request file, sets the next-program name to SORT0002.OVR and ends the program;
// returns only after a failure, with its status. A failed creation is shown with
// location 80 and "WORK%02d.DAT" (unless message display is suppressed); a failed write
// closes and deletes the file without a message.
Status start_sort(const SortSpec* const* specs);

// The sort request file's name as messages show it: "WORK%02d.DAT" of the console, for
// the caller that shows a failed write (which start_sort leaves to it).
const char* sort_request_display_name();

}  // namespace qx

#endif  // QX_SORT_START_SORT_H_

// The company's work directory: the one its data dictionary names for the consoles' work
// files (the dictionary's last record, a path-table entry). The payroll programs keep
// the files they make for themselves there.
#ifndef QX_PAYROLL_WORK_DIRECTORY_H_
#define QX_PAYROLL_WORK_DIRECTORY_H_

#include "base/status.h"
#include "data/path_table.h"

namespace qx {

inline constexpr int16_t kWorkDirectoryLocation = 96;

// The work directory of the program context's module and company into `directory`. An
// open of the dictionary that answers 7 is tried again after a short pause for as long
// as it does; a dictionary that does not exist gives the current directory (empty).
// Returns 0, or the failing status after it has been shown: with location 96 and the
// dictionary's name for the dictionary, by the path table's look-up for its own
// failures.
Status company_work_directory(char directory[kPathEntrySize]);

}  // namespace qx

#endif  // QX_PAYROLL_WORK_DIRECTORY_H_

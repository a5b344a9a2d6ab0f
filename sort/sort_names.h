// Names of the sort utility's files, in the work directory:
//   the sort request file   "WORK%02d.DAT"     with the console number
//   temporary file n        "SORT%1d%02d.DAT"  with n (0 to 2) and the console number
//
// The work directory is the path-table entry that the last record of the data
// dictionary "%s%4s%2sFR.DAT" (AUSER, module code, company code) names at its byte 28.
// Without a dictionary, with index 0, or with the company code "00", it is empty (the
// current directory).
#ifndef QX_SORT_SORT_NAMES_H_
#define QX_SORT_SORT_NAMES_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int kSortFileNameSize = 80;
inline constexpr int16_t kSortRequestFile = -1;

// The work directory into `directory` (kSortFileNameSize bytes). A failure after the
// dictionary has opened shows its status with location 80 and " - " with the
// dictionary's or the path table's name, and is returned (the directory is then empty).
Status sort_work_directory(char* directory);
// The work directory followed by the name of file n (kSortRequestFile or 0 to 2).
// REQUIRES: destination holds kSortFileNameSize bytes.
Status sort_file_name(char* destination, int16_t n);

}  // namespace qx

#endif  // QX_SORT_SORT_NAMES_H_

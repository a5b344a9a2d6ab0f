// The path table UTPATHTB.DAT (in AUSER): 52-byte entries of directory texts, entry
// 1 to the last (header offset 12); and the names of the consoles' work files.
#ifndef QX_DATA_PATH_TABLE_H_
#define QX_DATA_PATH_TABLE_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int kPathEntrySize = 52;
inline constexpr int kWorkFileNameSize = 80;

inline constexpr Status kNoPathEntry = -1;  // index 0 or one past the last entry

// 0 with the directory in destination (52 bytes), kNoPathEntry (no message) for index
// 0 or one past the last entry, or the failing status (reported with location 87).
Status lookup_path(int16_t index, char* destination);
// The directories of entries 1 to the last (at most `capacity`), into `entries`, for a
// look at every folder the table names: a missing table is not created and nothing is
// shown. The number of entries read; 0 when there is no table or it cannot be read.
int path_table_entries(char (*entries)[kPathEntrySize], int capacity);
// The console's work file: the dictionary's work directory and "%s%02dWK.DAT".
// REQUIRES: destination holds kWorkFileNameSize bytes.
Status work_file_name(char* destination);
// Shows message `status` with location 96 and the name of kind 1 (dictionary),
// 2 (path table) or 3 (work file).
Status report_name_error(int16_t kind, Status status);

}  // namespace qx

#endif  // QX_DATA_PATH_TABLE_H_

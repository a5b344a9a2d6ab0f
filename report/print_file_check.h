// Which names may be a print file. A print file is created empty, or replaced when the
// user lets an existing one go, so a name typed at the file question must not lead to
// the installation's own files: "AUSER/UTCONFIG.DAT" answered Y to "Delete" would put
// a register in place of the station file and stop every station.
//
// Refused are:
//   - a name that is a symbolic link (kLinkRefused): the report would be written
//     wherever the link points;
//   - a name in the folder of AUSER, AFILES or APROGS, or in a folder below one, when
//     the variable is set (kPrintFileRefused); the folders are compared with every
//     link and "." or ".." resolved, so another spelling of them is refused as well;
//   - a name of the product's files ("UT....DAT" and the module's own, "QXPY....DAT")
//     in a folder that a path-table entry names, or in the current folder when AUSER,
//     AFILES or APROGS is unset and so names it (kPrintFileRefused): the data files the
//     dictionary leads to, the company's files and the work files;
//   - a name longer than the system can open (kNameTooLong): more than kPathLimit
//     characters, or a folder or file name in it of more than kNameLimit
//     (platform/platform.h);
//   - a name whose folder does not exist, or is no folder (kFolderNotFound).
#ifndef QX_REPORT_PRINT_FILE_CHECK_H_
#define QX_REPORT_PRINT_FILE_CHECK_H_

#include <cstddef>

#include "base/status.h"

namespace qx {

// kOk when `name` may be a print file; kNameTooLong, kFolderNotFound, kLinkRefused or
// kPrintFileRefused otherwise. The name's last component is upper-cased in place
// first, as the file services do with it. A folder that cannot be looked into (the
// user's rights) is left to the file services, which say so.
Status check_print_file_name(char* name);

// The folder part of `name` (up to its last '/', "" for none) into out (size bytes).
void print_file_folder(const char* name, char* out, size_t size);

}  // namespace qx

#endif  // QX_REPORT_PRINT_FILE_CHECK_H_

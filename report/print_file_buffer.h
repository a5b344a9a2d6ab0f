// The lines of a report to a print file are gathered and written in blocks rather than
// line by line: a block goes to the file when the next line does not fit, at the end
// of every page, and before the file is closed (the end of the report, the stop
// dialogue). A block that cannot be written is reported at location 66 and the report
// goes on; what was written before stays in the file. Its status is kept for the
// program as the report's first failed write (note_write_failure).
#ifndef QX_REPORT_PRINT_FILE_BUFFER_H_
#define QX_REPORT_PRINT_FILE_BUFFER_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int kPrintFileBlockSize = 4096;

// Adds a line (with its line end) for the print file of the print state.
void write_print_file(const char* line, int length);

// Writes what has been gathered to the print file (write block at the current
// position). Returns 0, or the status shown at location 66.
Status flush_print_file();

// Forgets what has been gathered (a print file that is opened anew).
void discard_print_file_lines();

}  // namespace qx

#endif  // QX_REPORT_PRINT_FILE_BUFFER_H_

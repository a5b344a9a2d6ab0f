// The lines of a report to a print file are gathered and written in blocks rather than
// line by line: a block goes to the file when the next line does not fit, at the end
// of every page, and before the file is closed (the end of the report, the stop
// dialogue). A block that cannot be written stops the report (report/print_failure.h:
// message 436 at location 66 with the file's name and the reason); what was written
// before stays in the file, and nothing more is written to it. The fatal exit writes
// out what has been gathered before it closes the file.
#ifndef QX_REPORT_PRINT_FILE_BUFFER_H_
#define QX_REPORT_PRINT_FILE_BUFFER_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int kPrintFileBlockSize = 4096;

// Adds a line (with its line end) for the print file of the print state.
void write_print_file(const char* line, int length);

// Writes what has been gathered to the print file (write block at the current
// position). Returns 0, or the status of the failed write (the report's failure).
Status flush_print_file();

// Writes out what has been gathered and closes the print file (the end of the report,
// the stop dialogue). The close is the file's last write-back: its failure, like a
// failed write, is the report's failure, shown once.
void close_print_file();

// Forgets what has been gathered (a print file that is opened anew).
void discard_print_file_lines();

}  // namespace qx

#endif  // QX_REPORT_PRINT_FILE_BUFFER_H_

// A report stops at its first failed write. A line that cannot reach the printer, the
// spooler command or the print file is shown at once with the device or file and the
// reason (location 66), kept as the report's failure until the next start_print, and
// from then on nothing more is written to the destination: a device that refuses is
// not tried line after line, and what did reach it is never taken for the whole
// report. Programs look at print_failure to end their walk, and a program that marks
// its records as printed asks confirm_printed_lines before it marks one.
//
// Messages (location 66): 435 a printer write or close, with "LPT1 (/dev/full): disk
// full"; 436 a print file write, with "REGISTER.TXT: disk full".
#ifndef QX_REPORT_PRINT_FAILURE_H_
#define QX_REPORT_PRINT_FAILURE_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int16_t kPrintWriteLocation = 66;

// The first failed write of the report since start_print; 0 while every line so far
// has reached its destination.
Status print_failure();

// Writes to the printer; a failure stops the report (shown as message 435 with what
// the printer service met; print_failure keeps it). Nothing is written once the report
// has stopped.
void write_report_to_printer(const void* data, int32_t count);

// A printer close that failed (the spooler command did not take the job) stops the
// report as a failed write does, unless it had stopped before.
void note_printer_close(Status status);

// The print file's write of `status` failed: message 436 with the file's name and the
// reason, and the report stops. Only the first failure is shown.
void stop_at_print_file_failure(Status status);

// The print file could not be opened (already shown at location 78): the report
// stops without a second message.
void stop_at_print_file_open(Status status);

// Writes out what the print file has gathered and returns print_failure(): 0 when
// every line printed so far has reached its destination.
Status confirm_printed_lines();

// Forgets the failure: a new report starts (start_print).
void clear_print_failure();

}  // namespace qx

#endif  // QX_REPORT_PRINT_FAILURE_H_

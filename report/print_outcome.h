// The end of a report to a print file or a printer, said on the message line: where
// the output went and how many pages it has, so that the clerk need not look for it.
//
//   Printed 3 pages to /home/pay/REGISTER.TXT
//   Printed 1 page on printer 1, LPT1 (/home/pay/LPT1.PRN)
//   Printing failed at page 2: /home/pay/REGISTER.TXT
//   Printing aborted at page 2: printer 0, LPT1 (lp:office)
//
// A file is named by its full name, a printer by its number, its device and where its
// output lands (printer_devices.h). A line longer than the message line shows the end
// of that name.
#ifndef QX_REPORT_PRINT_OUTCOME_H_
#define QX_REPORT_PRINT_OUTCOME_H_

#include <cstddef>

namespace qx {

// The outcome line of the report in the print state (destination F, P or C) into out
// (size bytes, at most 79 characters are written); "" for other destinations.
void format_print_outcome(char* out, size_t size);

// Shows the outcome line on the message line and keeps it for the program's screen,
// which the program draws anew after the report (console/screen_header.h).
void keep_print_outcome();

}  // namespace qx

#endif  // QX_REPORT_PRINT_OUTCOME_H_

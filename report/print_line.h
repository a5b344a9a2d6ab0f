// Writing assembled lines to the print destination, and ending pages.
#ifndef QX_REPORT_PRINT_LINE_H_
#define QX_REPORT_PRINT_LINE_H_

#include <cstdint>

namespace qx {

inline constexpr char kContinuePrompt[] = "Please Enter RTN To Continue:";

// Writes one line to the destination with its line end, counts it on the page and
// refills buffer with report-width spaces; then, while the set being printed allows
// it, looks at the keys the user typed (check_print_keys). On the screen every 20th
// line of a page waits for a key first, and lines are shown through the terminal's
// width (report/screen_view.h). A line longer than the widest report is cut.
// A line that cannot be written to the printer or the print file stops the report
// (report/print_failure.h): it is shown, and nothing more reaches the destination.
// REQUIRES: buffer holds a zero-terminated line and room for the report width + 1.
void print_line(char* buffer);

// Finishes the page: on the screen a pause; on other destinations blank lines up to
// the page length, or a form feed when no print layout is in use. Line on page is 0
// afterwards.
void end_page();

// Whether a key has been typed and not read yet (it stays to be read).
bool key_waiting();

// Drops every key that has been typed and not read yet.
void discard_typed_keys();

}  // namespace qx

#endif  // QX_REPORT_PRINT_LINE_H_

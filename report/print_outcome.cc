/*
 * Turns the state of a report into one line of text and puts it on the message line.
 * format_print_outcome first words the result from the page count and the failure or abort state,
 * then adds the file or printer name, cut to the columns left. The state is read at the moment of
 * the call, so destination, page count and failure must still be those of the report.
 */
#include "report/print_outcome.h"

#include <cstring>

#include "base/format.h"
#include "base/text_helpers.h"
#include "console/screen_header.h"
#include "platform/platform.h"
#include "report/print_failure.h"
#include "report/print_state.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kLineWidth = 79;  // the message line; column 79 would wrap
constexpr int16_t kMessageLineRow = 23;
constexpr int16_t kMessageLineFlags = 2;
constexpr int kDeviceSize = 24;

// What became of the report, before the place it went to: "Printed 3 pages to",
// "Printing failed at page 2:".
void format_what(char* out, size_t size, bool to_file) {
  const PrintState& p = print_state();
  const long pages = p.pages_printed;
  // A failed write outranks an abort by the user. A report stopped before its first page was
  // counted is said to have stopped at page 1.
  const char* stopped = print_failure() != kOk ? "failed" : p.stopped_by_user ? "aborted" : nullptr;
  if (stopped) {
    format_to_buffer(out, size, "Printing %s at page %ld:", stopped, pages > 0 ? pages : 1L);
  } else {
    format_to_buffer(out, size, "Printed %ld page%s %s", pages, pages == 1 ? "" : "s",
                     to_file ? "to" : "on");
  }
}

// The print file by its full name (as typed when it cannot be resolved).
void format_file_outcome(char* out, size_t size, const char* what) {
  char full[kPrintFileNameSize];
  const char* name = print_state().print_file_name;
  if (platform().resolve_path(name, full, sizeof full) < 0) format_to_buffer(full, "%s", name);
  // The name gets what the wording and one space leave: "Printed 3 pages to" has 18 characters, so
  // 79 - 18 - 1 = 60 remain.
  const int room = kLineWidth - static_cast<int>(std::strlen(what)) - 1;
  char shown[kLineWidth + 1];
  format_to_buffer(out, size, "%s %s", what, shown_tail(full, room, shown, sizeof shown));
}

// The printer by its number and device, and where its output landed.
void format_printer_outcome(char* out, size_t size, const char* what) {
  char device[kDeviceSize] = "";
  char target[kPrintFileNameSize] = "";
  // Without a description of the output the line ends at the printer number.
  if (!describe_printer_output(device, sizeof device, target, sizeof target)) {
    format_to_buffer(out, size, "%s printer %d", what, print_state().printer);
    return;
  }
  char head[kLineWidth + 1];
  format_to_buffer(head, "%s printer %d, %s", what, print_state().printer, device);
  // "Printed 1 page on printer 1, LPT1" has 33 characters, which leaves 79 - 33 - 3 = 43 for the
  // target.
  const int room = kLineWidth - static_cast<int>(std::strlen(head)) - 3;  // " (" and ")"
  char shown[kLineWidth + 1];
  format_to_buffer(out, size, "%s (%s)", head, shown_tail(target, room, shown, sizeof shown));
}

}  // namespace

void format_print_outcome(char* out, size_t size) {
  // With no room even for the terminator, out must not be touched.
  if (size == 0) return;
  out[0] = '\0';
  const uint8_t destination = print_destination();
  if (destination != kToFile && destination != kToPrinter && destination != kToPrintMode) return;
  char what[48];
  format_what(what, sizeof what, destination == kToFile);
  char line[kLineWidth + 1];
  if (destination == kToFile) {
    format_file_outcome(line, sizeof line, what);
  } else {
    format_printer_outcome(line, sizeof line, what);
  }
  format_to_buffer(out, size, "%s", line);
}

void keep_print_outcome() {
  char line[kLineWidth + 1];
  format_print_outcome(line, sizeof line);
  // Other destinations give an empty line, and the message row then stays as it is.
  if (!line[0]) return;
  blank_line(kMessageLineRow);
  // The line goes in as an argument because a file name may hold a percent sign.
  print_at(kMessageLineRow, 0, kMessageLineFlags, "%s", line);
  set_attributes(0);
  keep_for_message_line(line);
}

}  // namespace qx

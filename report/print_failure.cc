#include "report/print_failure.h"

#include <cstring>

#include "base/format.h"
#include "base/text_helpers.h"
#include "report/print_file_buffer.h"
#include "report/print_state.h"
#include "services/error_reason.h"
#include "services/messages.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kFailureTextSize = 128;
constexpr int kWindowLineWidth = 60;

bool keep_first(Status status) {
  PrintState& p = print_state();
  if (p.write_failure != kOk || status == kOk) return false;
  p.write_failure = status;
  return true;
}

void show_printer_failure() {
  char text[kFailureTextSize] = "";
  describe_printer_failure(text, sizeof text);
  show_message(kPrintWriteLocation, kPrinterWriteFailed, text);
}

// Why a print file write failed: the error the service classified, or what its status
// says where no system call failed.
const char* print_file_reason(Status status, char* out, size_t size) {
  if (status == kShortTransfer) {
    format_to_buffer(out, size, "written only in part");
  } else if (status == kLocked) {
    format_to_buffer(out, size, "locked by another station");
  } else {
    error_reason(last_error_number(), out, size);
  }
  return out;
}

}  // namespace

Status print_failure() { return print_state().write_failure; }

void write_report_to_printer(const void* data, int32_t count) {
  if (print_failure() != kOk) return;
  if (keep_first(svc_write_printer(data, count))) show_printer_failure();
}

void note_printer_close(Status status) {
  if (keep_first(status)) show_printer_failure();
}

void stop_at_print_file_failure(Status status) {
  if (!keep_first(status)) return;
  char reason[64];
  print_file_reason(status, reason, sizeof reason);
  // The message's line holds 60 characters: a long name is shown by its end, so that
  // the reason after it stays in view.
  const int name_width = kWindowLineWidth - 2 - static_cast<int>(std::strlen(reason));
  char name[kWindowLineWidth + 1];
  shown_tail(print_state().print_file_name, name_width, name, sizeof name);
  char text[kFailureTextSize];
  format_to_buffer(text, "%s: %s", name, reason);
  show_message(kPrintWriteLocation, kPrintFileWriteFailed, text);
}

void stop_at_print_file_open(Status status) { keep_first(status); }

Status confirm_printed_lines() {
  if (print_destination() == kToFile && print_failure() == kOk) ignore_status(flush_print_file());
  return print_failure();
}

void clear_print_failure() { print_state().write_failure = kOk; }

}  // namespace qx

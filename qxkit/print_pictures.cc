/*
 * Runs the drawing of a print file as a PDF or of one page as a PNG, and turns the outcome into
 * shell messages and an exit code. Both functions let the drawing fill a PrintFileDrawing, whose
 * page count, picture size and losses feed the message. A success goes to *said and a failure to
 * *err, each added to what is there.
 */
#include "qxkit/print_pictures.h"

#include <fmt/format.h>

#include <cstring>

#include "services/error_reason.h"

namespace qx::kit {
namespace {

std::string reason(int error) {
  char text[64];
  // The text is copied into the returned string before the local buffer goes out of scope.
  return error_reason(error, text, sizeof text);
}

// Why a drawing failed: the folder that cannot be written in, the file and its error,
// or the drawing's own fault.
std::string failure_text(const char* command, const DrawOutcome& o) {
  // A name ending in '/' marks the folder as the trouble, not the file. An error of 0 leaves the
  // drawing's own fault as the reason.
  if (o.error != 0 && !o.file.empty() && o.file.back() == '/') {
    return fmt::format("qxkit {}: cannot write in {}: {}\n", command, o.file, reason(o.error));
  }
  if (o.error != 0) return fmt::format("qxkit {}: {}: {}\n", command, o.file, reason(o.error));
  return fmt::format("qxkit {}: {}: {}\n", command, o.file, o.fault);
}

// What of the print file is not on the paper as it stands in the file.
std::string losses_note(const PrintFileDrawing& drawn) {
  // Stays empty when nothing was lost, so callers append it without a test.
  std::string note;
  if (drawn.unknown_bytes != 0) {
    note += fmt::format("  {} byte(s) that are not text drawn as placeholders\n",
                        static_cast<long long>(drawn.unknown_bytes));
  }
  if (drawn.cut_lines != 0) {
    note += fmt::format("  {} line(s) longer than the paper cut at its edge\n",
                        static_cast<long long>(drawn.cut_lines));
  }
  return note;
}

}  // namespace

std::string pdf_name_for(const std::string& print_file) {
  const size_t slash = print_file.rfind('/');
  const size_t dot = print_file.rfind('.');
  // The dot must lie inside the last name and not begin it: "dir.v2/REPORT" and ".hidden" have no
  // extension, while "a.tar.gz" gives "a.tar.pdf".
  const bool has_extension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? print_file.substr(0, dot) : print_file) + ".pdf";
}

int print_file_to_pdf(const std::string& in, const std::string& out,
                      const PrintFileLayout& layout, std::string* said, std::string* err) {
  PrintFileDrawing drawn;
  DrawOutcome outcome = draw_print_file_pdf(in, out, layout, &drawn);
  if (!outcome.ok()) {
    *err += failure_text("pdf", outcome);
    return 1;
  }
  *said += fmt::format("wrote {} page{} of {} to {}\n", drawn.pages, drawn.pages == 1 ? "" : "s",
                       in, out);
  *said += losses_note(drawn);
  return 0;
}

int print_file_page_to_png(const std::string& in, int page, const std::string& out,
                           const PrintFileLayout& layout, int dots_per_inch, std::string* said,
                           std::string* err) {
  PrintFileDrawing drawn;
  DrawOutcome outcome = draw_print_file_png(in, page, out, layout, dots_per_inch, &drawn);
  // Handled before the general failure, since only this message uses drawn.pages, which the
  // drawing fills even when the page is missing. The fault may be null, so it is tested before
  // strcmp.
  if (outcome.fault && std::strcmp(outcome.fault, kNoSuchPage) == 0) {
    *err += fmt::format("qxkit png: {} has {} page{}; there is no page {}\n", in, drawn.pages,
                        drawn.pages == 1 ? "" : "s", page);
    return 1;
  }
  if (!outcome.ok()) {
    *err += failure_text("png", outcome);
    return 1;
  }
  *said += fmt::format("wrote page {} of {} to {} ({} x {} pixels)\n", page, in, out, drawn.width,
                       drawn.height);
  *said += losses_note(drawn);
  return 0;
}

}  // namespace qx::kit

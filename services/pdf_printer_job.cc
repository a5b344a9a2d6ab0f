/*
 * Runs one printer job at a time through a single static PdfJob. open_pdf_job creates the job file
 * and returns its descriptor for the caller's writes, start_pdf_drawing attaches the drawing that
 * reads that file, and finish_pdf_job closes the descriptor, finishes the drawing and resets the
 * state for the next job.
 */
#include "services/pdf_printer_job.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "base/format.h"
#include "platform/platform.h"
#include "printout/job_pdf.h"
#include "printout/page_setup.h"
#include "services/environment.h"

namespace qx {
namespace {

constexpr int kNameAttempts = 100;
constexpr char kJobExtension[] = ".PRN";  // as long as ".pdf"
constexpr int16_t kFirstEscpPrinter = 4;

struct PdfJob {
  bool open = false;
  int16_t printer = 0;
  std::string job_file;
  std::string pdf_file;
  std::unique_ptr<JobPdf> drawing;
};

PdfJob& job() {
  static PdfJob j;
  return j;
}

// Kept apart from PdfJob so that the name outlives the reset in finish_pdf_job.
std::string& last_pdf() {
  static std::string name;
  return name;
}

// The jobs this station has started, for their names.
int& jobs_started() {
  static int n = 0;
  return n;
}

PrinterLanguage language_of(int16_t printer) {
  return printer >= kFirstEscpPrinter ? PrinterLanguage::kEscP : PrinterLanguage::kPcl;
}

}  // namespace

int open_pdf_job(const char* dir, const char* device, int16_t printer) {
  PdfJob& j = job();
  j = PdfJob{};
  const LocalTime t = platform().local_time();
  const size_t length = std::strlen(dir);
  const char* separator = length > 0 && dir[length - 1] == '/' ? "" : "/";
  // The time was read once, so attempts differ only in the counter, which advances for taken names
  // too.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The name and its extension must fit a path whole: a name cut short would be
    // another file, perhaps in another folder.
    char base[kPathLimit + 1];
    const int n = format_to_buffer(base, "%s%s%04d%02d%02d-%02d%02d%02d-c%02d-%s-%d", dir,
                                   separator, t.year, t.month, t.day, t.hour, t.minute, t.second,
                                   console_number(), device, ++jobs_started());
    if (n + static_cast<int>(sizeof kJobExtension) - 1 > kPathLimit) return -ENAMETOOLONG;
    j.job_file = std::string(base) + kJobExtension;
    j.pdf_file = std::string(base) + ".pdf";
    if (platform().path_exists(j.pdf_file.c_str())) continue;
    // Exclusive creation fails on a job file that is already there, so its bytes are kept and the
    // next counter is tried.
    int fd = platform().open_file(j.job_file.c_str(), kOpenWrite | kOpenCreate | kOpenExclusive);
    if (fd == -EEXIST) continue;
    if (fd < 0) return fd;
    j.open = true;
    j.printer = printer;
    last_pdf() = j.pdf_file;
    return fd;
  }
  return -EEXIST;
}

const char* last_pdf_job() { return last_pdf().c_str(); }

DrawOutcome start_pdf_drawing(int16_t page_length) {
  PdfJob& j = job();
  if (!j.open || j.drawing) return {};
  PageSetup setup;
  setup.language = language_of(j.printer);
  if (page_length > 0) setup.page_length = page_length;
  j.drawing = std::make_unique<JobPdf>(j.job_file, j.pdf_file, setup);
  DrawOutcome started = j.drawing->start();
  // Without a drawing, finish_pdf_job treats the job as one that printed nothing, and a later call
  // may try to start again.
  if (!started.ok()) j.drawing.reset();
  return started;
}

DrawOutcome finish_pdf_job(int fd) {
  PdfJob& j = job();
  int closed = platform().close_file(fd);
  DrawOutcome outcome;
  if (j.drawing) outcome = j.drawing->finish();
  // A close error is reported only when the drawing gave none of its own; either failure keeps the
  // job file.
  if (closed < 0 && outcome.ok()) outcome = file_failure(-closed, j.job_file);
  // Drawn, or nothing printed: the job file has served.
  if (outcome.ok()) platform().remove_file(j.job_file.c_str());
  j = PdfJob{};
  return outcome;
}

}  // namespace qx

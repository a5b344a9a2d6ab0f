#include "printout/job_pdf.h"

#include <vector>

#include "platform/platform.h"
#include "printout/mono_font.h"
#include "printout/page_reader.h"
#include "printout/pdf_pages.h"

namespace qx {
namespace {

constexpr size_t kReadBlock = 1 << 16;
// How long the worker waits for the program to write more when it has drawn all so far.
constexpr int kWaitForBytesMs = 5;

}  // namespace

JobPdf::JobPdf(std::string job_file, std::string pdf_file, const PageSetup& setup)
    : job_file_(std::move(job_file)), setup_(setup), pdf_(std::move(pdf_file), Replace::kNever) {}

JobPdf::~JobPdf() {
  stop_worker();
  if (job_fd_ >= 0) platform().close_file(job_fd_);
}

DrawOutcome JobPdf::start() {
  DrawOutcome outcome;
  if (!mono_font(&outcome)) return outcome;
  job_fd_ = platform().open_file(job_file_.c_str(), kOpenRead);
  if (job_fd_ < 0) {
    outcome = file_failure(-job_fd_, job_file_);
    job_fd_ = -1;
    return outcome;
  }
  if (outcome = pdf_.open(); !outcome.ok()) return outcome;
  int r = platform().start_worker(&JobPdf::work, this);
  if (r < 0) return file_failure(-r, pdf_.path());
  running_ = true;
  running_once_ = true;
  return {};
}

DrawOutcome JobPdf::finish() {
  stop_worker();
  // A drawing that has not come to its end (finish was reached from the worker itself,
  // by a fault's exit) leaves no PDF.
  if (running_once_ && !done_.load(std::memory_order_acquire)) {
    pdf_.abandon();
    return drawing_failure("the drawing did not end", pdf_.path());
  }
  // A job that printed nothing makes no PDF.
  if (!drawn_.ok() || pages_ == 0) {
    pdf_.abandon();
    return drawn_;
  }
  return pdf_.commit();
}

void JobPdf::stop_worker() {
  if (!running_) return;
  complete_.store(true, std::memory_order_release);
  platform().join_worker();
  running_ = false;
}

void JobPdf::work(void* self) { static_cast<JobPdf*>(self)->draw(); }

void JobPdf::draw() {
  Platform& io = posix_platform();
  DrawOutcome font_outcome;
  const MonoFont* font = mono_font(&font_outcome);  // loaded by start()
  PdfPages pdf(io, pdf_.fd(), pdf_.path(), *font);
  PageReader reader(setup_, &pdf);
  std::vector<uint8_t> block(kReadBlock);
  for (int64_t offset = 0;;) {
    // Whether the job was complete is looked at before the read: a read that finds
    // nothing more after that is the job's end.
    const bool complete = complete_.load(std::memory_order_acquire);
    int64_t n = io.read_at(job_fd_, block.data(), block.size(), offset);
    if (n < 0) {
      drawn_ = file_failure(static_cast<int>(-n), job_file_);
      break;
    }
    if (n > 0) {
      reader.read(block.data(), static_cast<size_t>(n));
      offset += n;
      if (reader.stopped()) break;  // the PDF cannot be written
      continue;
    }
    if (complete) break;
    io.sleep_milliseconds(kWaitForBytesMs);
  }
  if (drawn_.ok()) reader.finish();
  DrawOutcome finished = pdf.finish();
  if (drawn_.ok()) drawn_ = finished;
  pages_ = pdf.pages();
  done_.store(true, std::memory_order_release);
}

}  // namespace qx

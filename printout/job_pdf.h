// A printer job drawn as a PDF while it is printed. The program writes the job's bytes
// to a file of their own (the job file) as it prints; a worker reads that file as it
// grows and draws its pages, so that drawing and printing go on side by side. When
// the job is complete the worker reads to the file's end, finishes the PDF, and the
// PDF is written whole or not at all under its name, which no file has yet.
//
//   JobPdf job(job_file, pdf_file, setup);
//   DrawOutcome started = job.start();   // before the job's first byte is drawn
//   ... the program writes to the job file ...
//   DrawOutcome done = job.finish();     // after its last write
//
// The worker's reads and writes go to the POSIX platform itself (platform/platform.h);
// opening, closing and naming the files is the program's own thread's.
#ifndef QX_PRINTOUT_JOB_PDF_H_
#define QX_PRINTOUT_JOB_PDF_H_

#include <atomic>
#include <memory>
#include <string>

#include "printout/draw_outcome.h"
#include "printout/page_setup.h"
#include "printout/whole_file.h"

namespace qx {

class JobPdf {
 public:
  JobPdf(std::string job_file, std::string pdf_file, const PageSetup& setup);
  ~JobPdf();
  JobPdf(const JobPdf&) = delete;
  JobPdf& operator=(const JobPdf&) = delete;

  // Loads the font, opens the job file for reading and the PDF's temporary file, and
  // starts the worker.
  DrawOutcome start();
  // The job is complete: waits for the worker and names the PDF. On failure nothing
  // is left under the PDF's name; the job file stays as it is. A job that put nothing
  // on paper makes no PDF (pages() is 0).
  DrawOutcome finish();

  int pages() const { return pages_; }

 private:
  static void work(void* self);
  void draw();
  void stop_worker();

  std::string job_file_;
  PageSetup setup_;
  WholeFile pdf_;
  int job_fd_ = -1;
  bool running_ = false;
  bool running_once_ = false;
  std::atomic<bool> complete_{false};  // the program has written the whole job
  std::atomic<bool> done_{false};      // the worker has finished the PDF
  // Set by the worker, read after it has been joined.
  DrawOutcome drawn_;
  int pages_ = 0;
};

}  // namespace qx

#endif  // QX_PRINTOUT_JOB_PDF_H_

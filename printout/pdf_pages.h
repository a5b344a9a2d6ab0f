// A PDF of printed pages, written by cairo to an open file as the pages come: each
// page at its own size, its text in the monospaced font (embedded, so that the text
// can be searched and copied).
#ifndef QX_PRINTOUT_PDF_PAGES_H_
#define QX_PRINTOUT_PDF_PAGES_H_

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "printout/draw_outcome.h"
#include "printout/mono_font.h"
#include "printout/printed_page.h"

namespace qx {

class PdfPages : public PageSink {
 public:
  // The PDF goes to `fd` (open for writing) through `io`; `name` is the file's name
  // for a failure and the document's title.
  // REQUIRES: fd stays open until finish(); font outlives this.
  PdfPages(Platform& io, int fd, const std::string& name, const MonoFont& font);
  ~PdfPages() override;
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  // Draws the page; false once the PDF cannot be written.
  bool page(const PrintedPage& page) override;
  // Writes the end of the document. Fails when any write failed, or cairo did.
  DrawOutcome finish();

  int pages() const { return pages_; }

 private:
  static cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length);
  // Writes the bytes gathered so far; false (and write_error_ set) when a write fails.
  bool flush();
  DrawOutcome outcome() const;

  Platform& io_;
  int fd_;
  std::string name_;
  const MonoFont& font_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  // cairo hands the document over in pieces of a few bytes: they are gathered and
  // written in large blocks.
  std::vector<unsigned char> pending_;
  int write_error_ = 0;
  int pages_ = 0;
};

}  // namespace qx

#endif  // QX_PRINTOUT_PDF_PAGES_H_

/*
 * Streams pages into a PDF: cairo passes pieces of the document to write_out(), which gathers them
 * in pending_ until flush() writes a block. The first write error stays in write_error_, and from
 * then on further pages are refused. finish() must be called while the descriptor is open, since
 * it writes the last block and tells whether the whole document succeeded.
 */
#include "printout/pdf_pages.h"

#include <cairo-pdf.h>

#include <cerrno>

#include "printout/page_drawing.h"
#include "printout/page_setup.h"

namespace qx {
namespace {

constexpr size_t kWriteBlock = 1 << 16;

}  // namespace

PdfPages::PdfPages(Platform& io, int fd, const std::string& name, const MonoFont& font)
    : io_(io), fd_(fd), name_(name), font_(font) {
  surface_ = cairo_pdf_surface_create_for_stream(&PdfPages::write_out, this, kLetterWidth,
                                                 kLetterHeight);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, name_.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "QXPY check processing");
  cr_ = cairo_create(surface_);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinted metrics may round glyph advances to whole units, which would shift columns at
  // fractional pitches.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

PdfPages::~PdfPages() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool PdfPages::page(const PrintedPage& page) {
  if (!outcome().ok()) return false;
  cairo_pdf_surface_set_size(surface_, page.width, page.height);
  draw_marks(cr_, page, font_);
  cairo_show_page(cr_);
  ++pages_;
  return outcome().ok();
}

DrawOutcome PdfPages::finish() {
  // Finishing makes cairo send the document's end through write_out(), so the flush has to follow
  // it.
  cairo_surface_finish(surface_);
  flush();
  return outcome();
}

cairo_status_t PdfPages::write_out(void* closure, const unsigned char* data,
                                   unsigned int length) {
  auto* self = static_cast<PdfPages*>(closure);
  if (self->write_error_ != 0) return CAIRO_STATUS_WRITE_ERROR;
  self->pending_.insert(self->pending_.end(), data, data + length);
  if (self->pending_.size() >= kWriteBlock && !self->flush()) return CAIRO_STATUS_WRITE_ERROR;
  return CAIRO_STATUS_SUCCESS;
}

bool PdfPages::flush() {
  const unsigned char* data = pending_.data();
  size_t length = pending_.size();
  while (length > 0 && write_error_ == 0) {
    int64_t n = io_.write(fd_, data, length);
    // A short write goes round the loop again; a write of 0 becomes EIO, as it would otherwise
    // repeat for ever.
    if (n <= 0) {
      write_error_ = n < 0 ? static_cast<int>(-n) : EIO;
      break;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  pending_.clear();
  return write_error_ == 0;
}

DrawOutcome PdfPages::outcome() const {
  // The write error comes first because it holds the cause, where cairo knows just that a write
  // failed.
  if (write_error_ != 0) return file_failure(write_error_, name_);
  cairo_status_t s = cairo_status(cr_);
  if (s == CAIRO_STATUS_SUCCESS) s = cairo_surface_status(surface_);
  if (s != CAIRO_STATUS_SUCCESS) return drawing_failure(cairo_status_to_string(s), name_);
  return {};
}

}  // namespace qx

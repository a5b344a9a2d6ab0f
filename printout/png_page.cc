/*
 * Paints one page on an in-memory cairo surface and sends its PNG encoding to a descriptor. Pages
 * are measured in points and the surface in pixels, so one ratio both sizes the picture and scales
 * the drawing. Encoding starts if the drawing succeeded, and a write error is kept beside cairo's
 * status.
 */
#include "printout/png_page.h"

#include <cerrno>
#include <cmath>

#include "printout/page_drawing.h"
#include "printout/page_setup.h"

namespace qx {
namespace {

struct PngStream {
  Platform& io;
  int fd;
  int error = 0;
};

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<PngStream*>(closure);
  while (length > 0) {
    int64_t n = out->io.write(out->fd, data, length);
    if (n <= 0) {
      out->error = n < 0 ? static_cast<int>(-n) : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

int pixels(double points, double dots_per_inch) {
  // Rounds to the nearest pixel: 960 points at 100 dots an inch is 1333.3, so 1333.
  return static_cast<int>(std::lround(points * dots_per_inch / kPointsPerInch));
}

}  // namespace

int picture_width(const PrintedPage& page, double dots_per_inch) {
  return pixels(page.width, dots_per_inch);
}

int picture_height(const PrintedPage& page, double dots_per_inch) {
  return pixels(page.height, dots_per_inch);
}

DrawOutcome write_page_png(Platform& io, int fd, const std::string& name, const PrintedPage& page,
                           const MonoFont& font, double dots_per_inch) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture_width(page, dots_per_inch),
                                 picture_height(page, dots_per_inch));
  cairo_t* cr = cairo_create(surface);
  // A new RGB24 surface starts black, which would hide black text.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, dots_per_inch / kPointsPerInch, dots_per_inch / kPointsPerInch);
  draw_marks(cr, page, font);
  cairo_surface_flush(surface);
  // cairo carries a failed surface into its context, so this check also covers a picture that
  // could not be created.
  cairo_status_t s = cairo_status(cr);
  PngStream out{io, fd};
  if (s == CAIRO_STATUS_SUCCESS) s = cairo_surface_write_to_png_stream(surface, &write_out, &out);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (out.error != 0) return file_failure(out.error, name);
  if (s != CAIRO_STATUS_SUCCESS) return drawing_failure(cairo_status_to_string(s), name);
  return {};
}

}  // namespace qx

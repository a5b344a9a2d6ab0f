// Draws the marks of a printed page with cairo, black on what the surface holds, in
// the monospaced font at the size of each mark's pitch: one run of glyphs for each
// pitch and weight that the page uses.
#ifndef QX_PRINTOUT_PAGE_DRAWING_H_
#define QX_PRINTOUT_PAGE_DRAWING_H_

#include <cairo.h>

#include "printout/mono_font.h"
#include "printout/printed_page.h"

namespace qx {

void draw_marks(cairo_t* cr, const PrintedPage& page, const MonoFont& font);

}  // namespace qx

#endif  // QX_PRINTOUT_PAGE_DRAWING_H_

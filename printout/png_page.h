// One printed page as a PNG picture: black text on white, at `dots_per_inch` (a letter
// page at 100 dots an inch is 850 by 1100 pixels).
#ifndef QX_PRINTOUT_PNG_PAGE_H_
#define QX_PRINTOUT_PNG_PAGE_H_

#include <string>

#include "platform/platform.h"
#include "printout/draw_outcome.h"
#include "printout/mono_font.h"
#include "printout/printed_page.h"

namespace qx {

inline constexpr double kDefaultDotsPerInch = 100;

// The picture's size in pixels.
int picture_width(const PrintedPage& page, double dots_per_inch);
int picture_height(const PrintedPage& page, double dots_per_inch);

// Draws the page and writes the picture to `fd` through `io`; `name` names the file
// in a failure.
DrawOutcome write_page_png(Platform& io, int fd, const std::string& name, const PrintedPage& page,
                           const MonoFont& font, double dots_per_inch);

}  // namespace qx

#endif  // QX_PRINTOUT_PNG_PAGE_H_

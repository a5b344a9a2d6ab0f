// The monospaced font that printed pages are drawn in: DejaVu Sans Mono and its bold,
// from Debian's fonts-dejavu-core, read once per process and kept.
#ifndef QX_PRINTOUT_MONO_FONT_H_
#define QX_PRINTOUT_MONO_FONT_H_

#include <cairo.h>

#include "printout/draw_outcome.h"

namespace qx {

inline constexpr char kMonoFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr char kMonoBoldFontFile[] =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

struct MonoFace {
  cairo_font_face_t* face = nullptr;
  // The glyph of each character code 0x20..0x7E; code 0 (an unknown byte) is the
  // replacement character U+FFFD.
  unsigned long glyphs[128] = {};
};

struct MonoFont {
  MonoFace regular;
  MonoFace bold;
  double advance = 0.6;  // a character's width, in ems: the size for a pitch follows
};

// The font, read on the first call. On failure *outcome says which file and why, and
// the result is null (a later call tries again).
// REQUIRES: the first successful call comes from the program's own thread, before a
// worker draws with the font.
const MonoFont* mono_font(DrawOutcome* outcome);

}  // namespace qx

#endif  // QX_PRINTOUT_MONO_FONT_H_

#include "printout/page_drawing.h"

#include <vector>

namespace qx {
namespace {

// The glyphs of one pitch and weight.
struct GlyphRun {
  float cell = 0;
  bool bold = false;
  std::vector<cairo_glyph_t> glyphs;
};

GlyphRun& run_for(std::vector<GlyphRun>& runs, const PageMark& m) {
  for (GlyphRun& r : runs) {
    if (r.cell == m.cell && r.bold == m.bold) return r;
  }
  runs.push_back(GlyphRun{m.cell, m.bold, {}});
  return runs.back();
}

}  // namespace

void draw_marks(cairo_t* cr, const PrintedPage& page, const MonoFont& font) {
  // Kept from page to page: a page's glyphs are gathered without new allocations.
  static thread_local std::vector<GlyphRun> runs;
  for (GlyphRun& r : runs) r.glyphs.clear();
  for (const PageMark& m : page.marks) {
    const MonoFace& face = m.bold ? font.bold : font.regular;
    run_for(runs, m).glyphs.push_back(cairo_glyph_t{face.glyphs[m.code & 0x7F], m.x, m.baseline});
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const GlyphRun& r : runs) {
    if (r.glyphs.empty()) continue;
    cairo_set_font_face(cr, r.bold ? font.bold.face : font.regular.face);
    cairo_set_font_size(cr, r.cell / font.advance);
    cairo_show_glyphs(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()));
  }
  // A page of many pitches leaves no long list behind.
  if (runs.size() > 8) runs.clear();
}

}  // namespace qx

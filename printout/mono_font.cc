/*
 * Loads the regular and the bold face of the printing font into one MonoFont that the process then
 * keeps. For each weight load_face reads the file through the platform, opens it with FreeType,
 * tabulates the glyph numbers and wraps the face for cairo. The font is handed out only when both
 * weights have loaded.
 */
#include "printout/mono_font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace qx {
namespace {

constexpr unsigned long kReplacementCharacter = 0xFFFD;
constexpr size_t kFontFileLimit = 16 << 20;

// The whole of a font file, read through the platform.
int read_font_file(const char* path, std::vector<unsigned char>* bytes) {
  Platform& p = platform();
  int fd = p.open_file(path, kOpenRead);
  if (fd < 0) return -fd;
  int64_t size = p.file_size(fd);
  int error = size < 0 ? static_cast<int>(-size) : size > int64_t{kFontFileLimit} ? EFBIG : 0;
  if (error == 0) {
    bytes->resize(static_cast<size_t>(size));
    int64_t n = p.read_at(fd, bytes->data(), bytes->size(), 0);
    if (n < 0) error = static_cast<int>(-n);
    // A file that shrank after its size was taken is an error, not a shorter font.
    if (n >= 0 && n != size) error = EIO;
  }
  p.close_file(fd);
  return error;
}

FT_Library freetype() {
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
  return library;
}

// Reads a face; its file's bytes and the FreeType face live as long as the process.
DrawOutcome load_face(const char* path, MonoFace* out, double* advance) {
  // FreeType reads from this memory without copying it, so the bytes must outlive the face.
  auto* bytes = new std::vector<unsigned char>;
  if (int error = read_font_file(path, bytes); error != 0) {
    delete bytes;
    return file_failure(error, path);
  }
  FT_Face face = nullptr;
  if (!freetype() || FT_New_Memory_Face(freetype(), bytes->data(),
                                        static_cast<FT_Long>(bytes->size()), 0, &face) != 0) {
    delete bytes;
    return drawing_failure("not a font FreeType can read", path);
  }
  for (unsigned long c = 0x20; c < 0x7F; ++c) out->glyphs[c] = FT_Get_Char_Index(face, c);
  out->glyphs[0] = FT_Get_Char_Index(face, kReplacementCharacter);
  // 0 is FreeType's number for a missing glyph; the question mark then takes its place.
  if (out->glyphs[0] == 0) out->glyphs[0] = out->glyphs[static_cast<unsigned char>('?')];
  // In a monospaced font the width of the zero serves for the other characters. Unscaled, it is in
  // font units: 1233 in an em of 2048 gives 0.602.
  if (FT_Load_Glyph(face, static_cast<FT_UInt>(out->glyphs[static_cast<unsigned char>('0')]), FT_LOAD_NO_SCALE) == 0 &&
      face->units_per_EM > 0) {
    *advance = static_cast<double>(face->glyph->advance.x) / face->units_per_EM;
  }
  out->face = cairo_ft_font_face_create_for_ft_face(face, 0);
  if (cairo_font_face_status(out->face) != CAIRO_STATUS_SUCCESS) {
    return drawing_failure(cairo_status_to_string(cairo_font_face_status(out->face)), path);
  }
  return {};
}

}  // namespace

const MonoFont* mono_font(DrawOutcome* outcome) {
  static MonoFont* font = nullptr;
  if (font) return font;
  auto loaded = std::make_unique<MonoFont>();
  double bold_advance = 0;
  *outcome = load_face(kMonoFontFile, &loaded->regular, &loaded->advance);
  // draw_marks sizes both weights by the regular advance, so the bold one is not kept.
  if (outcome->ok()) *outcome = load_face(kMonoBoldFontFile, &loaded->bold, &bold_advance);
  if (!outcome->ok()) return nullptr;
  font = loaded.release();
  return font;
}

}  // namespace qx

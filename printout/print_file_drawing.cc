/*
 * Draws a print file as a PDF of its pages or as a PNG of one page, reading the file twice. The
 * first pass measures the widest line, from which the pitch and margin are chosen; the second
 * feeds a PageReader whose sink is the PDF or a keeper of one page. Both passes share
 * read_blocks(). The output is written through a WholeFile and committed as the last step, once
 * everything before it has succeeded.
 */
#include "printout/print_file_drawing.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/platform.h"
#include "printout/mono_font.h"
#include "printout/page_reader.h"
#include "printout/pdf_pages.h"
#include "printout/png_page.h"
#include "printout/whole_file.h"

namespace qx {
namespace {

constexpr size_t kReadBlock = 1 << 16;
constexpr int kNarrowColumns = 80;
constexpr int kWideColumns = 132;
constexpr int kLandscapePicaColumns = 105;
constexpr int kTabColumns = 8;

// Reads the file block by block; each block goes to `take`, which returns false to
// stop.
DrawOutcome read_blocks(const std::string& path,
                        const std::function<bool(const uint8_t*, size_t)>& take) {
  Platform& p = platform();
  // Asked before opening, because opening a pipe, for example, could wait for a writer. A path
  // that does not exist passes this test, and open_file() then reports the error.
  if (!p.is_regular_file(path.c_str()) && p.path_exists(path.c_str())) {
    if (p.is_directory(path.c_str())) return file_failure(EISDIR, path);
    return drawing_failure(kNotARegularFile, path);
  }
  int fd = p.open_file(path.c_str(), kOpenRead);
  if (fd < 0) return file_failure(-fd, path);
  std::vector<uint8_t> block(kReadBlock);
  DrawOutcome outcome;
  for (int64_t offset = 0;;) {
    int64_t n = p.read_at(fd, block.data(), block.size(), offset);
    if (n < 0) outcome = file_failure(static_cast<int>(-n), path);
    // Ends at a failed read, at the end of the file (0 bytes) or when `take` has had enough; the
    // last two leave the outcome a success. All three reach the close below.
    if (n <= 0 || !take(block.data(), static_cast<size_t>(n))) break;
    offset += n;
  }
  p.close_file(fd);
  return outcome;
}

// Uses 6 lines an inch if the page length fits, then 8, then whatever spacing makes it fit
// exactly. On 11 inches, 66 lines get 6, 88 get 8 and 110 get 10; on the 8.5 inches of landscape,
// 66 lines already need 8.
double fitting_lines_per_inch(int page_length, double paper_height) {
  const double inches = paper_height / kPointsPerInch;
  if (page_length <= 6 * inches) return 6;
  if (page_length <= 8 * inches) return 8;
  return page_length / inches;
}

// Reads the print file into `sink`.
DrawOutcome read_pages(const std::string& in, const PageSetup& setup, PageSink* sink,
                       PrintFileDrawing* drawn) {
  PageReader reader(setup, sink);
  DrawOutcome read = read_blocks(in, [&](const uint8_t* bytes, size_t n) {
    reader.read(bytes, n);
    return !reader.stopped();
  });
  // After a failed read the page in hand is incomplete, so it is not sent on. The counts below are
  // filled in either way.
  if (read.ok()) reader.finish();
  drawn->pages = reader.pages();
  drawn->unknown_bytes = reader.unknown_bytes();
  drawn->cut_lines = reader.cut_lines();
  return read;
}

// True when `a` and `b` name one file (links and "." and ".." resolved).
bool same_file(const std::string& a, const std::string& b) {
  char resolved_a[kPathLimit + 1], resolved_b[kPathLimit + 1];
  Platform& p = platform();
  // A path that cannot be resolved matches nothing, so the answer is then false.
  return p.resolve_path(a.c_str(), resolved_a, sizeof resolved_a) >= 0 &&
         p.resolve_path(b.c_str(), resolved_b, sizeof resolved_b) >= 0 &&
         std::strcmp(resolved_a, resolved_b) == 0;
}

// The layout of the print file `in`, to be drawn into `out`; an output that would
// replace or truncate the print file is refused before anything is written.
DrawOutcome setup_of(const std::string& in, const std::string& out, const PrintFileLayout& layout,
                     PageSetup* setup) {
  // The temporary name is compared too, because the output is written there before the commit.
  if (same_file(in, out) || same_file(in, WholeFile::temporary_of(out))) {
    return drawing_failure(kOutputIsTheInput, out);
  }
  int columns = 0;
  DrawOutcome outcome = widest_line(in, &columns);
  if (outcome.ok()) *setup = print_file_setup(columns, layout);
  return outcome;
}

// Keeps the page of one number.
class OnePage : public PageSink {
 public:
  explicit OnePage(int number) : number_(number) {}
  bool page(const PrintedPage& page) override {
    // Numbers start at 1. For page 3 the first two pages are passed over; the third is copied,
    // since the reader reuses its page, and false stops the reading. The reader has then counted 3
    // pages, whatever the file still holds.
    if (++seen_ < number_) return true;
    kept_ = page;
    return false;
  }
  bool found() const { return seen_ >= number_; }
  const PrintedPage& kept() const { return kept_; }

 private:
  int number_;
  int seen_ = 0;
  PrintedPage kept_;
};

}  // namespace

// Follows the pen in `column` and the end of the last visible character in `printed_to`, so
// trailing spaces and tabs add no width: "AB", a tab and "C" give 9, and so they do with spaces
// after the C. The state lives outside the lambda because a line may run across blocks.
DrawOutcome widest_line(const std::string& path, int* columns) {
  int column = 0, printed_to = 0, widest = 0;
  DrawOutcome outcome = read_blocks(path, [&](const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = bytes[i];
      if (b == '\n' || b == '\f' || b == '\r') {
        widest = std::max(widest, printed_to);
        column = 0;
        // A carriage return alone stays on the same line, so what was printed there still counts.
        if (b != '\r') printed_to = 0;
      } else if (b == '\t') {
        column = (column / kTabColumns + 1) * kTabColumns;
      } else {
        ++column;
        if (b != ' ') printed_to = std::max(printed_to, column);
      }
    }
    return true;
  });
  *columns = std::max(widest, printed_to);
  return outcome;
}

PageSetup print_file_setup(int columns, const PrintFileLayout& layout) {
  PageSetup s;
  s.language = PrinterLanguage::kPlainText;
  s.page_length = layout.page_length;
  s.landscape = layout.landscape;
  const double width = layout.landscape ? kLetterHeight : kLetterWidth;
  const double height = layout.landscape ? kLetterWidth : kLetterHeight;
  if (!layout.landscape) {
    // Eighty columns at 10 an inch take 576 of the 612 points. Wider files get 16.67, where 132
    // columns take about 570; from a margin of 18 the 138th column would pass the edge and be cut.
    s.chars_per_inch = columns <= kNarrowColumns ? kPicaPitch : kPclCompressedPitch;
  } else if (columns <= kLandscapePicaColumns) {
    s.chars_per_inch = kPicaPitch;
  } else {
    s.chars_per_inch = columns <= kWideColumns ? kElitePitch : kPclCompressedPitch;
  }
  s.lines_per_inch = fitting_lines_per_inch(layout.page_length, height);
  // The margin of the columns the pitch is for, so that every file of one pitch stands
  // alike on the paper.
  const int nominal = columns <= kNarrowColumns ? kNarrowColumns : kWideColumns;
  const double free = width - nominal * kPointsPerInch / s.chars_per_inch;
  // Portrait with 80 columns leaves 36 points free, so the margin is 18; landscape with 132
  // columns at 12 an inch fills all 792 points, so it is 0.
  s.left_margin = std::clamp(free / 2, 0.0, kPrinterLeftMargin);
  return s;
}

DrawOutcome draw_print_file_pdf(const std::string& in, const std::string& out,
                                const PrintFileLayout& layout, PrintFileDrawing* drawn) {
  *drawn = PrintFileDrawing{};
  PageSetup setup;
  DrawOutcome outcome = setup_of(in, out, layout, &setup);
  if (!outcome.ok()) return outcome;
  // The font is found before the output is opened, so a missing font creates no file.
  const MonoFont* font = mono_font(&outcome);
  if (!font) return outcome;
  WholeFile file(out, Replace::kAllowed);
  if (outcome = file.open(); !outcome.ok()) return outcome;
  // Declared after `file`, so it is destroyed first, while the descriptor it writes to still
  // belongs to an open file.
  PdfPages pdf(platform(), file.fd(), out, *font);
  outcome = read_pages(in, setup, &pdf, drawn);
  // Needed even when reading went well: a PDF that fails to write merely stops the reader, and the
  // failure comes out here. A read error, being earlier, is the one reported.
  DrawOutcome finished = pdf.finish();
  if (outcome.ok()) outcome = finished;
  // No PDF of no pages: the file is left unmade (the temporary one goes).
  if (outcome.ok() && drawn->pages == 0) outcome = drawing_failure(kNothingToPrint, in);
  if (outcome.ok()) outcome = file.commit();
  return outcome;
}

DrawOutcome draw_print_file_png(const std::string& in, int number, const std::string& out,
                                const PrintFileLayout& layout, double dots_per_inch,
                                PrintFileDrawing* drawn) {
  *drawn = PrintFileDrawing{};
  PageSetup setup;
  DrawOutcome outcome = setup_of(in, out, layout, &setup);
  if (!outcome.ok()) return outcome;
  OnePage one(number);
  // The page is found before the output is opened, so a number past the last page creates no file.
  if (outcome = read_pages(in, setup, &one, drawn); !outcome.ok()) return outcome;
  if (!one.found()) return drawing_failure(kNoSuchPage, in);
  const MonoFont* font = mono_font(&outcome);
  if (!font) return outcome;
  drawn->width = picture_width(one.kept(), dots_per_inch);
  drawn->height = picture_height(one.kept(), dots_per_inch);
  WholeFile file(out, Replace::kAllowed);
  if (outcome = file.open(); !outcome.ok()) return outcome;
  outcome = write_page_png(platform(), file.fd(), out, one.kept(), *font, dots_per_inch);
  if (outcome.ok()) outcome = file.commit();
  return outcome;
}

}  // namespace qx

// A print file (a report printed to destination F: text lines, form feeds, no printer
// controls) drawn as a PDF or one page of it as a PNG picture, on letter paper:
//
//   portrait    10 characters an inch when the widest line fits 80 columns, else the
//               compressed 16.67, at which 132 columns fit
//   landscape   10 characters an inch up to 105 columns, 12 up to 132, else 16.67
//   lines       6 an inch while the page length fits the paper, else 8, else closer
//
// Pages end at form feeds and at the page length. A byte that is not text is drawn as
// a placeholder; a line longer than the paper is cut at its edge. The output is
// written whole or not at all (printout/whole_file.h); an existing file of its name is
// replaced, unless it is the print file being drawn.
#ifndef QX_PRINTOUT_PRINT_FILE_DRAWING_H_
#define QX_PRINTOUT_PRINT_FILE_DRAWING_H_

#include <cstdint>
#include <string>

#include "printout/draw_outcome.h"
#include "printout/page_setup.h"

namespace qx {

struct PrintFileLayout {
  bool landscape = false;
  int page_length = kDefaultPageLength;  // REQUIRES: 1 to 255
};

// What a drawing of a print file made.
struct PrintFileDrawing {
  int pages = 0;              // the pages read (for a picture: up to the one drawn)
  int64_t unknown_bytes = 0;  // bytes drawn as placeholders
  int64_t cut_lines = 0;      // lines cut at the paper's right edge
  int width = 0;              // a picture's size in pixels
  int height = 0;
};

// The columns of the file's widest line (trailing blanks not counted, tabs to 8).
DrawOutcome widest_line(const std::string& path, int* columns);

// How a print file whose widest line has `columns` columns is laid out.
PageSetup print_file_setup(int columns, const PrintFileLayout& layout);

// Draws the print file `in` as the PDF `out`.
DrawOutcome draw_print_file_pdf(const std::string& in, const std::string& out,
                                const PrintFileLayout& layout, PrintFileDrawing* drawn);

// Why draw_print_file_png found no page of the number asked (drawn->pages says how
// many there are).
inline constexpr char kNoSuchPage[] = "no such page";
// Why draw_print_file_pdf made no PDF of a print file with nothing on its pages.
inline constexpr char kNothingToPrint[] = "holds nothing to print";
// Why a print file that is a device, a pipe or the like is not read.
inline constexpr char kNotARegularFile[] = "not a regular file";
// Why an output was refused: it (or its temporary file) is the print file itself,
// which the drawing would replace.
inline constexpr char kOutputIsTheInput[] = "is the print file itself";

// Draws page `number` (1 is the first) of the print file `in` as the PNG `out`, at
// `dots_per_inch`.
DrawOutcome draw_print_file_png(const std::string& in, int number, const std::string& out,
                                const PrintFileLayout& layout, double dots_per_inch,
                                PrintFileDrawing* drawn);

}  // namespace qx

#endif  // QX_PRINTOUT_PRINT_FILE_DRAWING_H_

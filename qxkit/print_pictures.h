// qxkit pdf and qxkit png: a print file drawn as a PDF, or one of its pages as a PNG
// picture (printout/print_file_drawing.h), and what was made, or why nothing was, in
// words for the shell.
#ifndef QX_QXKIT_PRINT_PICTURES_H_
#define QX_QXKIT_PRINT_PICTURES_H_

#include <string>

#include "printout/print_file_drawing.h"

namespace qx::kit {

// The PDF's name when none is given: the print file's with ".pdf" for its extension
// ("REGISTER.PRN" gives "REGISTER.pdf").
std::string pdf_name_for(const std::string& print_file);

// Each returns the exit code (0 made, 1 failed) and adds to *said what it made, to
// *err why it failed.
int print_file_to_pdf(const std::string& in, const std::string& out,
                      const PrintFileLayout& layout, std::string* said, std::string* err);
int print_file_page_to_png(const std::string& in, int page, const std::string& out,
                           const PrintFileLayout& layout, int dots_per_inch, std::string* said,
                           std::string* err);

}  // namespace qx::kit

#endif  // QX_QXKIT_PRINT_PICTURES_H_

// Reading a PDF back as poppler-utils does: its page count (pdfinfo) and each page's
// text laid out in columns (pdftotext -layout, at the pitch the text was drawn in).
#ifndef QX_TESTS_SUPPORT_PDF_TEXT_H_
#define QX_TESTS_SUPPORT_PDF_TEXT_H_

#include <string>
#include <vector>

namespace qx::testing {

// The "Pages:" of pdfinfo, or -1 when it cannot read the file.
int pdf_page_count(const std::string& pdf);

// The text of page `page` (from 1) with its columns as drawn at `chars_per_inch`.
std::string pdf_page_text(const std::string& pdf, int page, double chars_per_inch);

// The printed lines of a text as tests compare them: line ends and trailing blanks
// gone, blank lines left out, and the blanks that every line starts with taken off
// (the page's left margin).
std::vector<std::string> printed_lines(const std::string& text);

// The pages of a print file as a printer ends them: after `page_length` line ends, and
// at a form feed.
std::vector<std::string> print_file_pages(const std::string& text, int page_length);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_PDF_TEXT_H_

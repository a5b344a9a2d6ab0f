// Reading a PDF back as poppler-utils does: its page count (pdfinfo) and each page's
// text laid out in lines (pdftotext -layout).
#ifndef QX_TESTS_SUPPORT_PDF_TEXT_H_
#define QX_TESTS_SUPPORT_PDF_TEXT_H_

#include <string>
#include <vector>

namespace qx::testing {

// The "Pages:" of pdfinfo, or -1 when it cannot read the file.
int pdf_page_count(const std::string& pdf);

// The text of page `page` (from 1).
std::string pdf_page_text(const std::string& pdf, int page);

// The width in points of the first word `word` on page `page` (pdftotext -bbox), or
// -1 when the page has no such word: a word of n characters at p characters an inch is
// n * 72 / p wide.
double pdf_word_width(const std::string& pdf, int page, const std::string& word);

// The printed lines of a text as tests compare them: blank lines left out, and in each
// line the words with one blank between them (pdftotext places the words of a line at
// columns of its own reckoning, not at the printer's).
std::vector<std::string> printed_lines(const std::string& text);

// The pages of a print file as a printer ends them: after `page_length` line ends, and
// at a form feed.
std::vector<std::string> print_file_pages(const std::string& text, int page_length);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_PDF_TEXT_H_

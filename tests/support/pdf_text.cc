/*
 * Runs the poppler-utils programs on a PDF and picks the page count, page text or word width out
 * of what they print; also cuts plain text into lines and pages for comparison. The PDF readers
 * share one helper that returns an empty string when a run fails, so a failed run looks like a
 * document without the thing sought.
 */
#include "tests/support/pdf_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/support/child_process.h"

namespace qx::testing {
namespace {

std::string output_of(const std::string& program, const std::vector<std::string>& args) {
  ChildProcess p(program, args);
  if (!p.started() || p.run_to_end(60000) != 0) return "";
  return p.output();
}

}  // namespace

int pdf_page_count(const std::string& pdf) {
  std::istringstream info(output_of("/usr/bin/pdfinfo", {pdf}));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  }
  return -1;
}

std::string pdf_page_text(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return output_of("/usr/bin/pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"});
}

double pdf_word_width(const std::string& pdf, int page, const std::string& word) {
  const std::string n = std::to_string(page);
  std::istringstream boxes(output_of("/usr/bin/pdftotext", {"-bbox", "-f", n, "-l", n, pdf, "-"}));
  // <word xMin="18.000000" yMin="2.2" xMax="43.92" yMax="13.9">LINE</word>
  const std::string tail = ">" + word + "</word>";
  for (std::string line; std::getline(boxes, line);) {
    // The > in `tail` closes the opening tag, so only whole words match: LINE is not found in
    // HEADLINE.
    if (line.size() < tail.size() || line.compare(line.size() - tail.size(), tail.size(), tail) != 0) {
      continue;
    }
    auto number = [&line](const char* name) {
      size_t at = line.find(name);
      return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + std::strlen(name));
    };
    // For the sample line above: 43.92 - 18 = 25.92 points.
    return number("xMax=\"") - number("xMin=\"");
  }
  return -1;
}

std::vector<std::string> printed_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string joined;
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) lines.push_back(joined);
  }
  return lines;
}

std::vector<std::string> print_file_pages(const std::string& text, int page_length) {
  std::vector<std::string> pages(1);
  int lines = 0;
  for (char c : text) {
    if (c == '\f') {
      // A form feed right after a full page finds the new page still empty and starts no second
      // one.
      if (lines > 0 || !pages.back().empty()) pages.emplace_back();
      lines = 0;
      continue;
    }
    pages.back() += c;
    if (c == '\n' && ++lines == page_length) {
      pages.emplace_back();
      lines = 0;
    }
  }
  // Text that stops exactly at a page end leaves an empty last page, which is dropped; an empty
  // text gives no pages at all.
  if (printed_lines(pages.back()).empty()) pages.pop_back();
  return pages;
}

}  // namespace qx::testing

#include "tests/support/pdf_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

std::string pdf_page_text(const std::string& pdf, int page, double chars_per_inch) {
  char cell[32];
  std::snprintf(cell, sizeof cell, "%.4f", 72 / chars_per_inch);
  const std::string n = std::to_string(page);
  return output_of("/usr/bin/pdftotext",
                   {"-layout", "-fixed", cell, "-f", n, "-l", n, pdf, "-"});
}

std::vector<std::string> printed_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  size_t margin = std::string::npos;
  for (const std::string& l : lines) margin = std::min(margin, l.find_first_not_of(' '));
  for (std::string& l : lines) l.erase(0, margin);
  return lines;
}

std::vector<std::string> print_file_pages(const std::string& text, int page_length) {
  std::vector<std::string> pages(1);
  int lines = 0;
  for (char c : text) {
    if (c == '\f') {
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
  if (printed_lines(pages.back()).empty()) pages.pop_back();
  return pages;
}

}  // namespace qx::testing

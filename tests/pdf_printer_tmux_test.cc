// The printer destination pdf:DIR as a clerk uses it: the register and a check run of
// the sample company printed on printer 1 (a PCL printer: the register in compressed
// print) into PDFs, and the same runs printed to print files. Page by page, the PDF's
// text (pdftotext -layout) gives back the lines of the print file, and it has as many
// pages as the report: the register's page headings, the check run's forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/check_company.h"
#include "tests/support/pdf_text.h"
#include "tests/support/register_output.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::SampleInstallation;
using testing::TmuxSession;
using testing::type_entry;

constexpr char kDestination[] = "Select- Screen,Printer,Compressed,Aux Port,File";

// The one PDF that the folder holds (and nothing else: the job file has gone).
std::string only_pdf(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
  EXPECT_EQ(files.size(), 1u);
  if (files.size() != 1 || files[0].size() < 4 || files[0].substr(files[0].size() - 4) != ".pdf") {
    return "";
  }
  return files[0];
}

// The PDF's pages against the print file's pages of `page_length` lines.
void expect_same_pages(const std::string& pdf, const std::string& print_file, int page_length) {
  const std::vector<std::string> pages = testing::print_file_pages(print_file, page_length);
  ASSERT_EQ(testing::pdf_page_count(pdf), static_cast<int>(pages.size()));
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_EQ(testing::printed_lines(testing::pdf_page_text(pdf, static_cast<int>(p + 1))),
              testing::printed_lines(pages[p]));
  }
}

// The destination: "F" and a file, or a printer's letter and printer 1; then `after`
// is waited for.
bool choose(TmuxSession& s, const std::string& destination, const std::string& after) {
  if (!s.wait_for_text(kDestination)) return false;
  type_entry(s, destination);
  if (destination == "P" || destination == "C") {
    if (!s.wait_for_text("Printer No.")) return false;
    type_entry(s, "1");
    return testing::wait_for_text_past_a_busy_printer(s, after, 30000);
  }
  if (!s.wait_for_text("File Name")) return false;
  type_entry(s, "OUT.PRN");
  return s.wait_for_text(after, 30000);
}

TEST(PdfPrinterTerminalTest, TheRegisterInCompressedPrint) {
  SampleInstallation company;
  ASSERT_TRUE(company.ok()) << company.why();
  testing::TempDir pdfs;
  auto s = company.start({"QXPY0702.EXE", "QXPY1802.OVR"}, {"QXPRINTER_LPT1=pdf:" + pdfs.path()});
  constexpr char kMenu[] = "Select- Quit,Print:";
  for (const char* destination : {"C", "F"}) {
    ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
    type_entry(*s, "P");
    for (int field = 0; field < 8; ++field) type_entry(*s, "");  // layout 1, the options
    ASSERT_TRUE(choose(*s, destination, kMenu)) << s->screen_text();
    // The end of the report names where it went: the job's PDF.
    if (destination[0] == 'C') {
      EXPECT_TRUE(s->wait_for_text_in_row(23, ".pdf)")) << s->screen_text();
    }
  }
  const std::string printed = testing::read_file(company.file("OUT.PRN"));
  const testing::RegisterOutput report = testing::read_register(printed);
  ASSERT_TRUE(report.summary);
  const std::string pdf = only_pdf(pdfs.path());
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(testing::pdf_page_count(pdf), report.pages);
  expect_same_pages(pdf, printed, 66);
  EXPECT_NEAR(testing::pdf_word_width(pdf, 1, "REGISTER"), 8 * 72 / 16.67, 0.3);  // compressed
}

TEST(PdfPrinterTerminalTest, ACheckRunOnTheCheckForm) {
  // Two copies of the sample: the run printed to PDF in one, to a print file in the
  // other (a check is printed once).
  SampleInstallation to_pdf, to_file;
  ASSERT_TRUE(to_pdf.ok()) << to_pdf.why();
  ASSERT_TRUE(to_file.ok()) << to_file.why();
  testing::TempDir pdfs;
  constexpr char kMenu[] = "Select- Quit,Print,Reprint,Manual:";
  for (const SampleInstallation* company : {&to_pdf, &to_file}) {
    const bool pdf = company == &to_pdf;
    auto s = company->start({"QXPY0602.EXE", "QXPY1702.OVR"},
                            {"QXPRINTER_LPT1=pdf:" + pdfs.path()});
    ASSERT_TRUE(s->wait_for_text(kMenu)) << s->screen_text();
    type_entry(*s, "P");
    type_entry(*s, "");  // layout 1, the check form
    for (int field = 0; field < 10; ++field) type_entry(*s, "");
    type_entry(*s, "10201");  // the first check number
    type_entry(*s, "");       // the check date: today
    if (pdf) {
      ASSERT_TRUE(choose(*s, "P", "Alignment Correct")) << s->screen_text();
      type_entry(*s, "Y");
      ASSERT_TRUE(s->wait_for_text(kMenu, 30000)) << s->screen_text();
    } else {
      ASSERT_TRUE(choose(*s, "F", kMenu)) << s->screen_text();
    }
  }
  const std::string printed = testing::read_file(to_file.file("OUT.PRN"));
  const size_t forms = testing::read_check_forms(printed).size();
  ASSERT_GT(forms, 10u);
  const std::string pdf = only_pdf(pdfs.path());
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(testing::pdf_page_count(pdf), static_cast<int>(forms));
  expect_same_pages(pdf, printed, 33);
}

}  // namespace
}  // namespace qx

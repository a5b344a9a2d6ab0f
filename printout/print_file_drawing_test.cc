// Print files drawn as PDF and as PNG: the pages and their text as the print file has
// them at the pitch its width calls for; a picture of the stated size with text on
// it; bytes that are not text drawn as placeholders; a folder that cannot be written
// named; and an output written whole or not at all.
#include "printout/print_file_drawing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/fault_platform.h"
#include "printout/png_page.h"
#include "tests/support/pdf_text.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

// The sample's print files that the end-to-end tests keep (tests/testdata/).
std::string sample_print_file(const std::string& name) {
  const std::string here = __FILE__;
  return testing::testdata_path(here.substr(0, here.rfind('/')) + "/../tests/e2e.cc", name);
}

TEST(PrintFileDrawingTest, ThePagesAndLinesOfAPrintFile) {
  testing::TempDir dir;
  const struct {
    const char* file;
    PrintFileLayout layout;
    double chars_per_inch;  // the pitch the file's width calls for
    const char* word;       // a word of the first page, to measure the pitch by
  } cases[] = {
      {"check_register_range.txt", {false, 66}, 16.67, "Employee"},  // 132 columns
      {"check_register_range.txt", {true, 66}, 12, "Employee"},      // landscape
      {"print_checks_sample.txt", {false, 33}, 10, "Earnings"},  // 80 columns, forms of 33 lines
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + std::string(c.layout.landscape ? " landscape" : ""));
    const std::string in = sample_print_file(c.file), out = dir.file("out.pdf");
    PrintFileDrawing made;
    DrawOutcome drawn = draw_print_file_pdf(in, out, c.layout, &made);
    ASSERT_TRUE(drawn.ok()) << drawn.file << " " << drawn.error;
    const int pages = made.pages;
    EXPECT_EQ(made.unknown_bytes, 0);
    const std::vector<std::string> expected =
        testing::print_file_pages(testing::read_file(in), c.layout.page_length);
    ASSERT_EQ(pages, static_cast<int>(expected.size()));
    ASSERT_EQ(testing::pdf_page_count(out), pages);
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      EXPECT_EQ(testing::printed_lines(testing::pdf_page_text(out, p)),
                testing::printed_lines(expected[static_cast<size_t>(p - 1)]));
    }
    EXPECT_NEAR(testing::pdf_word_width(out, 1, c.word), 8 * 72 / c.chars_per_inch, 0.3);
  }
}

// The dark pixels of a picture inside the rectangle (pixels).
int dark_pixels(const std::string& png, int x0, int y0, int x1, int y1) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int dark = 0;
  for (int y = y0; data && y < y1 && y < cairo_image_surface_get_height(s); ++y) {
    for (int x = x0; x < x1 && x < cairo_image_surface_get_width(s); ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + 4 * x, 4);
      if ((pixel & 0xFF) < 128) ++dark;  // the blue of black text
    }
  }
  cairo_surface_destroy(s);
  return dark;
}

TEST(PrintFileDrawingTest, APageAsAPictureOfTheStatedSize) {
  testing::TempDir dir;
  const std::string out = dir.file("page.png");
  PrintFileDrawing made;
  DrawOutcome drawn = draw_print_file_png(sample_print_file("check_register_range.txt"), 2, out,
                                          {}, kDefaultDotsPerInch, &made);
  ASSERT_TRUE(drawn.ok()) << drawn.file << " " << drawn.error;
  EXPECT_EQ(made.width, 850);  // letter at 100 dots an inch
  EXPECT_EQ(made.height, 1100);
  cairo_surface_t* s = cairo_image_surface_create_from_png(out.c_str());
  EXPECT_EQ(cairo_image_surface_get_width(s), 850);
  EXPECT_EQ(cairo_image_surface_get_height(s), 1100);
  cairo_surface_destroy(s);
  // Text in the lines' area (the heading's first line), and none in the margin.
  EXPECT_GT(dark_pixels(out, 25, 0, 825, 14), 500);
  EXPECT_EQ(dark_pixels(out, 0, 0, 20, 1100), 0);

  drawn = draw_print_file_png(sample_print_file("check_register_range.txt"), 99, out, {},
                              kDefaultDotsPerInch, &made);
  EXPECT_STREQ(drawn.fault, kNoSuchPage);
  EXPECT_EQ(made.pages, 15);
}

TEST(PrintFileDrawingTest, BytesThatAreNotTextAreDrawnAsPlaceholders) {
  testing::TempDir dir;
  std::string bytes = "TEXT BEFORE\r\n";
  std::mt19937 random(21);
  int64_t not_text = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto b = static_cast<uint8_t>(random() % 256);
    if ((b < 0x20 || b > 0x7E) && std::string("\r\n\f\t\b").find(static_cast<char>(b)) == std::string::npos) {
      ++not_text;
    }
    bytes += static_cast<char>(b);
  }
  bytes += "\r\n" + std::string(300, 'L') + "\r\nTEXT AFTER\r\n";
  testing::write_file(dir.file("binary.prn"), bytes);
  PrintFileDrawing made;
  DrawOutcome drawn =
      draw_print_file_pdf(dir.file("binary.prn"), dir.file("binary.pdf"), {}, &made);
  ASSERT_TRUE(drawn.ok()) << drawn.file << " " << drawn.error;
  const int pages = made.pages;
  EXPECT_EQ(made.unknown_bytes, not_text);
  ASSERT_GT(pages, 1);
  ASSERT_EQ(testing::pdf_page_count(dir.file("binary.pdf")), pages);
  const std::string first = testing::pdf_page_text(dir.file("binary.pdf"), 1);
  EXPECT_NE(first.find("TEXT BEFORE"), std::string::npos);
  EXPECT_NE(first.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD, the placeholder
  const std::string last = testing::pdf_page_text(dir.file("binary.pdf"), pages);
  EXPECT_NE(last.find("TEXT AFTER"), std::string::npos);
  // The over-long line is cut at the paper's edge: 137 columns of it (pdftotext keeps
  // a word whole).
  EXPECT_NE(last.find(std::string(137, 'L')), std::string::npos);
  EXPECT_EQ(last.find(std::string(138, 'L')), std::string::npos);
}

TEST(PrintFileDrawingTest, AFolderThatCannotBeWrittenIsNamed) {
  testing::TempDir dir;
  const std::string in = sample_print_file("print_checks_sample.txt");
  PrintFileDrawing made;
  DrawOutcome drawn = draw_print_file_pdf(in, dir.file("missing/out.pdf"), {}, &made);
  EXPECT_EQ(drawn.error, ENOENT);
  EXPECT_EQ(drawn.file, dir.file("missing/"));

  FaultPlatform fp;
  fp.only_paths_containing(".tmp");
  fp.fail(Call::kOpen, 1, EACCES);
  drawn = draw_print_file_pdf(in, dir.file("out.pdf"), {}, &made);
  EXPECT_EQ(drawn.error, EACCES);
  EXPECT_EQ(drawn.file, dir.path());
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));
}

TEST(PrintFileDrawingTest, AnOutputIsWrittenWholeOrNotAtAll) {
  testing::TempDir dir;
  const std::string in = sample_print_file("check_register_range.txt");
  const std::string out = dir.file("out.pdf");
  testing::write_file(out, "the PDF before");
  FaultPlatform fp;
  fp.only_paths_containing(".tmp");
  fp.fail(Call::kWrite, 1, ENOSPC);  // the PDF goes out whole at its end (under 64 KiB)
  PrintFileDrawing made;
  DrawOutcome drawn = draw_print_file_pdf(in, out, {}, &made);
  EXPECT_EQ(drawn.error, ENOSPC);
  EXPECT_EQ(drawn.file, out);
  EXPECT_EQ(testing::read_file(out), "the PDF before");
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));

  fp.clear_faults();
  fp.fail(Call::kRename, 1, EXDEV);
  drawn = draw_print_file_png(in, 1, out, {}, kDefaultDotsPerInch, &made);
  EXPECT_EQ(drawn.error, EXDEV);
  EXPECT_EQ(testing::read_file(out), "the PDF before");
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

}  // namespace
}  // namespace qx

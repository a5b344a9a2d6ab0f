// qxkit pdf and qxkit png from the command line: what they make and say, a picture of
// the size its help states with text on it, and what they say of a folder that cannot
// be written, a page past the end and a print file that is not text.
#include "qxkit/print_pictures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "qxkit/qxkit_cli.h"
#include "tests/support/pdf_text.h"
#include "tests/support/sample_installation.h"
#include "tests/support/temp_dir.h"

namespace qx::kit {
namespace {

class PrintPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample's register as a print file of its own (tests/testdata/).
    const std::string here = __FILE__;
    const std::string source = testing::testdata_path(
        here.substr(0, here.rfind('/')) + "/../tests/e2e.cc", "check_register_range.txt");
    register_ = dir_.file("REGISTER.PRN");
    std::filesystem::copy_file(source, register_);
  }
  int qxkit(const std::vector<std::string>& args) {
    out_.clear();
    err_.clear();
    return run_qxkit(args, &out_, &err_);
  }

  testing::TempDir dir_;
  std::string register_, out_, err_;
};

TEST_F(PrintPicturesTest, APdfAndAPictureOfAPage) {
  ASSERT_EQ(qxkit({"pdf", register_}), 0) << err_;
  EXPECT_EQ(out_, "wrote 15 pages of " + register_ + " to " + dir_.file("REGISTER.pdf") + "\n");
  EXPECT_EQ(testing::pdf_page_count(dir_.file("REGISTER.pdf")), 15);

  ASSERT_EQ(qxkit({"png", register_, "3", dir_.file("page3.png")}), 0) << err_;
  EXPECT_NE(out_.find("(850 x 1100 pixels)"), std::string::npos) << out_;
  ASSERT_EQ(qxkit({"png", "--landscape", "--dpi", "50", register_, "3", dir_.file("wide.png")}), 0)
      << err_;
  EXPECT_NE(out_.find("(550 x 425 pixels)"), std::string::npos) << out_;

  // The picture is as big as said, and its text area has text: dark pixels in the
  // heading's band.
  cairo_surface_t* s = cairo_image_surface_create_from_png(dir_.file("page3.png").c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 850);
  EXPECT_EQ(cairo_image_surface_get_height(s), 1100);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int dark = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 25; x < 825; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + 4 * x, 4);
      if ((pixel & 0xFF) < 128) ++dark;
    }
  }
  cairo_surface_destroy(s);
  EXPECT_GT(dark, 500);
}

TEST_F(PrintPicturesTest, WhatCannotBeDrawnIsSaid) {
  const std::string missing = dir_.file("missing/");
  EXPECT_EQ(qxkit({"pdf", register_, missing + "out.pdf"}), 1);
  EXPECT_EQ(err_, "qxkit pdf: cannot write in " + missing + ": not found\n");
  EXPECT_EQ(qxkit({"png", register_, "16", dir_.file("p.png")}), 1);
  EXPECT_EQ(err_, "qxkit png: " + register_ + " has 15 pages; there is no page 16\n");
  EXPECT_EQ(qxkit({"pdf", dir_.file("none.prn")}), 1);
  EXPECT_EQ(err_, "qxkit pdf: " + dir_.file("none.prn") + ": not found\n");
  EXPECT_EQ(qxkit({"pdf", "/dev/null", dir_.file("null.pdf")}), 1);
  EXPECT_EQ(err_, "qxkit pdf: /dev/null: not a regular file\n");
  // A print file with nothing on its pages makes no PDF (nor a PDF of one blank page).
  testing::write_file(dir_.file("empty.prn"), "\f\f");
  EXPECT_EQ(qxkit({"pdf", dir_.file("empty.prn")}), 1);
  EXPECT_EQ(err_, "qxkit pdf: " + dir_.file("empty.prn") + ": holds nothing to print\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("empty.pdf")));

  // Bytes that are not text and a line past the paper's edge (200 columns, of which
  // the compressed print fits 138) are drawn as far as they go, and said.
  testing::write_file(dir_.file("binary"), std::string("REPORT\r\n\x01\x02\xfe\xff\r\n", 12) +
                                               std::string(200, 'L') + "\r\n");
  ASSERT_EQ(qxkit({"pdf", dir_.file("binary")}), 0) << err_;
  EXPECT_EQ(out_, "wrote 1 page of " + dir_.file("binary") + " to " + dir_.file("binary.pdf") +
                      "\n  4 byte(s) that are not text drawn as placeholders\n"
                      "  1 line(s) longer than the paper cut at its edge\n");
  EXPECT_TRUE(std::filesystem::exists(dir_.file("binary.pdf")));

  // An output that would replace the print file, itself, through a link or as its
  // temporary file, is refused and the print file stays as it was.
  const std::string before = testing::read_file(register_);
  const std::string tmp = dir_.file("REGISTER.tmp");
  std::filesystem::copy_file(register_, tmp);
  std::filesystem::create_symlink(register_, dir_.file("link.pdf"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pdf", register_, register_},
        {"png", register_, "1", register_},
        {"pdf", register_, dir_.file("link.pdf")},
        {"pdf", tmp, dir_.file("REGISTER")}}) {
    SCOPED_TRACE(args.back());
    EXPECT_EQ(qxkit(args), 1);
    EXPECT_EQ(err_, "qxkit " + args[0] + ": " + args.back() + ": is the print file itself\n");
  }
  EXPECT_EQ(testing::read_file(register_), before);
  EXPECT_EQ(testing::read_file(tmp), before);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pdf"}, {"pdf", "a", "b", "c"}, {"png", "a", "1"},
        {"png", "a", "first", "b.png"}, {"pdf", "--lines", "0", "a"},
        {"png", "--dpi", "5000", "a", "1", "b.png"}}) {
    EXPECT_EQ(qxkit(args), 2) << args.size();
    EXPECT_NE(err_.find("qxkit p"), std::string::npos) << err_;
  }
  EXPECT_EQ(pdf_name_for("dir.v2/REPORT"), "dir.v2/REPORT.pdf");
  EXPECT_EQ(pdf_name_for(".hidden"), ".hidden.pdf");
}

}  // namespace
}  // namespace qx::kit

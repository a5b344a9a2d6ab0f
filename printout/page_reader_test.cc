// The printer's byte stream read into pages: text at its columns and lines, pages
// ended by the page length and by form feeds, unknown bytes as placeholders, and the
// control sequences of PCL and ESC/P (the kit's mode strings above all) taken as the
// print they set, never as text. Every case is read whole and byte by byte.
#include "printout/page_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace qx {
namespace {

struct Recorded {
  std::vector<PrintedPage> pages;
};

class RecordingSink : public PageSink {
 public:
  explicit RecordingSink(Recorded* r) : r_(r) {}
  bool page(const PrintedPage& page) override {
    r_->pages.push_back(page);
    return true;
  }

 private:
  Recorded* r_;
};

std::vector<PrintedPage> read_pages(const std::string& bytes, const PageSetup& setup,
                                    bool byte_by_byte) {
  Recorded r;
  RecordingSink sink(&r);
  PageReader reader(setup, &sink);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (byte_by_byte) {
    for (size_t i = 0; i < bytes.size(); ++i) reader.read(data + i, 1);
  } else {
    reader.read(data, bytes.size());
  }
  reader.finish();
  EXPECT_EQ(reader.pages(), static_cast<int>(r.pages.size()));
  return r.pages;
}

// A page's text at the setup's pitch and line spacing: lines by their baselines,
// characters by their columns, placeholders as '?', trailing blank lines left out.
std::vector<std::string> text_of(const PrintedPage& page, const PageSetup& setup) {
  const double cell = 72 / setup.chars_per_inch, pitch = 72 / setup.lines_per_inch;
  std::vector<std::string> lines;
  double first = -1;
  for (const PageMark& m : page.marks) {
    if (first < 0 || m.baseline < first) first = m.baseline;
  }
  for (const PageMark& m : page.marks) {
    auto line = static_cast<size_t>(std::lround((m.baseline - first) / pitch));
    auto column = static_cast<size_t>(std::lround((m.x - setup.left_margin) / cell));
    if (lines.size() <= line) lines.resize(line + 1);
    if (lines[line].size() <= column) lines[line].resize(column + 1, ' ');
    lines[line][column] = m.code == kUnknownByteMark ? '?' : static_cast<char>(m.code);
  }
  return lines;
}

std::vector<std::vector<std::string>> texts(const std::string& bytes, const PageSetup& setup) {
  std::vector<std::vector<std::string>> whole, bytewise;
  for (const PrintedPage& p : read_pages(bytes, setup, false)) whole.push_back(text_of(p, setup));
  for (const PrintedPage& p : read_pages(bytes, setup, true)) bytewise.push_back(text_of(p, setup));
  EXPECT_EQ(whole, bytewise) << "read in pieces";
  return whole;
}

PageSetup plain(int page_length = 66) {
  PageSetup s;
  s.page_length = page_length;
  return s;
}

TEST(PageReaderTest, TextLinesAndPageEnds) {
  using Pages = std::vector<std::vector<std::string>>;
  const struct {
    const char* what;
    std::string bytes;
    int page_length;
    Pages pages;
  } cases[] = {
      {"lines", "AB\r\n CD\r\n", 66, {{"AB", " CD"}}},
      {"a blank line keeps its place", "A\r\n\r\nB\r\n", 66, {{"A", "", "B"}}},
      {"the page length ends pages", "1\r\n2\r\n3\r\n", 2, {{"1", "2"}, {"3"}}},
      {"a form feed ends the page", "1\r\n\f2\r\n", 66, {{"1"}, {"2"}}},
      {"a form feed on a fresh page does nothing", "1\r\n2\r\n\f3\r\n", 2, {{"1", "2"}, {"3"}}},
      {"two form feeds make one page end", "1\f\f2", 66, {{"1"}, {"2"}}},
      {"line feeds short of a page at the end make no page", "A\r\n\r\n\r\n", 2, {{"A"}}},
      {"a page of line feeds is a blank sheet", "A\r\n\r\n\r\n\r\n\f", 2, {{"A"}, {}}},
      {"a form feed after a line feed ejects a blank sheet", "\r\n\f", 66, {{}}},
      {"nothing printed, no page", "\f\r\n", 66, {}},
      {"a line feed returns the carriage too", "AB\nC", 66, {{"AB", "C"}}},
      {"a carriage return alone prints over the line", "AB\rC", 66, {{"CB"}}},
      {"unknown bytes are placeholders in their columns", std::string("A\x01\xff\x7f" "B\0C", 7),
       66, {{"A???B?C"}}},
      {"tabs every 8 columns", "A\tB\tC", 66, {{"A       B       C"}}},
      {"a backspace goes back one column", "AB\bC", 66, {{"AC"}}},
      {"an escape in a print file is an unknown byte", "\x1b(s3BA", 66, {{"?(s3BA"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(c.bytes, plain(c.page_length)), c.pages);
  }
}

TEST(PageReaderTest, APageIsLetterPaperAndALongLineIsCutAtItsEdge) {
  const std::vector<PrintedPage> pages = read_pages(std::string(200, 'X'), plain(), false);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].width, kLetterWidth);
  EXPECT_EQ(pages[0].height, kLetterHeight);
  // A quarter inch in, 7.2 points a character: 82 whole characters to the edge.
  EXPECT_EQ(pages[0].marks.size(), 82u);
  for (const PageMark& m : pages[0].marks) EXPECT_LE(m.x + m.cell, kLetterWidth + 0.01);

  // A page length that does not fit the paper makes the page longer.
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "L\r\n";
  const std::vector<PrintedPage> tall = read_pages(lines, plain(80), false);
  ASSERT_EQ(tall.size(), 1u);
  EXPECT_EQ(tall[0].marks.size(), 80u);
  EXPECT_GE(tall[0].height, 80 * 12);
}

// What a mode string does to the character printed after it.
struct Print {
  double chars_per_inch;
  double lines_per_inch;
  bool bold;
  bool landscape;
};

// Prints "A" and a line below it "B" after `before`; the print of A, and that nothing
// but A and B was drawn.
Print print_after(PrinterLanguage language, const std::string& before) {
  PageSetup setup;
  setup.language = language;
  const std::vector<PrintedPage> pages = read_pages(before + "A\r\nB\r\n", setup, true);
  EXPECT_EQ(read_pages(before + "A\r\nB\r\n", setup, false).size(), pages.size());
  if (pages.size() != 1 || pages[0].marks.size() != 2) {
    ADD_FAILURE() << "drawn: " << (pages.empty() ? 0 : pages[0].marks.size()) << " marks";
    return {};
  }
  const PageMark& a = pages[0].marks[0];
  const PageMark& b = pages[0].marks[1];
  EXPECT_EQ(a.code, 'A');
  EXPECT_EQ(b.code, 'B');
  return {72 / a.cell, 72 / (b.baseline - a.baseline), a.bold, pages[0].width > pages[0].height};
}

TEST(PageReaderTest, TheKitsModeStringsSetThePrintAndAreNeverDrawn) {
  // The mode strings of kit/stations.kit, start and end, as the printer gets them.
  const auto pcl = PrinterLanguage::kPcl, escp = PrinterLanguage::kEscP;
  const struct {
    PrinterLanguage language;
    const char* mode;
    std::string start, end;
    Print print;
  } cases[] = {
      {pcl, "0 compressed", "\x1b(s16.67H", "\x1b(s10H", {16.67, 6, false, false}},
      {pcl, "1 elite", "\x1b(s12H", "\x1b(s10H", {12, 6, false, false}},
      {pcl, "2 landscape", "\x1b&l1O", "\x1b&l0O", {10, 6, false, true}},
      {pcl, "3 bold", "\x1b(s3B", "\x1b(s0B", {10, 6, true, false}},
      {pcl, "4 8 lines an inch", "\x1b&l8D", "\x1b&l6D", {10, 8, false, false}},
      {pcl, "5 landscape compressed", "\x1b&l1O\x1b(s16.67H", "\x1b(s10H\x1b&l0O",
       {16.67, 6, false, true}},
      {escp, "0 condensed", "\x0f", "\x12", {120.0 / 7, 6, false, false}},
      {escp, "1 elite", "\x1bM", "\x1bP", {12, 6, false, false}},
      {escp, "3 emphasized", "\x1b" "E", "\x1b" "F", {10, 6, true, false}},
      {escp, "4 8 lines an inch", "\x1b" "0", "\x1b" "2", {10, 8, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Print p = print_after(c.language, c.start);
    EXPECT_NEAR(p.chars_per_inch, c.print.chars_per_inch, 0.01);
    EXPECT_NEAR(p.lines_per_inch, c.print.lines_per_inch, 0.01);
    EXPECT_EQ(p.bold, c.print.bold);
    EXPECT_EQ(p.landscape, c.print.landscape);
    // The end string gives the printer's own print back.
    Print back = print_after(c.language, c.start + c.end);
    EXPECT_NEAR(back.chars_per_inch, 10, 0.01);
    EXPECT_NEAR(back.lines_per_inch, 6, 0.01);
    EXPECT_FALSE(back.bold);
    EXPECT_FALSE(back.landscape);
  }
}

TEST(PageReaderTest, OtherControlSequencesAreTakenWhole) {
  const auto pcl = PrinterLanguage::kPcl, escp = PrinterLanguage::kEscP;
  const struct {
    PrinterLanguage language;
    const char* what;
    std::string before;
    Print print;
  } cases[] = {
      {pcl, "combined parameters", "\x1b(s16.67h3B", {16.67, 6, true, false}},
      {pcl, "data after W is skipped", "\x1b*b3WXYZ", {10, 6, false, false}},
      {pcl, "reset", "\x1b(s3B\x1b&l8D\x1b" "E", {10, 6, false, false}},
      {pcl, "pitch mode 2", "\x1b&k2S", {16.67, 6, false, false}},
      {pcl, "line spacing in 48ths", "\x1b&l6C", {10, 8, false, false}},
      {pcl, "an unknown sequence", "\x1b&a5R\x1b" "9", {10, 6, false, false}},
      {pcl, "values past any orientation or pitch mode",
       "\x1b&l7777777777777777O\x1b&k7777777777777777S", {10, 6, false, false}},
      {pcl, "SI and SO", "\x0e\x0f", {10, 6, false, false}},
      {escp, "master select: elite condensed emphasized", "\x1b!\x0d", {20, 6, true, false}},
      {escp, "n/216 inch", "\x1b" "3\x1b", {10, 8, false, false}},
      {escp, "a bit image with its data", std::string("\x1bK\x03\x00\x41\x42\x43", 7),
       {10, 6, false, false}},
      {escp, "tab stops to NUL", std::string("\x1b" "D\x08\x10\x00", 5), {10, 6, false, false}},
      {escp, "page length in inches", std::string("\x1b" "C\x00\x0b", 4), {10, 6, false, false}},
      {escp, "an unknown command", "\x1b" "4", {10, 6, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Print p = print_after(c.language, c.before);
    EXPECT_NEAR(p.chars_per_inch, c.print.chars_per_inch, 0.01);
    EXPECT_NEAR(p.lines_per_inch, c.print.lines_per_inch, 0.01);
    EXPECT_EQ(p.bold, c.print.bold);
  }
}

// A pitch of the 16 digits a PCL value may have, and a tab after it: the tab stop is
// far past any int column, and the next character still lands beside the others.
TEST(PageReaderTest, ATabAfterAPitchOfSixteenDigits) {
  PageSetup pcl;
  pcl.language = PrinterLanguage::kPcl;
  const std::vector<PrintedPage> pages =
      read_pages("ABCD\x1b(s9999999999999999H\tE\r\n", pcl, false);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].marks.size(), 5u);
  EXPECT_NEAR(pages[0].marks[4].x, pages[0].marks[3].x + pages[0].marks[3].cell, 0.01);
}

TEST(PageReaderTest, LandscapeTurnsThePaperAndEndsAPageBegun) {
  PageSetup pcl;
  pcl.language = PrinterLanguage::kPcl;
  const std::vector<PrintedPage> pages = read_pages("A\r\n\x1b&l1OB\r\n", pcl, false);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, kLetterWidth);
  EXPECT_EQ(pages[1].width, kLetterHeight);
  EXPECT_EQ(pages[1].height, kLetterWidth);
}

}  // namespace
}  // namespace qx

#include "report/layout_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_header.h"
#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "services/program_context.h"
#include "tests/support/report_fixture.h"

namespace qx {
namespace {

using testing::Report;
using testing::ScreenProgram;
using testing::set_header;
using testing::value_item;

class LayoutChoiceTest : public testing::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    // Screen 2: number and name at rows 5 to 7 (a repeated screen of 3 positions).
    // Screen 3: the entry at row 10.
    LayoutItem number = value_item(2, 5, 2, 1, 3, 'T');
    number.bytes[kItemRepeatedByte] = 1;
    LayoutItem name = value_item(2, 5, 8, 2, 16, 'T');
    LayoutItem repetition = testing::repetition_item(2, 2, {6, 2, 7, 2});
    repetition.bytes[kItemLineByte] = 5;
    repetition.bytes[kItemColumnByte] = 2;
    LayoutItem entry = value_item(3, 10, 20, 1, 3, 'T', 0, 'N', 'L');
    entry.bytes[kItemEntryKindByte] = 'I';
    LayoutItem list_header = set_header(2, 'N', 0);
    LayoutItem entry_header = set_header(3, 'N', 0);
    entry_header.bytes[kItemAreaByte] = 10;      // the area rows 10 to 11,
    entry_header.bytes[kItemAreaByte + 1] = 15;  // columns 15 to 30
    entry_header.bytes[kItemAreaByte + 2] = 11;
    entry_header.bytes[kItemAreaByte + 3] = 30;
    write("QXPYSCFM.DAT",
          testing::screen_format_map(
              {{18, {list_header, number, name, repetition, entry_header, entry}}}));
    ASSERT_EQ(load_screen_formats(), 0);
    std::vector<Report> reports;
    const char* names[] = {"One", "Two", "Three", "Four", "Five"};
    for (uint8_t n = 1; n <= 5; ++n) reports.push_back({n, names[n - 1], 10, 10, 0, {}});
    write("QXPY01PL.DAT", testing::print_layout_file(18, reports));
  }
  void TearDown() override {
    release_screen_formats();
    ReportFixture::TearDown();
  }
  std::string row(int r) { return console().recorded_text(r, 2, 12); }
};

TEST_F(LayoutChoiceTest, PagesWrapAndTheNumberMustBeListed) {
  // R: the second page (4 and 5; 6 has none); R: the first page again; 9 is not
  // listed; 2 is chosen.
  console().type("R\rR\r9\r2\r");
  EXPECT_EQ(choose_print_layout(kFirstLayoutChoice), 0);
  EXPECT_EQ(program_context().report_number, 2);
  EXPECT_TRUE(shown(82, 62));
  EXPECT_EQ(row(5), "1     One   ");
  EXPECT_EQ(row(7), "3     Three ");
  EXPECT_EQ(print_layout().handle, -1);  // the layout file is closed again
}

TEST_F(LayoutChoiceTest, SecondPageAndCancel) {
  console().type("R\r5\r");
  EXPECT_EQ(choose_print_layout(kFirstLayoutChoice), 0);
  EXPECT_EQ(program_context().report_number, 5);
  EXPECT_EQ(row(5), "4     Four  ");
  EXPECT_EQ(row(6), "5     Five  ");
  EXPECT_EQ(row(7), "            ");  // the third position of the page before, blanked
  // Coming back to the choice keeps the list; Up cancels.
  console().type("\x1b[A");
  EXPECT_EQ(choose_print_layout(0), 45);
  EXPECT_EQ(program_context().report_number, 0);
  EXPECT_EQ(row(5), "4     Four  ");
  // The screen header blanks screen 3's area.
  screen_header(3);
  EXPECT_EQ(console().recorded_text(10, 15, 16), std::string(16, ' '));
}

}  // namespace
}  // namespace qx

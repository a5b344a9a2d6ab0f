/*
 * Checks painting, repeated positions and value display against what a recorded console shows. The
 * helpers build items by patching the bytes of an empty text item, and load puts a set header
 * before them, writes them as a screen format file and loads it, so the tests run on a table read
 * from a file. A test has to load its items before it paints or binds variables, since both look
 * the screen up in that table.
 */
#include "values/screen_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/screen_formats.h"
#include "services/station_record.h"
#include "tests/support/report_fixture.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

using testing::ScreenProgram;
using testing::text_item;
using testing::value_item;

// The fill is copied from byte 12 without a length check, so it must stay within 22 characters to
// keep clear of the number width at byte 34.
LayoutItem line_item(uint8_t screen, uint8_t row, uint8_t column, uint8_t end_row,
                     uint8_t end_column, const char* fill, uint8_t step = 0, int8_t width = 0) {
  LayoutItem item = text_item(screen, row, column, "");
  item.bytes[kItemTypeByte] = kItemFill;
  item.bytes[kItemStepByte] = step;
  item.bytes[kItemEndRowByte] = end_row;
  item.bytes[kItemEndColumnByte] = end_column;
  std::memcpy(item.bytes + kItemFillCharByte, fill, std::strlen(fill));
  item.bytes[kItemNumberWidthByte] = static_cast<uint8_t>(width);
  return item;
}

// The repetition records of a screen: the (row, column) pairs of the extra positions
// (positions 2, 3, ...), twelve to a record.
std::vector<LayoutItem> repetition_records(uint8_t screen, uint8_t row, uint8_t column,
                                           const std::vector<std::pair<int, int>>& pairs) {
  std::vector<LayoutItem> records;
  LayoutItem first = text_item(screen, row, column, "");
  first.bytes[kItemTypeByte] = kItemRepetition;
  // The count goes into the first record alone and has one byte, so at most 255 pairs can be
  // described.
  first.bytes[kItemRepeatCountByte] = static_cast<uint8_t>(pairs.size());
  records.push_back(first);
  for (size_t i = 0; i < pairs.size(); ++i) {
    // The first record is already in the list, so i = 0 adds none. With thirteen pairs, i = 12
    // opens the second record.
    if (i > 0 && i % 12 == 0) {
      LayoutItem more = first;
      std::memset(more.bytes + 8, 0, kLayoutItemSize - 8);
      more.bytes[kItemColumnByte] = static_cast<uint8_t>(column + i / 12);  // keeps the order
      records.push_back(more);
    }
    // Within a record the pairs start at byte 9: i % 12 = 0 writes bytes 9 and 10, and 11 writes
    // 31 and 32.
    uint8_t* at = records.back().bytes + 9 + 2 * (i % 12);
    at[0] = static_cast<uint8_t>(pairs[i].first);
    at[1] = static_cast<uint8_t>(pairs[i].second);
  }
  return records;
}

class ScreenLayoutTest : public testing::ReportFixture {
 protected:
  // Items must belong to screen 1, the set of the header added here. A failed ASSERT leaves this
  // helper but not the test that called it.
  void load(const std::vector<LayoutItem>& items) {
    ScreenProgram p{18, items};
    LayoutItem header = text_item(1, 0, 0, "");
    header.bytes[kItemTypeByte] = kItemSetHeader;
    p.items.insert(p.items.begin(), header);
    write("QXPYSCFM.DAT", testing::screen_format_map({p}));
    ASSERT_EQ(load_screen_formats(), 0);
  }
  void TearDown() override {
    release_screen_formats();
    ReportFixture::TearDown();
  }
};

TEST_F(ScreenLayoutTest, PaintsTextsAndLines) {
  station_record()[kStationBoxChars] = '!';      // vertical
  station_record()[kStationBoxChars + 1] = '=';  // horizontal
  LayoutItem title = text_item(1, 3, 5, "|Name~");
  title.bytes[kItemHighlightByte] = 'H';
  // The first line ends on its own row and is painted across, columns 5 to 14. The second goes
  // down rows 5 to 7. The third has step 254, so it moves two rows at a time. The value item is
  // there to show that painting passes it over.
  load({title, line_item(1, 4, 5, 4, 14, "~"), line_item(1, 5, 2, 7, 0, "|"),
        line_item(1, 5, 40, 9, 0, "7", 254, 3), value_item(1, 10, 10, 1, 6, 'T')});
  ASSERT_EQ(paint_screen(1), 0);
  EXPECT_EQ(console().recorded_text(3, 5, 6), "!Name=");
  EXPECT_EQ(console().recorded_flags(3, 5), 1);  // highlighted
  EXPECT_EQ(console().recorded_text(4, 5, 10), "==========");
  for (int row = 5; row <= 7; ++row) EXPECT_EQ(console().recorded_text(row, 2, 1), "!");
  // Numbered rows: every second row, from 7 on, three wide.
  EXPECT_EQ(console().recorded_text(5, 40, 3), "  7");
  EXPECT_EQ(console().recorded_text(6, 40, 3), "   ");
  EXPECT_EQ(console().recorded_text(7, 40, 3), "  8");
  EXPECT_EQ(console().recorded_text(9, 40, 3), "  9");
  EXPECT_EQ(console().recorded_text(10, 10, 6), "      ");  // values are not painted
  EXPECT_EQ(paint_screen(2), 44);
  EXPECT_TRUE(shown(39, 44));
}

TEST_F(ScreenLayoutTest, RepeatedPositionsShowAndBlankValues) {
  LayoutItem name = value_item(1, 10, 10, 1, 6, 'T');
  name.bytes[28] = 1;  // the screen is repeated
  LayoutItem count = value_item(1, 10, 20, 2, 3, 'I', 0x80);
  // Positions 1 to 14 on rows 10 to 23: the pairs of positions 2 to 13 fill the first
  // record, position 14's lies in the second.
  std::vector<std::pair<int, int>> pairs;
  // Thirteen pairs, rows 11 to 23, all in the first item's column, so the expected column offsets
  // are 0.
  for (int i = 1; i < 14; ++i) pairs.push_back({10 + i, 10});
  std::vector<LayoutItem> items = {name, count};
  for (const LayoutItem& r : repetition_records(1, 10, 10, pairs)) items.push_back(r);
  load(items);
  EXPECT_EQ(screen_positions(1), 14);

  struct Case {
    int16_t position;
    // The expected row offset. Position 13 takes the twelfth pair, 22 - 10 = 12; position 14 takes
    // the first pair of the second record, 23 - 10 = 13; position 15 wraps round to 0.
    int16_t row;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {13, 12}, {14, 13}, {15, 0}, {16, 1}};
  for (const Case& c : cases) {
    ScreenOffsets o;
    ASSERT_EQ(repetition_offsets(1, c.position, &o), 0);
    EXPECT_EQ(o.row, c.row) << c.position;
    EXPECT_EQ(o.column, 0) << c.position;
  }

  char text[7] = "ANN";
  int16_t number = 42;
  ASSERT_EQ(bind_variable('S', 1, 1, text), 0);
  ASSERT_EQ(bind_variable('S', 1, 2, &number), 0);
  // Position 3 uses the second pair, row 12. The name fills columns 10 to 15, four columns stay
  // blank, and the count stands at 20 to 22, with a leading zero because flag 0x80 gives it no
  // sign column.
  show_screen_values(1, 3);
  EXPECT_EQ(console().recorded_text(12, 10, 13), "ANN       042");
  blank_screen_fields(1, 3);
  EXPECT_EQ(console().recorded_text(12, 10, 13), "             ");
  EXPECT_EQ(console().recorded_flags(12, 10), 1);

  // Binding failures.
  EXPECT_EQ(bind_variable('S', 1, 9, text), 46);
  EXPECT_TRUE(shown(79, 46));
  forget_messages();
  EXPECT_EQ(bind_variable('S', 5, 1, text), 42);
  EXPECT_TRUE(shown(79, 42));
  forget_messages();
  ScreenOffsets o;
  // The search for a value item comes before any look at the position, so a screen without one
  // fails at every position.
  EXPECT_EQ(repetition_offsets(5, 2, &o), 42);
  EXPECT_TRUE(shown(59, 42));
}

}  // namespace
}  // namespace qx

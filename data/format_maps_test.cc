/*
 * Checks how the screen formats of a program and the print layout of a report are found in their
 * map files and brought into memory. Test builders make the files, a load picks out the block for
 * program 18 or for the report number in the program context, and the tests then look up items,
 * follow their variable slots, and alter single numbers to provoke refusals. The loaded tables are
 * shared state behind screen_formats() and print_layout(), so each fixture releases its own before
 * the base class is torn down.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "services/heap.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/data_fixture.h"
#include "tests/support/layout_files.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::Report;
using testing::ScreenProgram;
using testing::set_header;
using testing::text_item;
using testing::value_item;

class ScreenFormatsTest : public testing::DataFixture {
 protected:
  void TearDown() override {
    release_screen_formats();
    DataFixture::TearDown();
  }
  // Programs 5 and 18: program 18 has screen 2 with a text and two variables.
  std::vector<ScreenProgram> programs() const {
    return {{5, {text_item(1, 3, 4, "Five")}},
            {18,
             {text_item(2, 4, 10, "Date:"), value_item(2, 4, 20, 1, 8, 'J'),
              value_item(2, 5, 20, 2, 10, 'T')}}};
  }
  // Bytes 12 to 15 of the first record hold the number of the last sorted record, counted from 0,
  // so the sorted part is one record longer than that number. For programs() it is 6: the map's
  // header, two records for program 5 and four for program 18.
  std::string sorted_records(const std::string& map) const {
    int32_t last =
        static_cast<int32_t>(get_be32(reinterpret_cast<const uint8_t*>(map.data()) + 12));
    return map.substr(0, static_cast<size_t>(last + 1) * kLayoutItemSize);
  }
};

TEST_F(ScreenFormatsTest, LoadsTheProgramsBlockInItemForm) {
  write("QXPYSCFM.DAT", testing::screen_format_map(programs()));
  ASSERT_EQ(load_screen_formats(), kOk);
  EXPECT_EQ(screen_formats().handle, -1);  // the map is closed again

  LayoutItem* text = find_screen_item(2, kItemText);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->row(), 4);
  EXPECT_EQ(text->column(), 10);
  char t[kItemTextSize + 1];
  text->text(t);
  EXPECT_STREQ(t, "Date:");
  EXPECT_EQ(find_screen_item(1, kItemText), nullptr);  // program 5's screen is not loaded

  // Each variable has a zeroed slot of its own; the table ends with 0xFF.
  LayoutItem* date = find_screen_item(2, kItemValue);
  ASSERT_NE(date, nullptr);
  LayoutItem* name = date + 1;
  void* a = item_value_address(*date);
  void* b = item_value_address(*name);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(heap_contains(a));
  // A text of width 10 takes 11 bytes with its terminating zero, all of which must be clear.
  EXPECT_EQ(std::memcmp(b, "\0\0\0\0\0\0\0\0\0\0\0", 11), 0);  // room for the width of a text
  EXPECT_TRUE((name + 1)->ends_table());
  EXPECT_EQ(screen_positions(2), 0);
}

TEST_F(ScreenFormatsTest, DirectTableIsUsedWhenItLeadsToTheHeader) {
  // Program 18 in record last + 3, entry 2. The blocks are written out of order, so
  // that only the direct table can find program 18.
  std::string map = testing::screen_format_map(programs());
  std::string sorted = sorted_records(map);
  std::string table = map.substr(sorted.size());
  ASSERT_EQ(table.size(), 3u * kLayoutItemSize);
  int32_t header_record = testing::screen_header_record(programs(), 18);
  // Confirms where the builder put the entry for program 18 before the test overwrites that place:
  // entries are four bytes, so entry 2 starts at byte 8.
  ASSERT_EQ(get_be32(reinterpret_cast<const uint8_t*>(table.data()) + 2 * kLayoutItemSize + 8),
            static_cast<uint32_t>(header_record));
  // Move program 5's block (one header and one text) behind program 18's.
  std::string header = sorted.substr(0, kLayoutItemSize);
  std::string five = sorted.substr(kLayoutItemSize, 2 * kLayoutItemSize);
  std::string eighteen = sorted.substr(3 * kLayoutItemSize);
  std::string unsorted = header + eighteen + five;
  // Program 18's header has moved from record 3 to record 1, and the entry has to follow it.
  put_be32(reinterpret_cast<uint8_t*>(table.data()) + 2 * kLayoutItemSize + 8, 1);
  write("QXPYSCFM.DAT", unsorted + table);
  ASSERT_EQ(load_screen_formats(), kOk);
  EXPECT_NE(find_screen_item(2, kItemValue), nullptr);
}

// Each table leaves program 18 without a usable direct entry; the last one leads to a real header,
// that of program 5, so a load must compare the program number there before accepting it.
TEST_F(ScreenFormatsTest, AbsentDirectEntriesFallBackToTheBinarySearch) {
  std::string map = testing::screen_format_map(programs());
  std::string sorted = sorted_records(map);
  struct Case {
    const char* what;
    std::string table;
  } cases[] = {
      {"no table", ""},
      {"free table record", std::string(3 * kLayoutItemSize, '\xFF')},
      {"entry 0", std::string(3 * kLayoutItemSize, '\0')},
      {"entry naming program 5's header", map.substr(sorted.size())},
  };
  // The last case: entry 2 of record last + 3 names record 1.
  put_be32(reinterpret_cast<uint8_t*>(cases[3].table.data()) + 2 * kLayoutItemSize + 8, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("QXPYSCFM.DAT", sorted + c.table);
    forget_messages();
    ASSERT_EQ(load_screen_formats(), kOk);
    EXPECT_NE(find_screen_item(2, kItemValue), nullptr);
    EXPECT_EQ(find_screen_item(1, kItemText), nullptr);
    // Without the release, items of the previous case could satisfy the next look-up even if its
    // load found nothing.
    release_screen_formats();
  }
}

TEST_F(ScreenFormatsTest, FailuresAreShownAtLocation63) {
  // No map at all.
  EXPECT_EQ(load_screen_formats(), kNotFound);
  EXPECT_TRUE(shown(63, 1));
  // A program without a block.
  forget_messages();
  write("QXPYSCFM.DAT", testing::screen_format_map({programs()[0]}));
  EXPECT_EQ(load_screen_formats(), 44);
  EXPECT_TRUE(shown(63, 44));
  EXPECT_EQ(find_screen_item(2, kItemValue), nullptr);
  // A block whose record count runs past the sorted records.
  std::string map = testing::screen_format_map(programs());
  int32_t header = testing::screen_header_record(programs(), 18);
  // The header's record count is the 16-bit number at byte 8. 40000 is far more than the map's
  // seven sorted records, and would be -25536 if read as signed.
  put_be16(reinterpret_cast<uint8_t*>(map.data()) + header * kLayoutItemSize + 8, 40000);
  write("QXPYSCFM.DAT", map);
  forget_messages();
  {
    // The capture lives to the end of this block; the load is repeated after it so that the
    // message's location can be checked with shown().
    testing::MessageCapture capture;  // a damaged map is named
    EXPECT_EQ(load_screen_formats(), kShortTransfer);
    EXPECT_EQ(capture.text_of(kShortTransfer), "QXPYSCFM.DAT");
  }
  forget_messages();
  EXPECT_EQ(load_screen_formats(), kShortTransfer);
  EXPECT_TRUE(shown(63, 5));
  EXPECT_EQ(screen_formats().items, nullptr);
  EXPECT_EQ(screen_formats().handle, -1);
}

TEST_F(ScreenFormatsTest, MoreVariablesThanAnnouncedStillGetSlots) {
  std::vector<ScreenProgram> p = programs();
  // The program announces no variables but has two, so the load has to provide slots by the items
  // it meets.
  p[1].slot_count = 0;
  write("QXPYSCFM.DAT", testing::screen_format_map(p));
  ASSERT_EQ(load_screen_formats(), kOk);
  LayoutItem* date = find_screen_item(2, kItemValue);
  ASSERT_NE(date, nullptr);
  EXPECT_NE(item_value_address(date[0]), nullptr);
  EXPECT_NE(item_value_address(date[1]), item_value_address(date[0]));
}

TEST_F(ScreenFormatsTest, RepeatedScreenPositions) {
  std::vector<ScreenProgram> p = programs();
  p[1].items.push_back(testing::repetition_item(2, 4, {}));
  write("QXPYSCFM.DAT", testing::screen_format_map(p));
  ASSERT_EQ(load_screen_formats(), kOk);
  // The repetition item is built with 4, and the screen reports five positions; screen 7 is not in
  // program 18's block and gives 0 with a message.
  EXPECT_EQ(screen_positions(2), 5);
  EXPECT_EQ(screen_positions(7), 0);
  EXPECT_TRUE(shown(110, 42));
}

class PrintLayoutTest : public testing::DataFixture {
 protected:
  void TearDown() override {
    release_print_layout();
    DataFixture::TearDown();
  }
  // Variable 7 appears twice in set 4 and once in set 5, which tells a slot per set and variable
  // from a slot per item or per variable number.
  static Report slots_report() {
    return {3,
            "Check list",
            60,
            66,
            3,
            {set_header(4, 'N', 1), value_item(4, 1, 1, 7, 8, 'D'), value_item(4, 1, 20, 7, 8, 'D'),
             set_header(5, 'N', 1), value_item(5, 1, 1, 7, 8, 'D'), text_item(5, 1, 30, "x")}};
  }
};

TEST_F(PrintLayoutTest, ItemsOfOneSetAndVariableShareASlot) {
  write("QXPY01PL.DAT", testing::print_layout_file(18, {slots_report()}));
  program_context().report_number = 3;
  ASSERT_EQ(load_print_layout(), kOk);
  // A reference to the live layout, so the checks after release_print_layout see the values the
  // release left.
  const PrintLayout& l = print_layout();
  EXPECT_EQ(l.handle, -1);
  EXPECT_EQ(l.destination, 0);
  EXPECT_EQ(l.print_file_handle, 0);
  EXPECT_EQ(print_page().report_width, 60);
  EXPECT_EQ(print_page().page_length, 66);
  EXPECT_EQ(print_page().foot_lines, 3);
  EXPECT_TRUE(print_layout_loaded());

  LayoutItem* four = find_layout_set(4);
  LayoutItem* five = find_layout_set(5);
  ASSERT_NE(four, nullptr);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(four->type(), kItemSetHeader);
  EXPECT_EQ(four->bytes[kItemLineCountByte], 1);
  void* first = item_value_address(four[1]);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(item_value_address(four[2]), first);
  // The value is listed before the text in slots_report but comes after it in the loaded set, so
  // its index is 2 and not 1.
  ASSERT_EQ(five[2].type(), kItemValue);  // behind the text of the same line
  EXPECT_NE(item_value_address(five[2]), first);
  EXPECT_NE(item_value_address(five[2]), nullptr);
  EXPECT_EQ(find_layout_set(6), nullptr);

  char name[kLayoutNameSize];
  EXPECT_EQ(layout_name("QXPY", "01", 3, name), kOk);
  EXPECT_STREQ(name, "Check list");
  EXPECT_EQ(layout_name("QXPY", "01", 4, name), 55);

  release_print_layout();
  EXPECT_EQ(l.destination, 0xFF);
  EXPECT_EQ(static_cast<uint16_t>(l.print_file_handle), 0xFFFF);
  EXPECT_FALSE(print_layout_loaded());
}

TEST_F(PrintLayoutTest, CompanyWithoutItsOwnFileUsesTheCommonOne) {
  testing::TempDir common;
  // The fixture's own directory holds no print layout file here, so the load has to turn to
  // AFILES, where the name carries company 00.
  fp_.set_env("AFILES", common.path().c_str());
  testing::write_file(common.file("QXPY00PL.DAT"),
                      testing::print_layout_file(18, {slots_report()}));
  program_context().report_number = 3;
  ASSERT_EQ(load_print_layout(), kOk);
  EXPECT_NE(find_layout_set(4), nullptr);
}

TEST_F(PrintLayoutTest, MissingLayoutsShowMessage55) {
  // The file holds report 3 alone, so 0 and 9 both miss.
  struct Case {
    uint8_t report;
    int location;
    int message;
  } cases[] = {{0, 62, 55}, {9, 62, 55}};
  write("QXPY01PL.DAT", testing::print_layout_file(18, {slots_report()}));
  for (const Case& c : cases) {
    forget_messages();
    program_context().report_number = c.report;
    EXPECT_EQ(load_print_layout(), c.message);
    EXPECT_TRUE(shown(c.location, c.message));
    EXPECT_FALSE(print_layout_loaded());
    EXPECT_EQ(print_layout().handle, -1);
  }
  // Neither file exists.
  std::remove(dir_.file("QXPY01PL.DAT").c_str());
  forget_messages();
  program_context().report_number = 3;
  EXPECT_EQ(load_print_layout(), kNotFound);
  EXPECT_TRUE(shown(62, 1));
}

TEST_F(PrintLayoutTest, BlockRunningPastTheFileIsRefused) {
  std::string file = testing::print_layout_file(18, {slots_report()});
  // Record 1 is the report's header, behind the file's own; its count is raised past the end of
  // the file.
  put_be16(reinterpret_cast<uint8_t*>(file.data()) + kLayoutItemSize + 8, 9);  // 9 of 7 records
  write("QXPY01PL.DAT", file);
  program_context().report_number = 3;
  EXPECT_EQ(load_print_layout(), kShortTransfer);
  EXPECT_TRUE(shown(62, 5));
  EXPECT_FALSE(print_layout_loaded());
}

TEST_F(PrintLayoutTest, LayoutTooLargeForTheArenaIsUsedFromItsFile) {
  // 1,900 records do not fit in the 64,512-byte arena.
  Report big = slots_report();
  big.items.push_back(value_item(5, 1, 40, 9, 10, 'T'));
  for (int i = 0; i < 1900; ++i) {
    big.items.push_back(text_item(6, 1, static_cast<uint8_t>(i % 200 + 1), "t"));
  }
  // A second report follows, so the end of the big block is not the end of the file.
  write("QXPY01PL.DAT", testing::print_layout_file(18, {big, {4, "Other", 10, 10, 0, {}}}));
  program_context().report_number = 3;
  ASSERT_EQ(load_print_layout(), kOk);
  const PrintLayout& l = print_layout();
  EXPECT_EQ(l.items, nullptr);
  EXPECT_GT(l.handle, 0);
  ASSERT_NE(l.variables, nullptr);
  EXPECT_TRUE(print_layout_loaded());

  // The third argument tells whether the caller expects a text. Variable 7 is a 'D' and is found
  // with false; 9 is a 'T', so false gives message 63 and true finds it. Unknown variable 8 gives
  // 56, and set 6, which has text items but no variables, gives 52.
  uint8_t* four = find_layout_variable(4, 7, false);
  uint8_t* five = find_layout_variable(5, 7, false);
  ASSERT_NE(four, nullptr);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(four[0], 'V');
  EXPECT_EQ(four[8], 8);
  EXPECT_NE(variable_entry_address(four), variable_entry_address(five));
  EXPECT_TRUE(heap_contains(variable_entry_address(four)));
  // Three entries: (4, 7), (5, 7), (5, 9); then the end of the table.
  EXPECT_EQ(l.variables[3 * kVariableEntrySize], 0xFF);

  forget_messages();
  EXPECT_EQ(find_layout_variable(5, 9, false), nullptr);
  EXPECT_TRUE(shown(47, 63));
  EXPECT_NE(find_layout_variable(5, 9, true), nullptr);
  forget_messages();
  EXPECT_EQ(find_layout_variable(5, 8, true), nullptr);
  EXPECT_TRUE(shown(47, 56));
  forget_messages();
  EXPECT_EQ(find_layout_variable(6, 1, true), nullptr);
  EXPECT_TRUE(shown(47, 52));

  // The handle is kept aside because l refers to the layout whose handle the release resets to -1.
  int16_t handle = l.handle;
  release_print_layout();
  EXPECT_EQ(l.handle, -1);
  EXPECT_EQ(svc_close_file(handle), kFileNotOpen);  // closed by the release
}

}  // namespace
}  // namespace qx

#include "values/value_formatter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/scratch_text.h"
#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "services/open_file_table.h"
#include "tests/support/data_files.h"
#include "tests/support/report_fixture.h"
#include "values/value_text.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

constexpr uint8_t kScreen = 1;
constexpr int16_t kRow = 5;
constexpr int16_t kColumn = 10;

// A value item of screen 1 that reads field `field` of record type 2 of data file
// `file` of module QXPY.
LayoutItem field_item(uint8_t file, uint16_t field, uint8_t width) {
  LayoutItem item = testing::value_item(kScreen, kRow, kColumn, field, width, 'T');
  item.bytes[kItemSourceByte] = 'D';
  std::memset(item.bytes + kItemModuleByte, 0, kItemModuleSize);
  std::memcpy(item.bytes + kItemModuleByte, "QXPY", 4);
  item.bytes[kItemFileNumberByte] = file;
  item.bytes[kItemRecordTypeByte] = 2;
  return item;
}

class ValueFormatterTest : public testing::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    // Data file 13: one text field of 5 bytes in its data records.
    testing::FileSpec f{13, 40};
    f.control_fields = {{1, 'L', 4}};
    f.data_fields = {{1, 'T', 5}};
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path()}));
    write("QXPY01FR.DAT", testing::dictionary_file({f}, 1));
    write("QXPY0113.DAT", testing::record_file(40, {1, 0, 3, 0}, {}));
  }
  void TearDown() override {
    screen_formats() = ScreenFormats{};
    ReportFixture::TearDown();
  }
  void open_data_file() {
    FileOpenEntry list[] = {{13, 0, 0, &handle_}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
    FieldDescriptor* d = find_field(2, 1, handle_);
    ASSERT_NE(d, nullptr);
    std::memcpy(d->data, "AB\0\0\0", 5);
  }
  // The screen table: the items given, then the terminator.
  void use_screens(std::vector<LayoutItem> items) {
    table_ = std::move(items);
    LayoutItem end;
    std::memset(end.bytes, 0xFF, sizeof end.bytes);
    table_.push_back(end);
    screen_formats().items = table_.data();
  }
  // The scratch text holds something that a failing call has to take away.
  static void spoil_scratch_text() { std::strcpy(scratch_text(), "stale"); }

  std::vector<LayoutItem> table_;
  int16_t handle_ = -1;
};

TEST_F(ValueFormatterTest, FieldOfAFileThatIsNotOpen) {
  LayoutItem item = field_item(13, 1, 8);
  use_screens({testing::set_header(kScreen, 'N', 0), item});
  spoil_scratch_text();
  // Shown at a position: the field is blanked, then message 12 at location 38.
  EXPECT_EQ(value_formatter(item, kRow, kColumn), 12);
  EXPECT_TRUE(shown(38, 12));
  EXPECT_STREQ(scratch_text(), "");
  EXPECT_EQ(console().recorded_text(kRow, kColumn, 8), std::string(8, ' '));
  // The text only, and in print: the same status, the text empty.
  for (int16_t use : {kUseScreenText, print_use('N')}) {
    SCOPED_TRACE(use);
    forget_messages();
    spoil_scratch_text();
    EXPECT_EQ(value_formatter(item, use, -1), 12);
    EXPECT_TRUE(shown(38, 12));
    EXPECT_STREQ(scratch_text(), "");
  }
}

TEST_F(ValueFormatterTest, FieldOfAnOpenFile) {
  open_data_file();
  LayoutItem item = field_item(13, 1, 8);
  use_screens({testing::set_header(kScreen, 'N', 0), item});
  EXPECT_EQ(value_formatter(item, kRow, kColumn), 0);
  EXPECT_STREQ(scratch_text(), "AB      ");
  EXPECT_EQ(console().recorded_text(kRow, kColumn, 8), "AB      ");
  // A field that the file's records do not have: the status of the read, the text empty.
  LayoutItem missing = field_item(13, 9, 8);
  spoil_scratch_text();
  EXPECT_EQ(value_formatter(missing, kUseScreenText, -1), 35);
  EXPECT_STREQ(scratch_text(), "");
  EXPECT_FALSE(shown(38, 12));
}

TEST_F(ValueFormatterTest, VariableThatCannotBeFound) {
  LayoutItem item = testing::value_item(kScreen, kRow, kColumn, 1, 6, 'I');
  LayoutItem other = testing::value_item(kScreen, kRow, kColumn, 2, 6, 'I');
  use_screens({testing::set_header(kScreen, 'N', 0), other});
  spoil_scratch_text();
  // The screen has value items, none of them variable 1: message 46 at location 79.
  EXPECT_EQ(value_formatter(item, kRow, kColumn), 46);
  EXPECT_TRUE(shown(79, 46));
  EXPECT_STREQ(scratch_text(), "");
  // In print, with no print layout loaded: no set 1, message 42 at location 79.
  forget_messages();
  spoil_scratch_text();
  EXPECT_EQ(value_formatter(item, print_use('N'), 0), 42);
  EXPECT_TRUE(shown(79, 42));
  EXPECT_STREQ(scratch_text(), "");
  // Found and bound, the value is formatted.
  use_screens({testing::set_header(kScreen, 'N', 0), item});
  int16_t value = 42;
  ASSERT_EQ(bind_variable('S', kScreen, 1, &value), 0);
  EXPECT_EQ(value_formatter(item, kUseScreenText, -1), 0);
  EXPECT_STREQ(scratch_text(), "00042 ");
}

TEST_F(ValueFormatterTest, ScreenOptionThatShowsNothing) {
  LayoutItem item = testing::value_item(kScreen, kRow, kColumn, 1, 6, 'I', 0, 'N', 'D', 'X');
  use_screens({testing::set_header(kScreen, 'N', 0), item});
  int16_t value = 7;
  ASSERT_EQ(bind_variable('S', kScreen, 1, &value), 0);
  spoil_scratch_text();
  console().clear_output();
  // At a position nothing is looked up or written; the text alone is still made.
  EXPECT_EQ(value_formatter(item, kRow, kColumn), 0);
  EXPECT_STREQ(scratch_text(), "stale");
  EXPECT_EQ(console().output(), "");
  EXPECT_EQ(value_formatter(item, kUseScreenText, -1), 0);
  EXPECT_STREQ(scratch_text(), "00007 ");
}

}  // namespace
}  // namespace qx

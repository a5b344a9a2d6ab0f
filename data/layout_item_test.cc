/*
 * Checks how layout records become items and go back, which bytes the fields read, and how an item
 * keeps the address of a value. The numbered record lets an expected value name its source byte:
 * 104 came from byte 4. Screen and print records order their key bytes differently, so both forms
 * go through the same checks. An address is kept in the item as a four-byte token, so some checks
 * compare bytes and others pointers.
 */
#include "data/layout_item.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qx {
namespace {

// A file record whose bytes are their own offsets, so every move shows.
void numbered_record(uint8_t record[kLayoutItemSize]) {
  // Byte i holds 100 + i, so no byte is 0 and a cleared one stands out.
  for (int i = 0; i < kLayoutItemSize; ++i) record[i] = static_cast<uint8_t>(100 + i);
}

TEST(LayoutItemTest, FileFormsMoveTheKeyBytesAndClearTheAddress) {
  uint8_t record[kLayoutItemSize];
  numbered_record(record);
  LayoutItem screen;
  screen_record_to_item(record, &screen);
  EXPECT_EQ(screen.set(), 102);
  EXPECT_EQ(screen.type(), 103);
  EXPECT_EQ(screen.row(), 104);
  EXPECT_EQ(screen.column(), 105);
  LayoutItem print;
  print_record_to_item(record, &print);
  // A print record has the line (103) before the type (104); a screen record has the type first.
  EXPECT_EQ(print.set(), 102);
  EXPECT_EQ(print.type(), 104);
  EXPECT_EQ(print.line(), 103);
  EXPECT_EQ(print.column(), 105);
  for (const LayoutItem* item : {&screen, &print}) {
    for (int i = 4; i < 8; ++i) EXPECT_EQ(item->bytes[i], 0) << i;
    for (int i = 8; i < kLayoutItemSize; ++i) EXPECT_EQ(item->bytes[i], 100 + i) << i;
    EXPECT_EQ(item_value_address(*item), nullptr);
  }

  uint8_t back[kLayoutItemSize];
  item_to_print_record(print, 100, 101, back);
  // Bytes 6 and 7 were cleared on the way in, so the way back gives zeros there.
  record[6] = record[7] = 0;
  EXPECT_EQ(std::memcmp(back, record, kLayoutItemSize), 0);
  item_to_screen_record(screen, 7, back);
  EXPECT_EQ(back[0], 7);
  EXPECT_EQ(back[1], 0);
  EXPECT_EQ(std::memcmp(back + 2, record + 2, kLayoutItemSize - 2), 0);
}

TEST(LayoutItemTest, FieldsReadTheirBytes) {
  LayoutItem item{};
  item.bytes[kItemVariableByte] = 0x01;
  item.bytes[kItemVariableByte + 1] = 0x02;
  std::memcpy(item.bytes + kItemModuleByte, "QXPY0", 5);  // five characters, no zero
  item.bytes[kItemFileNumberByte] = 5;
  // High byte first: 1 * 256 + 2 = 258.
  EXPECT_EQ(item.variable_number(), 258);
  char module[kItemModuleSize + 1];
  item.module_code(module);
  EXPECT_STREQ(module, "QXPY0");

  LayoutItem text{};
  std::memset(text.bytes + kItemTextByte, 'A', kItemTextSize);  // no terminator
  char out[kItemTextSize + 1];
  text.text(out);
  EXPECT_EQ(std::strlen(out), 24u);
  text.bytes[kItemHighlightByte] = 'h';
  EXPECT_TRUE(text.highlighted());
}

TEST(LayoutItemTest, BoundAddressesSurviveCopiesAndShareTokens) {
  double a = 1, b = 2;
  LayoutItem first{}, second{};
  set_item_value_address(&first, &a);
  set_item_value_address(&second, &b);
  // The copy carries the token bytes, so it finds the address without being bound itself.
  LayoutItem copy = first;
  EXPECT_EQ(item_value_address(copy), &a);
  EXPECT_EQ(item_value_address(second), &b);
  LayoutItem again{};
  set_item_value_address(&again, &a);
  EXPECT_EQ(std::memcmp(again.bytes + 4, first.bytes + 4, 4), 0);
  set_item_value_address(&first, nullptr);
  EXPECT_EQ(item_value_address(first), nullptr);
  // A token that was never handed out (bytes from a file) names no address.
  put_be32(first.bytes + kItemValueAddressByte, 0x7FFFFFFF);
  EXPECT_EQ(item_value_address(first), nullptr);
}

}  // namespace
}  // namespace qx

// The layout item: the 36-byte record shared by screen layouts and print layouts
// (set headers, texts, fills and lines, value items, validation, repetition and look-up
// records). Loaded tables hold items back to back, 36 bytes each, ended by an item whose
// byte 0 is 0xFF.
//
// Item form (bytes; several fields share bytes, by item type):
//   0       set (print) or screen number (screen)
//   1       type: 0 set header, 1 text, 2 fill or line, 3 value, 4 validation,
//           5 repetition, 6 look-up
//   2       print: line of the set, 1 = first; screen: row
//   3       print: column, 1 = first; screen: column
//   4..7    value address: a token for the address bound to a value item (below);
//           zero when read from a layout file
//   8..9    value items with source 'V': variable number, high byte first;
//           data-field items: field number, high byte first
//   8       text and line items: 'H' or 'h' = highlighted; repetition record: count
//   9       screen line items: step; 9.. print repetition record: column offsets
//   10..33  text items: the text, zero-terminated
//   10      screen line items: end row
//   11      fill items and screen line items: end column
//   12      fill character; set header: set kind 'N' normal, 'R' repeated across
//   13      set header: line count
//   10..14  value items: module code of a data-field reference
//   15      value items: file number
//   16      value items: record type
//   17      value items: source, 'V' = a program variable, other = a data field
//   18      value items: width
//   19      value items: data type 'D' 'F' 'I' 'L' 'J' 'T' 'Y'
//   20      value items: format flags (bit 7 = no sign column, low 7 bits decimals)
//   21      value items: rounding mode 'N' 'U' 'T'
//   22      value items: print option; screens: case and highlight of the field
//   23      value items: entry kind 'I' 'V' editable, 'M' must-visit
//   24      value items: screen option 'D' 'Z'
//   25      value items: alignment of texts 'L' 'R'
//   26      value items: 'Y' = the item check applies
//   34      vertical numbered screen lines: number width (signed)
// Validation records (type 4): 8..19 low bound (range), or 8 count and 9.. entries each
// followed by '|' (list), or 8..12 module code and 13 file number (file check);
// 20..33 high bound; 34 check kind.
//
// A value address cannot live in four bytes on a 64-bit machine, so bytes 4..7 hold a
// big-endian token: 0 for none, otherwise the number of the address in the process's
// table of bound addresses. Tokens stay valid for the life of the process.
#ifndef QX_DATA_LAYOUT_ITEM_H_
#define QX_DATA_LAYOUT_ITEM_H_

#include <cstdint>

#include "base/byte_order.h"

namespace qx {

inline constexpr int kLayoutItemSize = 36;

// Item types (byte 1).
inline constexpr uint8_t kItemSetHeader = 0;
inline constexpr uint8_t kItemText = 1;
inline constexpr uint8_t kItemFill = 2;
inline constexpr uint8_t kItemValue = 3;
inline constexpr uint8_t kItemValidation = 4;
inline constexpr uint8_t kItemRepetition = 5;
inline constexpr uint8_t kItemLookup = 6;

// Byte offsets of the item form.
inline constexpr int kItemSetByte = 0;
inline constexpr int kItemTypeByte = 1;
inline constexpr int kItemLineByte = 2;  // the row on screens
inline constexpr int kItemColumnByte = 3;
inline constexpr int kItemValueAddressByte = 4;
inline constexpr int kItemVariableByte = 8;  // 16 bits, high byte first
inline constexpr int kItemHighlightByte = 8;
inline constexpr int kItemRepeatCountByte = 8;
inline constexpr int kItemStepByte = 9;
inline constexpr int kItemRepeatOffsetsByte = 9;
inline constexpr int kItemTextByte = 10;
inline constexpr int kItemTextSize = 24;  // bytes 10..33
inline constexpr int kItemEndRowByte = 10;
inline constexpr int kItemEndColumnByte = 11;
inline constexpr int kItemFillCharByte = 12;
inline constexpr int kItemSetKindByte = 12;
inline constexpr int kItemLineCountByte = 13;
inline constexpr int kItemModuleByte = 10;  // 5 bytes
inline constexpr int kItemModuleSize = 5;
inline constexpr int kItemFileNumberByte = 15;
inline constexpr int kItemRecordTypeByte = 16;
inline constexpr int kItemSourceByte = 17;
inline constexpr int kItemWidthByte = 18;
inline constexpr int kItemDataTypeByte = 19;
inline constexpr int kItemFormatByte = 20;
inline constexpr int kItemRoundingByte = 21;
inline constexpr int kItemPrintOptionByte = 22;
inline constexpr int kItemEntryKindByte = 23;
inline constexpr int kItemScreenOptionByte = 24;
inline constexpr int kItemAlignmentByte = 25;
inline constexpr int kItemCheckByte = 26;
inline constexpr int kItemNumberWidthByte = 34;
// Screen header items (type 0) of the screen map: the area that the screen-header
// operation blanks for the screen, as written by the installation kit: top row, left
// column, bottom row, right column (bytes 8..11, all zero: no area).
inline constexpr int kItemAreaByte = 8;
// The first value item of a repeated screen has a nonzero byte among bytes 28..31;
// the installation kit writes 1 in byte 28.
inline constexpr int kItemRepeatedByte = 28;
// Validation records.
inline constexpr int kItemLowBoundByte = 8;  // zero-terminated, bytes 8..19
inline constexpr int kItemListCountByte = 8;
inline constexpr int kItemListEntriesByte = 9;
inline constexpr int kItemCheckModuleByte = 8;  // zero-terminated, bytes 8..12
inline constexpr int kItemCheckFileByte = 13;
inline constexpr int kItemHighBoundByte = 20;  // zero-terminated, bytes 20..33
inline constexpr int kItemCheckKindByte = 34;

inline constexpr uint8_t kFormatNoSignColumn = 0x80;
inline constexpr uint8_t kTableEnd = 0xFF;  // byte 0 of the record that ends a table

struct LayoutItem {
  uint8_t bytes[kLayoutItemSize];

  uint8_t set() const { return bytes[kItemSetByte]; }
  uint8_t type() const { return bytes[kItemTypeByte]; }
  uint8_t line() const { return bytes[kItemLineByte]; }
  uint8_t row() const { return bytes[kItemLineByte]; }
  uint8_t column() const { return bytes[kItemColumnByte]; }
  bool ends_table() const { return bytes[kItemSetByte] == kTableEnd; }

  uint16_t variable_number() const { return get_be16(bytes + kItemVariableByte); }
  void set_variable_number(uint16_t n) { put_be16(bytes + kItemVariableByte, n); }
  uint8_t source() const { return bytes[kItemSourceByte]; }
  bool is_variable() const { return bytes[kItemSourceByte] == 'V'; }
  uint8_t width() const { return bytes[kItemWidthByte]; }
  uint8_t data_type() const { return bytes[kItemDataTypeByte]; }
  uint8_t format_flags() const { return bytes[kItemFormatByte]; }
  uint8_t rounding_mode() const { return bytes[kItemRoundingByte]; }
  uint8_t print_option() const { return bytes[kItemPrintOptionByte]; }
  uint8_t screen_option() const { return bytes[kItemScreenOptionByte]; }
  uint8_t file_number() const { return bytes[kItemFileNumberByte]; }
  uint8_t record_type() const { return bytes[kItemRecordTypeByte]; }
  // The module code of a data-field reference, bytes 10..14: up to 5 characters,
  // not necessarily zero-terminated. Copies it zero-terminated into out.
  void module_code(char out[kItemModuleSize + 1]) const;
  // Text items: the text, cut at its zero byte or after 24 characters, into out.
  void text(char out[kItemTextSize + 1]) const;
  bool highlighted() const {
    return bytes[kItemHighlightByte] == 'H' || bytes[kItemHighlightByte] == 'h';
  }
};
static_assert(sizeof(LayoutItem) == kLayoutItemSize);

// The token of an address (0 for null) and the address of a token (null for 0 and for
// a token never given), for other records that keep a bound address in 32 bits.
uint32_t bound_address_token(void* address);
void* bound_address_of(uint32_t token);

// The address bound to the item (bytes 4..7), or null.
void* item_value_address(const LayoutItem& item);
// Binds address to the item (null clears the binding).
void set_item_value_address(LayoutItem* item, void* address);

// File forms of the 36-byte records of the screen format map and the print layout
// files: bytes 8..35 are those of the item; bytes 0..5 hold the key and the item's
// first four bytes in another order; bytes 6 and 7 are not carried into the item.
//   byte  screen format map          print layout file
//   0     program number             program number
//   1     0 (program block header)   report number
//   2     screen number (item 0)     set number (item 0)
//   3     item type (item 1)         line (item 2)
//   4     row (item 2)               item type (item 1)
//   5     column (item 3)            column (item 3)
// Reading gives value address 0.
void screen_record_to_item(const uint8_t record[kLayoutItemSize], LayoutItem* item);
void print_record_to_item(const uint8_t record[kLayoutItemSize], LayoutItem* item);
// The file forms of an item; bytes 6 and 7 are written as 0.
void item_to_screen_record(const LayoutItem& item, uint8_t program,
                           uint8_t record[kLayoutItemSize]);
void item_to_print_record(const LayoutItem& item, uint8_t program, uint8_t report,
                          uint8_t record[kLayoutItemSize]);

}  // namespace qx

#endif  // QX_DATA_LAYOUT_ITEM_H_

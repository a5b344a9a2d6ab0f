/*
 * Builds layout files in memory as byte strings: small builders fill single items, and two
 * assemblers turn lists of items into records and join them behind a file header. Both assemblers
 * convert and sort the items of a block, put the block's own header record in front, and sort once
 * more over all blocks. The number of a program's header is found by building the sorted sequence
 * again, so it fits a file only when both were given the same programs.
 */
#include "tests/support/layout_files.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/byte_order.h"

namespace qx::testing {
namespace {

using Record = std::string;  // 36 bytes

// Zeroes the whole item first, so a byte that a builder does not set is 0 and not whatever the
// stack held.
LayoutItem blank_item(uint8_t set, uint8_t type, uint8_t line, uint8_t column) {
  LayoutItem item;
  std::memset(item.bytes, 0, sizeof item.bytes);
  item.bytes[kItemSetByte] = set;
  item.bytes[kItemTypeByte] = type;
  item.bytes[kItemLineByte] = line;
  item.bytes[kItemColumnByte] = column;
  return item;
}

// Copies by explicit length, because records contain zero bytes at which a C string conversion
// would stop.
Record bytes_of(const uint8_t* b) {
  return Record(reinterpret_cast<const char*>(b), kLayoutItemSize);
}

// Records sorted by their six key bytes, keeping the given order among equal keys.
void sort_records(std::vector<Record>& records) {
  // std::string compares its characters as unsigned bytes, so a key byte of 0x80 sorts behind
  // 0x7F.
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.compare(0, 6, b, 0, 6) < 0; });
}

// A count of 0 or more is taken as given, even where it disagrees with the items. Only a negative
// one is replaced by counting the value items that are variable.
int announced_slots(const std::vector<LayoutItem>& items, int given) {
  if (given >= 0) return given;
  int n = 0;
  for (const LayoutItem& i : items) n += i.type() == kItemValue && i.is_variable();
  return n;
}

// Record 0 holds four big-endian numbers: 1, the sorted count, the count of all records behind it,
// and the sorted count again. With 12 sorted and 3 behind, that is 1, 12, 15, 12 in a file of 16 *
// 36 = 576 bytes.
std::string file_of(const std::vector<Record>& sorted, const std::vector<Record>& behind) {
  std::string file(kLayoutItemSize, '\0');
  // This pointer must not be used after the appends below, which can move the string's buffer.
  auto* h = reinterpret_cast<uint8_t*>(file.data());
  put_be32(h, 1);
  put_be32(h + 4, static_cast<uint32_t>(sorted.size()));
  put_be32(h + 8, static_cast<uint32_t>(sorted.size() + behind.size()));
  put_be32(h + 12, static_cast<uint32_t>(sorted.size()));
  for (const Record& r : sorted) file += r;
  for (const Record& r : behind) file += r;
  return file;
}

std::vector<Record> screen_records(const std::vector<ScreenProgram>& programs) {
  std::vector<Record> all;
  for (const ScreenProgram& p : programs) {
    std::vector<Record> block;
    uint8_t header[kLayoutItemSize] = {};
    header[0] = p.number;
    // The count includes the header itself: a program with 4 items stores 5.
    put_be16(header + 8, static_cast<uint16_t>(p.items.size() + 1));
    put_be16(header + 10, static_cast<uint16_t>(announced_slots(p.items, p.slot_count)));
    for (const LayoutItem& item : p.items) {
      uint8_t r[kLayoutItemSize];
      item_to_screen_record(item, p.number, r);
      block.push_back(bytes_of(r));
    }
    sort_records(block);
    all.push_back(bytes_of(header));
    all.insert(all.end(), block.begin(), block.end());
  }
  // Puts the blocks in order of program number, however the programs were given. A header's key is
  // its number and five zero bytes, the smallest key that starts with that number, and the stable
  // sort keeps it ahead of an equal key from its own block.
  sort_records(all);
  return all;
}

}  // namespace

LayoutItem set_header(uint8_t set, char kind, uint8_t lines) {
  LayoutItem item = blank_item(set, kItemSetHeader, 0, 0);
  item.bytes[kItemSetKindByte] = static_cast<uint8_t>(kind);
  item.bytes[kItemLineCountByte] = lines;
  return item;
}

LayoutItem text_item(uint8_t set, uint8_t line, uint8_t column, const std::string& text) {
  LayoutItem item = blank_item(set, kItemText, line, column);
  // Longer text is cut at kItemTextSize; behind shorter text the zeros of blank_item remain, not
  // blanks.
  std::memcpy(item.bytes + kItemTextByte, text.data(),
              std::min<size_t>(text.size(), kItemTextSize));
  return item;
}

LayoutItem fill_item(uint8_t set, uint8_t line, uint8_t column, uint8_t end_column, char fill) {
  LayoutItem item = blank_item(set, kItemFill, line, column);
  item.bytes[kItemEndColumnByte] = end_column;
  item.bytes[kItemFillCharByte] = static_cast<uint8_t>(fill);
  return item;
}

LayoutItem value_item(uint8_t set, uint8_t line, uint8_t column, uint16_t variable, uint8_t width,
                      char type, uint8_t flags, char rounding, char print_option,
                      char screen_option) {
  LayoutItem item = blank_item(set, kItemValue, line, column);
  item.set_variable_number(variable);
  item.bytes[kItemSourceByte] = 'V';
  item.bytes[kItemWidthByte] = width;
  item.bytes[kItemDataTypeByte] = static_cast<uint8_t>(type);
  item.bytes[kItemFormatByte] = flags;
  item.bytes[kItemRoundingByte] = static_cast<uint8_t>(rounding);
  item.bytes[kItemPrintOptionByte] = static_cast<uint8_t>(print_option);
  item.bytes[kItemScreenOptionByte] = static_cast<uint8_t>(screen_option);
  return item;
}

LayoutItem repetition_item(uint8_t set, uint8_t across, const std::vector<uint8_t>& offsets) {
  LayoutItem item = blank_item(set, kItemRepetition, 0, 0);
  item.bytes[kItemRepeatCountByte] = across;
  // Offsets that would run past the end of the item are dropped. The count byte holds `across` as
  // given, whatever the number of offsets.
  for (size_t i = 0; i < offsets.size() && kItemRepeatOffsetsByte + i < kLayoutItemSize; ++i) {
    item.bytes[kItemRepeatOffsetsByte + i] = offsets[i];
  }
  return item;
}

std::string print_layout_file(uint8_t program, const std::vector<Report>& reports) {
  std::vector<Record> all;
  for (const Report& rep : reports) {
    uint8_t header[kLayoutItemSize] = {};
    header[0] = program;
    header[1] = rep.number;
    put_be16(header + 8, static_cast<uint16_t>(rep.items.size() + 1));
    put_be16(header + 10, static_cast<uint16_t>(announced_slots(rep.items, rep.slot_count)));
    header[13] = rep.page_length;
    header[14] = rep.width;
    // The name takes bytes 15 to 30. A name of 16 characters fills them with no terminator,
    // directly before the foot lines in byte 31.
    std::memcpy(header + 15, rep.name.data(), std::min<size_t>(rep.name.size(), 16));
    header[31] = rep.foot_lines;
    std::vector<Record> block;
    for (const LayoutItem& item : rep.items) {
      uint8_t r[kLayoutItemSize];
      item_to_print_record(item, program, rep.number, r);
      block.push_back(bytes_of(r));
    }
    sort_records(block);
    all.push_back(bytes_of(header));
    all.insert(all.end(), block.begin(), block.end());
  }
  sort_records(all);
  return file_of(all, {});
}

std::string screen_format_map(const std::vector<ScreenProgram>& programs, bool direct_table) {
  std::vector<Record> sorted = screen_records(programs);
  std::vector<Record> table;
  if (direct_table) {
    int highest = 0;
    for (const ScreenProgram& p : programs) highest = std::max<int>(highest, p.number);
    // One table record serves eight program numbers with four bytes each. A highest number of 18
    // gives 18 / 8 + 1 = 3 records, and an empty program list still gives one.
    table.assign(static_cast<size_t>(highest / 8 + 1), Record(kLayoutItemSize, '\0'));
    for (const ScreenProgram& p : programs) {
      // Program 18 lands in table record 2 at byte 4 * 2 = 8. Numbers that were not given keep 0,
      // which cannot be a program header, since record 0 is the file's own.
      auto* b = reinterpret_cast<uint8_t*>(table[p.number / 8].data());
      put_be32(b + 4 * (p.number % 8),
               static_cast<uint32_t>(screen_header_record(programs, p.number)));
    }
  }
  return file_of(sorted, table);
}

int32_t screen_header_record(const std::vector<ScreenProgram>& programs, uint8_t program) {
  std::vector<Record> sorted = screen_records(programs);
  for (size_t i = 0; i < sorted.size(); ++i) {
    const auto* b = reinterpret_cast<const uint8_t*>(sorted[i].data());
    // The first match wins. Adding 1 accounts for the file header, which is not part of the sorted
    // sequence.
    if (b[0] == program && b[1] == 0 && b[2] == 0 && b[3] == 0) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

}  // namespace qx::testing

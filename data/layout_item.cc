/*
 * Converts 36-byte layout records between their file forms and the item form, and binds items to
 * variables in memory. The screen and print converters each place the leading bytes themselves and
 * share helpers for bytes 8..35. Bindings go through one process-wide table that turns an address
 * into a 32-bit token and back, so a binding is set after the record is read and is not carried
 * into a file.
 */
#include "data/layout_item.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace qx {

namespace {

// The process's table of bound addresses: token n names addresses()[n - 1]. An address
// keeps its token, so binding the same variable again takes no new entry and the table
// stays as small as the set of distinct addresses ever bound.
struct AddressTable {
  std::vector<void*> addresses;
  std::unordered_map<void*, uint32_t> tokens;

  uint32_t token_of(void* address) {
    // The 0 is a placeholder: a new address is appended first and takes the resulting size as its
    // token, so the first one gets 1 and 0 stays free to mean none.
    auto [it, inserted] = tokens.try_emplace(address, 0);
    if (inserted) {
      addresses.push_back(address);
      it->second = static_cast<uint32_t>(addresses.size());
    }
    return it->second;
  }
  void* address_of(uint32_t token) const {
    // The range test comes before the subtraction, so token 0 or one beyond the table gives null
    // instead of an index outside the vector.
    return token >= 1 && token <= addresses.size() ? addresses[token - 1] : nullptr;
  }
};

AddressTable& address_table() {
  static AddressTable table;
  return table;
}

void copy_item_bytes(const uint8_t* record, LayoutItem* item) {
  std::memcpy(item->bytes + 8, record + 8, kLayoutItemSize - 8);
  // Tokens mean something only within this process, so an item just read starts unbound.
  std::memset(item->bytes + kItemValueAddressByte, 0, 4);
}

void copy_record_bytes(const LayoutItem& item, uint8_t* record) {
  std::memcpy(record + 8, item.bytes + 8, kLayoutItemSize - 8);
  record[6] = 0;
  record[7] = 0;
}

void copy_bounded(const uint8_t* from, size_t size, char* out) {
  // The source may fill its field with no zero byte, so the scan stops at size. A five-character
  // module code copies 5 bytes and puts the zero in out[5], hence out needs size + 1 bytes.
  size_t n = strnlen(reinterpret_cast<const char*>(from), size);
  std::memcpy(out, from, n);
  out[n] = '\0';
}

}  // namespace

void LayoutItem::module_code(char out[kItemModuleSize + 1]) const {
  copy_bounded(bytes + kItemModuleByte, kItemModuleSize, out);
}

void LayoutItem::text(char out[kItemTextSize + 1]) const {
  copy_bounded(bytes + kItemTextByte, kItemTextSize, out);
}

uint32_t bound_address_token(void* address) {
  return address ? address_table().token_of(address) : 0;
}

void* bound_address_of(uint32_t token) { return address_table().address_of(token); }

void* item_value_address(const LayoutItem& item) {
  return bound_address_of(get_be32(item.bytes + kItemValueAddressByte));
}

void set_item_value_address(LayoutItem* item, void* address) {
  put_be32(item->bytes + kItemValueAddressByte, bound_address_token(address));
}

void screen_record_to_item(const uint8_t record[kLayoutItemSize], LayoutItem* item) {
  item->bytes[kItemSetByte] = record[2];
  item->bytes[kItemTypeByte] = record[3];
  item->bytes[kItemLineByte] = record[4];
  item->bytes[kItemColumnByte] = record[5];
  copy_item_bytes(record, item);
}

void print_record_to_item(const uint8_t record[kLayoutItemSize], LayoutItem* item) {
  item->bytes[kItemSetByte] = record[2];
  // Type and line trade places here compared with screen records: record bytes 2..5 of 1, 2, 3, 10
  // become item bytes 0..3 of 1, 3, 2, 10.
  item->bytes[kItemTypeByte] = record[4];
  item->bytes[kItemLineByte] = record[3];
  item->bytes[kItemColumnByte] = record[5];
  copy_item_bytes(record, item);
}

void item_to_screen_record(const LayoutItem& item, uint8_t program,
                           uint8_t record[kLayoutItemSize]) {
  record[0] = program;
  record[1] = 0;
  record[2] = item.set();
  record[3] = item.type();
  record[4] = item.row();
  record[5] = item.column();
  copy_record_bytes(item, record);
}

void item_to_print_record(const LayoutItem& item, uint8_t program, uint8_t report,
                          uint8_t record[kLayoutItemSize]) {
  record[0] = program;
  record[1] = report;
  record[2] = item.set();
  record[3] = item.line();
  record[4] = item.type();
  record[5] = item.column();
  copy_record_bytes(item, record);
}

}  // namespace qx

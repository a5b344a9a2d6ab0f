/*
 * Finds the place that holds a variable's address, then stores an address there, reads it back or
 * reports the item's width. A print layout used from its file is searched through its variable
 * table; other print layouts and all screens are searched through their items in memory. Binding
 * and reading back share the same look-ups, so both reach the same first match, whereas the width
 * query walks the tables itself in order to show no message.
 */
#include "values/variable_binding.h"

#include <cstring>

#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "services/messages.h"

namespace qx {

namespace {

constexpr int16_t kBindLocation = 79;
constexpr Status kNotInVariableTable = 1;

// Items in memory take precedence: the variable table counts only when there are none.
bool layout_in_file() {
  const PrintLayout& l = print_layout();
  return l.items == nullptr && l.variables != nullptr;
}

// The first 'V' value item of the set or screen with that variable number, or null
// after message 42 or 46 at location 79 (*status set).
LayoutItem* find_variable_item(char kind, uint8_t set, uint16_t variable, Status* status) {
  LayoutItem* item = kind == kBindPrint ? find_layout_set(set) : find_screen_item(set, kItemValue);
  if (item == nullptr) {
    *status = show_message(kBindLocation, kNoValueItems, "");
    return nullptr;
  }
  // Value items only, on screens too: the validation, repetition and look-up records
  // behind a screen's value items hold other data in bytes 8, 9 and 17.
  for (; !item->ends_table() && item->set() == set; ++item) {
    if (item->type() == kItemValue && item->is_variable() && item->variable_number() == variable) {
      return item;
    }
  }
  *status = show_message(kBindLocation, kNoSuchVariable, "");
  return nullptr;
}

}  // namespace

Status bind_variable(char kind, uint8_t set, uint16_t variable, void* address) {
  if (kind == kBindPrint && layout_in_file()) {
    // No status is requested here, so a missing set and a missing variable both return 1;
    // find_bound_address passes a status pointer and returns what the look-up stored.
    uint8_t* entry = find_layout_variable(set, variable, true);
    if (entry == nullptr) return kNotInVariableTable;
    set_variable_entry_address(entry, address);
    return kOk;
  }
  Status status = kOk;
  LayoutItem* item = find_variable_item(kind, set, variable, &status);
  if (item == nullptr) return status;
  set_item_value_address(item, address);
  return kOk;
}

uint8_t bound_item_width(uint8_t set, uint16_t variable) {
  if (layout_in_file()) {
    const uint8_t* entry = print_layout().variables;
    // A first byte of 0xFF ends the table. Entries of other sets are skipped one by one, so their
    // order does not matter.
    for (; entry[0] != 0xFF; entry += kVariableEntrySize) {
      uint16_t number;
      // The number starts at byte 2 of a byte table, so it is copied out rather than read through
      // a possibly unaligned pointer.
      std::memcpy(&number, entry + 2, sizeof number);
      if (entry[1] == set && number == variable) return entry[8];
    }
    return 0;
  }
  const LayoutItem* item = find_layout_set(set);
  for (; item != nullptr && !item->ends_table() && item->set() == set; ++item) {
    if (item->type() == kItemValue && item->is_variable() && item->variable_number() == variable) {
      return item->width();
    }
  }
  return 0;
}

Status find_bound_address(char kind, uint8_t set, uint16_t variable, void** address) {
  *address = nullptr;
  if (kind == kBindPrint && layout_in_file()) {
    Status status = kOk;
    const uint8_t* entry = find_layout_variable(set, variable, true, &status);
    if (entry == nullptr) return status;
    *address = variable_entry_address(entry);
  } else {
    Status status = kOk;
    const LayoutItem* item = find_variable_item(kind, set, variable, &status);
    if (item == nullptr) return status;
    *address = item_value_address(*item);
  }
  // A found item may still hold a null address; that gives kUnclassified, so kOk guarantees a
  // usable pointer value.
  return *address != nullptr ? kOk : kUnclassified;
}

}  // namespace qx

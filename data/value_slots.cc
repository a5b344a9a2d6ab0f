/*
 * Plans and hands out the value slots of a loaded layout table. add notes the size a variable item
 * needs, area_bytes tells how much memory the caller must provide, and assign turns the sizes into
 * offsets and walks the table again. Without sharing, slots are matched to items by position
 * alone, so both walks must take the same order.
 */
#include "data/value_slots.h"

namespace qx {

namespace {

constexpr uint32_t kSlotSize = 8;
constexpr uint32_t kAreaExtra = 16;

uint32_t slot_size(const LayoutItem& item) {
  if (item.data_type() != 'T') return kSlotSize;
  // One byte more for the closing zero, rounded up to a multiple of 8: width 7 takes 8 bytes,
  // width 8 takes 16.
  uint32_t text = uint32_t{item.width()} + 1;
  return (text + kSlotSize - 1) / kSlotSize * kSlotSize;
}

}  // namespace

bool is_variable_item(const LayoutItem& item) {
  return item.type() == kItemValue && item.is_variable();
}

uint16_t ValueSlots::key_of(const LayoutItem& item) {
  uint16_t n = item.variable_number();
  return static_cast<uint16_t>(item.set() << 8 | (n > 255 ? 255 : n));
}

void ValueSlots::add(const LayoutItem& item) {
  if (!is_variable_item(item)) return;
  uint32_t size = slot_size(item);
  if (shared_) {
    auto [it, inserted] = shared_index_.try_emplace(key_of(item), slots_.size());
    if (!inserted) {
      Slot& s = slots_[it->second];
      if (size > s.size) s.size = size;
      return;
    }
  } else {
    // The first item's slot is the one that values are stored into and read from.
    uint32_t key = uint32_t{item.set()} << 16 | item.variable_number();
    // The map keeps the first item's index; a later, wider item enlarges that slot and still gets
    // its own below.
    auto [it, inserted] = first_slot_.try_emplace(key, slots_.size());
    if (!inserted && size > slots_[it->second].size) slots_[it->second].size = size;
  }
  slots_.push_back(Slot{0, size});
}

uint32_t ValueSlots::area_bytes() const {
  uint32_t total = kAreaExtra;
  for (const Slot& s : slots_) total += s.size;
  return total;
}

int32_t ValueSlots::offset_of(const LayoutItem& item) {
  if (!is_variable_item(item)) return -1;
  if (shared_) {
    auto it = shared_index_.find(key_of(item));
    return it == shared_index_.end() ? -1 : static_cast<int32_t>(slots_[it->second].offset);
  }
  if (next_ >= slots_.size()) return -1;
  return static_cast<int32_t>(slots_[next_++].offset);
}

void ValueSlots::lay_out() {
  uint32_t offset = 0;
  for (Slot& s : slots_) {
    s.offset = offset;
    offset += s.size;
  }
  // Back to the first slot, so that offset_of starts over with the first item.
  next_ = 0;
}

void ValueSlots::assign(LayoutItem* items, uint8_t* area) {
  lay_out();
  for (LayoutItem* item = items; !item->ends_table(); ++item) {
    int32_t at = offset_of(*item);
    if (at >= 0) set_item_value_address(item, area + at);
  }
}

}  // namespace qx

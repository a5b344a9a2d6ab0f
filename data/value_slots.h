// Value slots: the places that the 'V' value items of a loaded layout start with as
// their value address, so that an item can be shown or printed before the program
// binds a variable of its own. On a screen every 'V' value item has a slot of its own;
// in a print layout the items of one set with the same variable number (above 255
// counted as 255) share one, and no slot is shared across sets.
//
// A slot is 8 bytes, a real's room; the slot of a text variable holds the item's
// width and its zero byte, so that a text stored into an unbound variable stays
// inside its slot. A variable is reached through the first of its items (the binding
// finds that one), so on a screen the first item's slot is made as large as the
// largest item of the same screen and variable needs.
#ifndef QX_DATA_VALUE_SLOTS_H_
#define QX_DATA_VALUE_SLOTS_H_

#include <cstdint>
#include <map>
#include <vector>

#include "data/layout_item.h"

namespace qx {

// Whether the item stands for a program variable: a value item whose source is 'V'.
bool is_variable_item(const LayoutItem& item);

// The slot plan of one table. First every item is added (in table order), then the
// area is laid out, then each item asks for its offset in the area.
class ValueSlots {
 public:
  explicit ValueSlots(bool shared_per_set) : shared_(shared_per_set) {}

  // Takes note of a 'V' value item; other items are passed over.
  void add(const LayoutItem& item);
  // Bytes of the slot area for the slots noted, and the 16 bytes that every area has.
  uint32_t area_bytes() const;
  // Gives the noted slots their places in the area, in the order noted.
  void lay_out();
  // The offset of the item's slot within the area; -1 for an item that has none.
  // REQUIRES: lay_out has run; the items are asked in the order they were added.
  int32_t offset_of(const LayoutItem& item);
  // Lays the slots out and gives every 'V' value item of a table (ended by its
  // terminator) its slot in area.
  void assign(LayoutItem* items, uint8_t* area);

 private:
  struct Slot {
    uint32_t offset;
    uint32_t size;
  };
  static uint16_t key_of(const LayoutItem& item);

  bool shared_;
  std::vector<Slot> slots_;
  std::map<uint16_t, size_t> shared_index_;  // (set, variable) -> slot
  std::map<uint32_t, size_t> first_slot_;    // slots of their own: (set, variable) -> first
  size_t next_ = 0;                          // the slot of the next item when slots are not shared
};

}  // namespace qx

#endif  // QX_DATA_VALUE_SLOTS_H_

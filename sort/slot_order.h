// The order of slots. A slot is the unit the sort moves around: the key bytes copied
// from the record, zero padding, and the record's number in the last 4 bytes
// (32-bit, little-endian, the old machine's order). Its size is key length + 4 rounded up to a multiple of 4.
//
// Keys compare as unsigned bytes, or, for a key of typed parts, part by part:
//   'D' 'H'      8-byte doubles (machine order)
//   'F' 'J' 'L'  signed 32-bit big-endian numbers
//   'I'          signed 16-bit big-endian numbers
//   'T' 'Y'      unsigned bytes over the part length
//   other        ends the comparison: the rest of the key is equal
// A part with direction 'D' compares the other way round. Slots with equal keys are
// ordered by record number, so the sort keeps the old order of equal records and its
// result does not depend on how the records were split into runs.
#ifndef QX_SORT_SLOT_ORDER_H_
#define QX_SORT_SLOT_ORDER_H_

#include <cstdint>
#include <cstring>

#include "base/byte_order.h"
#include "sort/sort_request.h"

namespace qx {

inline int32_t slot_record_number(const uint8_t* slot, int slot_size) {
  return static_cast<int32_t>(get_le32(slot + slot_size - 4));
}

inline void set_slot_record_number(uint8_t* slot, int slot_size, int32_t record) {
  put_le32(slot + slot_size - 4, static_cast<uint32_t>(record));
}

// Slot size for a key length: key + record number, rounded up to a multiple of 4.
inline int slot_size_for(int key_length) { return (key_length + 4 + 3) / 4 * 4; }

// Eight bytes as a number, the first byte highest, so that numbers compare as the bytes.
inline uint64_t high_first(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap64(v);
}

struct KeyPart {
  char type;
  bool descending;
  uint16_t length;
};

class SlotOrder {
 public:
  // REQUIRES: sort_spec_problem(spec) is null.
  explicit SlotOrder(const SortSpec& spec);

  int key_length() const { return key_length_; }
  int slot_size() const { return slot_size_; }
  bool typed() const { return typed_; }

  // <0, 0, >0 as key a sorts before, with, after key b.
  int compare_keys(const uint8_t* a, const uint8_t* b) const {
    if (typed_) return compare_typed(a, b);
    if (key_length_ < 8) return std::memcmp(a, b, static_cast<size_t>(key_length_));
    uint64_t x = high_first(a);
    uint64_t y = high_first(b);
    if (x != y) return x < y ? -1 : 1;
    return std::memcmp(a + 8, b + 8, static_cast<size_t>(key_length_ - 8));
  }
  // Keys, then record numbers: a total order of the slots of one sort.
  bool less(const uint8_t* a, const uint8_t* b) const {
    int c = compare_keys(a, b);
    if (c != 0) return c < 0;
    return slot_record_number(a, slot_size_) < slot_record_number(b, slot_size_);
  }

 private:
  int compare_typed(const uint8_t* a, const uint8_t* b) const;

  int key_length_;
  int slot_size_;
  bool typed_;
  int part_count_ = 0;  // parts before the first letter that ends the comparison
  KeyPart parts_[kMaxKeyParts];
};

// Bytes a part of this type needs (0: compared over its own length; -1: the type
// ends the comparison).
int key_part_width(char type);

}  // namespace qx

#endif  // QX_SORT_SLOT_ORDER_H_

/*
 * Compares keys made of typed parts. The constructor copies the parts of a specification into a
 * list that stops at the first letter without a width. compare_typed walks that list, adding up
 * the part lengths to find where each part begins, until one part differs. For byte keys the list
 * stays empty.
 */
#include "sort/slot_order.h"

#include "base/byte_order.h"

namespace qx {
namespace {

template <typename T>
int three_way(T a, T b) {
  return (a > b) - (a < b);
}

// Doubles in a total order: numbers by value (-0 equals 0), every NaN after them and
// equal to each other, so that a damaged number cannot break the sort.
int compare_doubles(double a, double b) {
  bool nan_a = a != a;
  bool nan_b = b != b;
  // The flags decide: a NaN against 1.0 gives three_way(true, false) = 1, and two NaNs give 0.
  if (nan_a || nan_b) return three_way(nan_a, nan_b);
  return three_way(a, b);
}

int compare_part(const KeyPart& part, const uint8_t* a, const uint8_t* b) {
  switch (part.type) {
    case 'D':
    case 'H':
      return compare_doubles(get_le_double(a), get_le_double(b));
    case 'F':
    case 'J':
    case 'L':
      return three_way(get_be32s(a), get_be32s(b));
    case 'I':
      return three_way(get_be16s(a), get_be16s(b));
    default:  // 'T', 'Y'
      return std::memcmp(a, b, part.length);
  }
}

}  // namespace

int key_part_width(char type) {
  switch (type) {
    case 'D':
    case 'H':
      return 8;
    case 'F':
    case 'J':
    case 'L':
      return 4;
    case 'I':
      return 2;
    case 'T':
    case 'Y':
      return 0;
    default:
      return -1;
  }
}

SlotOrder::SlotOrder(const SortSpec& spec)
    : key_length_(spec.key_length),
      slot_size_(slot_size_for(spec.key_length)),
      typed_(spec.key_offset < 0) {
  if (!typed_) return;
  // A zero type has no width either, so an empty type list keeps no parts and every key compares
  // equal.
  for (int i = 0; i < kMaxKeyParts && key_part_width(spec.part_types[i]) >= 0; ++i) {
    parts_[i] = KeyPart{spec.part_types[i], spec.part_directions[i] == 'D', spec.part_lengths[i]};
    part_count_ = i + 1;
  }
}

int SlotOrder::compare_typed(const uint8_t* a, const uint8_t* b) const {
  int offset = 0;
  for (int i = 0; i < part_count_; ++i) {
    const KeyPart& part = parts_[i];
    int c = compare_part(part, a + offset, b + offset);
    if (c != 0) return part.descending ? -c : c;
    offset += part.length;
  }
  return 0;
}

}  // namespace qx

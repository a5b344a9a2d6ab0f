// A field of an open data file, as the data dictionary describes it. One descriptor
// per field in dictionary order, in an array ended by a terminator (field number -1,
// record type, type letter and length 0xFF).
#ifndef QX_DATA_FIELD_DESCRIPTOR_H_
#define QX_DATA_FIELD_DESCRIPTOR_H_

#include <cstdint>

namespace qx {

// Change flags of a field.
inline constexpr uint8_t kNoShadow = 'X';      // no shadow copy
inline constexpr uint8_t kShadowKept = 'P';    // shadow kept but never compared
inline constexpr uint8_t kUnchanged = 'N';     // equals the value read
inline constexpr uint8_t kChanged = 'Y';       // changed since it was read

// The pointers come first so that a descriptor takes 24 bytes of the heap, not 32.
struct FieldDescriptor {
  uint8_t* data;         // the field's bytes in the record buffer (kind 'M'), or null
  uint8_t* shadow;       // its shadow copy, or null
  int16_t field_number;  // -1 in the terminator
  uint8_t record_type;   // 1 control record, 2 data records; 0xFF in the terminator
  uint8_t type_letter;   // 'D', 'F', 'I', 'J', 'L', 'T' or another letter; 0xFF in the terminator
  uint8_t length;        // 0xFF in the terminator
  uint8_t change_flag;   // kNoShadow, kShadowKept, kUnchanged or kChanged
};

inline bool is_terminator(const FieldDescriptor& d) { return d.record_type == 0xFF; }

}  // namespace qx

#endif  // QX_DATA_FIELD_DESCRIPTOR_H_

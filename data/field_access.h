// Field access by (handle, record type, field number), converting between the
// record's file form and the program form by the field's type letter:
//   D  8-byte double, least significant byte first      -> double
//   F  signed 32-bit big-endian ten-thousandths          -> double
//   I  signed 16-bit big-endian                          -> int16_t
//   J, L  signed 32-bit big-endian                       -> int32_t
//   T  text padded with spaces                           -> text of length + 1, NUL-ended
//   other  the bytes as they are
#ifndef QX_DATA_FIELD_ACCESS_H_
#define QX_DATA_FIELD_ACCESS_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

// Copies the field into the program buffer in program form: 0, or 35 (message 35 with
// location 51) when the file has no such field in its record buffer.
// REQUIRES: the buffer holds the program form (field length + 1 bytes for 'T').
Status get_field(int16_t record_type, int16_t field_number, void* program_buffer, int16_t handle);
// Stores the program value in file form: 0, or 35 (message 35 with location 70). A
// field with a shadow copy turns 'N' into 'Y' when the value stored differs from the
// copy, and 'Y' back into 'N' when it equals it; 'X' and 'P' stay.
Status put_field(int16_t record_type, int16_t field_number, const void* program_value,
                 int16_t handle);
// Sets the whole record buffer (record length bytes) to 0xFF.
void fill_record_buffer(int16_t handle);
// Sets every field of the record type to spaces ('T') or zeros and turns its 'Y'
// flags into 'N': 0, or 36 (message 36 with location 13) for a file without fields of
// that record type.
Status clear_record_buffer(int16_t record_type, int16_t handle);

// Bytes of the file form of a numeric type letter (D 8, F 4, I 2, J 4, L 4); 0 for
// text and other letters, whose form is the field length.
int numeric_form_width(uint8_t type_letter);

}  // namespace qx

#endif  // QX_DATA_FIELD_ACCESS_H_

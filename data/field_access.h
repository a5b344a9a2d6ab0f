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

#include "runtime/status.h"

namespace qx {

Status get_field(int16_t record_type, int16_t field_number, void* program_buffer, int16_t handle);
Status put_field(int16_t record_type, int16_t field_number, const void* program_value,
                 int16_t handle);
// Sets the whole record buffer (record length bytes) to 0xFF.
void fill_record_buffer(int16_t handle);

}  // namespace qx

#endif  // QX_DATA_FIELD_ACCESS_H_

// Fields read and written as a number or as a text whatever their type letter. A
// program that knows a field by its meaning (a date, an amount, a flag) need not know
// the form its dictionary gives it: the program form is held here, in a buffer that
// fits every type, so a dictionary whose type letter differs from what the program
// expects can never make a transfer run past the program's variable.
#ifndef QX_DATA_FIELD_VALUES_H_
#define QX_DATA_FIELD_VALUES_H_

#include <cstddef>
#include <cstdint>

#include "base/status.h"

namespace qx {

// The field as a number: 'D' and 'F' their real, 'I' 'J' and 'L' their integer, any
// other letter (a one-byte number or flag, a text) its first byte, unsigned. 0, or 35
// (message 35 at location 51) when the file has no such field; *value is then 0.
Status get_number_field(int16_t record_type, int16_t field_number, int16_t handle, double* value);

// Stores the number in the field's form: 'D' and 'F' as given, 'I' 'J' and 'L'
// truncated toward zero and kept within their range, any other letter as its first
// byte (the rest of a text becomes spaces, of other fields zeros). 0, or 35 (message
// 35 at location 70).
Status put_number_field(int16_t record_type, int16_t field_number, double value, int16_t handle);

// The field's bytes as a text (a 'T' field with its trailing spaces), cut to
// capacity - 1 characters and zero-terminated; a numeric field ('D' 'F' 'I' 'J' 'L')
// gives the empty text. 0, or 35 (message 35 at location 51) when the file has no
// such field; the text is then empty.
// REQUIRES: capacity >= 1.
Status get_text_field(int16_t record_type, int16_t field_number, int16_t handle, char* text,
                      size_t capacity);

}  // namespace qx

#endif  // QX_DATA_FIELD_VALUES_H_

/*
 * Moves any field to or from a double or a text by choosing the conversion from the type letter
 * found in the dictionary at run time. Values travel through a ProgramForm, filled by get_field or
 * handed to put_field, except that most number reads decode the record buffer in place. A missing
 * field is left to those two functions to report.
 */
#include "data/field_values.h"

#include <cmath>
#include <cstring>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_access.h"

namespace qx {
namespace {

constexpr size_t kLargestProgramForm = 256;  // a 'T' field of 255 bytes and its zero

// A program form of any field, aligned for every numeric type.
union ProgramForm {
  double real;
  int32_t long_value;
  int16_t short_value;
  uint8_t bytes[kLargestProgramForm];
};

uint8_t type_letter(int16_t record_type, int16_t field_number, int16_t handle) {
  const FieldDescriptor* d = find_field(record_type, field_number, handle);
  return d ? d->type_letter : 0;
}

// The bounds are tested before the cast because converting an out-of-range double to an integer is
// undefined; NaN fails both comparisons and so needs its own test. 40000 for a 16-bit field gives
// 32767.
template <typename T>
T clamped(double value, double low, double high) {
  if (std::isnan(value)) return 0;
  if (value <= low) return static_cast<T>(low);
  if (value >= high) return static_cast<T>(high);
  return static_cast<T>(value);
}

}  // namespace

Status get_number_field(int16_t record_type, int16_t field_number, int16_t handle, double* value) {
  *value = 0;
  // The plain forms straight from the record buffer, with one look-up of the field.
  const FieldDescriptor* d = find_field(record_type, field_number, handle);
  // A missing field, or one without a place in the record buffer, goes on to get_field, which
  // shows the message.
  if (d && d->data) {
    switch (d->type_letter) {
      case 'D':
        *value = get_le_double(d->data);
        return kOk;
      case 'I':
        *value = get_be16s(d->data);
        return kOk;
      case 'J':
      case 'L':
        *value = get_be32s(d->data);
        return kOk;
      case 'F':
        break;  // ten-thousandths: through get_field's rounding
      default:
        *value = d->data[0];
        return kOk;
    }
  }
  ProgramForm form{};
  Status s = get_field(record_type, field_number, &form, handle);
  if (s != kOk) return s;
  switch (type_letter(record_type, field_number, handle)) {
    case 'D':
    case 'F':
      *value = form.real;
      break;
    case 'I':
      *value = form.short_value;
      break;
    case 'J':
    case 'L':
      *value = form.long_value;
      break;
    default:
      *value = form.bytes[0];
      break;
  }
  return kOk;
}

Status put_number_field(int16_t record_type, int16_t field_number, double value, int16_t handle) {
  ProgramForm form{};
  switch (type_letter(record_type, field_number, handle)) {
    case 'D':
    case 'F':
      form.real = value;
      break;
    case 'I':
      form.short_value = clamped<int16_t>(std::trunc(value), INT16_MIN, INT16_MAX);
      break;
    case 'J':
    case 'L':
      form.long_value = clamped<int32_t>(std::trunc(value), INT32_MIN, INT32_MAX);
      break;
    case 0:
      break;  // no such field: put_field shows it
    default:
      // For a text the byte is followed by a zero, so put_field sees a one-character text and pads
      // it with spaces.
      form.bytes[0] = clamped<uint8_t>(std::trunc(value), 0, 255);
      break;
  }
  return put_field(record_type, field_number, &form, handle);
}

Status get_text_field(int16_t record_type, int16_t field_number, int16_t handle, char* text,
                      size_t capacity) {
  text[0] = '\0';
  ProgramForm form{};
  Status s = get_field(record_type, field_number, &form, handle);
  if (s != kOk) return s;
  const FieldDescriptor* d = find_field(record_type, field_number, handle);
  if (!d || numeric_form_width(d->type_letter) != 0) return kOk;  // a number is no text
  size_t length = d->length;
  // With capacity 0 the unsigned subtraction would wrap and the length would go unlimited, hence
  // the precondition.
  if (length > capacity - 1) length = capacity - 1;
  std::memcpy(text, form.bytes, length);
  text[length] = '\0';
  return kOk;
}

}  // namespace qx

// Numbers read from the fields of a payroll data record (record type 2) in a file's
// record buffer. A field the file does not have reads as 0; the record layer has then
// shown its message, so the readers give the number alone.
#ifndef QX_PAYROLL_DATA_FIELD_NUMBERS_H_
#define QX_PAYROLL_DATA_FIELD_NUMBERS_H_

#include <cstdint>

#include "payroll/payroll_fields.h"

namespace qx {

// The field's value as a number, whatever its form.
double data_number(int16_t field, int16_t handle);
inline double data_number(const PayrollField& field, int16_t handle) {
  return data_number(field.number, handle);
}

// A record number or a type number held in a field: the value cut to a whole number
// and kept within -limit..limit (NaN gives -limit), so that a field of any form gives
// no number beyond it.
int32_t data_whole(int16_t field, int16_t handle, double limit = INT32_MAX);
inline int32_t data_whole(const PayrollField& field, int16_t handle, double limit = INT32_MAX) {
  return data_whole(field.number, handle, limit);
}

// data_whole within 16 bits: a type number.
int16_t data_whole16(int16_t field, int16_t handle);
inline int16_t data_whole16(const PayrollField& field, int16_t handle) {
  return data_whole16(field.number, handle);
}

}  // namespace qx

#endif  // QX_PAYROLL_DATA_FIELD_NUMBERS_H_

// The payroll control record (record 0 of the employee file, record type 1): its
// values as the reports take them from the employee file's record buffer once the
// record has been read. A field the file does not have reads as 0 (the record layer
// has shown its message).
#ifndef QX_PAYROLL_CONTROL_RECORD_H_
#define QX_PAYROLL_CONTROL_RECORD_H_

#include <cstdint>

#include "payroll/payroll_fields.h"

namespace qx {

// The field's value as a number, whatever its form.
double control_number(int16_t field, int16_t employees);
inline double control_number(const PayrollField& field, int16_t employees) {
  return control_number(field.number, employees);
}

// The number of decimals for amounts: a one-byte number, 0 when the field holds one
// outside 0..255. The decimal rounding takes it modulo 16, 7 to 15 as 6.
int control_amount_decimals(int16_t employees);

}  // namespace qx

#endif  // QX_PAYROLL_CONTROL_RECORD_H_

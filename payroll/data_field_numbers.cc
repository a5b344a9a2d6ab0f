/*
 * Reads data-record fields as doubles and narrows them to whole numbers, clamping before the cast
 * so that it cannot overflow.
 */
#include "payroll/data_field_numbers.h"

#include <cmath>

#include "data/field_values.h"

namespace qx {

double data_number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kDataRecordType, field, handle, &v));
  return v;
}

int32_t data_whole(int16_t field, int16_t handle, double limit) {
  double v = std::trunc(data_number(field, handle));
  if (!(v > -limit)) return static_cast<int32_t>(-limit);  // NaN too
  return static_cast<int32_t>(v < limit ? v : limit);
}

int16_t data_whole16(int16_t field, int16_t handle) {
  // The limit makes the narrowing lossless: 40000.7 becomes 32767, and -40000 becomes -32767, not
  // -32768.
  return static_cast<int16_t>(data_whole(field, handle, INT16_MAX));
}

}  // namespace qx

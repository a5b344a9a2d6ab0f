/*
 * Reads numbers from the payroll control record's buffer and gives the amount decimals as an int
 * within 0..255.
 */
#include "payroll/control_record.h"

#include "data/field_values.h"

namespace qx {

double control_number(int16_t field, int16_t employees) {
  double v = 0;
  ignore_status(get_number_field(kControlRecordType, field, employees, &v));
  return v;
}

int control_amount_decimals(int16_t employees) {
  double v = control_number(kControlAmountDecimals, employees);
  // NaN fails both comparisons and so gives 0.
  return v >= 0 && v <= 255 ? static_cast<int>(v) : 0;
}

}  // namespace qx

// The files and fields of the direct deposit report (program QXPY23), record type 2
// unless stated.
#ifndef QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_FIELDS_H_
#define QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_FIELDS_H_

#include <cstdint>

namespace qx::deposit {

inline constexpr int16_t kControlRecord = 1;
inline constexpr int16_t kDataRecord = 2;

inline constexpr int16_t kEmployeeFile = 1;        // record 0 the payroll control record
inline constexpr int16_t kEmployeeIndexFile = 2;   // keyed on employee field 16
inline constexpr int16_t kNameIndexFile = 3;       // opened, not read
inline constexpr int16_t kDepartmentIndexFile = 4; // opened, not read
inline constexpr int16_t kCheckFile = 13;
inline constexpr int16_t kCheckIndexFile = 15;     // keyed on check fields 16 and 275

// Control record.
inline constexpr int16_t kAmountDecimalsField = 29;
// Employees.
inline constexpr int16_t kEmployeeNumberField = 16;
inline constexpr int16_t kEmployeeNameField = 17;
inline constexpr int16_t kLastPayDateField = 37;
inline constexpr int16_t kDepositGroupField = 68;
inline constexpr int16_t kMonthDepositField = 91;
inline constexpr int16_t kQuarterDepositField = 98;
inline constexpr int16_t kYearDepositField = 105;
// Checks.
inline constexpr int16_t kCheckEmployeeRecordField = 5;
inline constexpr int16_t kCheckEmployeeNumberField = 16;
inline constexpr int16_t kCheckDepositField = 270;
inline constexpr int16_t kCheckPeriodDateField = 275;

}  // namespace qx::deposit

#endif  // QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_FIELDS_H_

// The files and fields of the direct deposit report (program QXPY23), record type 2
// unless stated, named from the payroll field table.
#ifndef QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_FIELDS_H_
#define QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_FIELDS_H_

#include <cstdint>

#include "payroll/payroll_fields.h"

namespace qx::deposit {

inline constexpr int16_t kControlRecord = ::qx::kControlRecordType;
inline constexpr int16_t kDataRecord = ::qx::kDataRecordType;

// Record 0 the payroll control record.
inline constexpr int16_t kEmployeeFile = ::qx::kEmployeeFile;
// Keyed on employee field 16.
inline constexpr int16_t kEmployeeIndexFile = ::qx::kEmployeeNumberIndex;
inline constexpr int16_t kNameIndexFile = ::qx::kEmployeeNameIndex;              // opened, not read
inline constexpr int16_t kDepartmentIndexFile = ::qx::kEmployeeDepartmentIndex;  // opened, not read
inline constexpr int16_t kCheckFile = ::qx::kCheckFile;
inline constexpr int16_t kCheckIndexFile = ::qx::kCheckIndex;  // keyed on check fields 16 and 275

// Control record.
inline constexpr int16_t kAmountDecimalsField = ::qx::kControlAmountDecimals.number;
// Employees.
inline constexpr int16_t kEmployeeNumberField = ::qx::kEmployeeNumber.number;
inline constexpr int16_t kEmployeeNameField = ::qx::kEmployeeName.number;
inline constexpr int16_t kLastPayDateField = ::qx::kEmployeeLastPayDate.number;
inline constexpr int16_t kDepositGroupField = ::qx::kEmployeeDepositGroup.number;
inline constexpr int16_t kMonthDepositField = ::qx::kEmployeeMonthDirectDeposit.number;
inline constexpr int16_t kQuarterDepositField = ::qx::kEmployeeQuarterDirectDeposit.number;
inline constexpr int16_t kYearDepositField = ::qx::kEmployeeYearDirectDeposit.number;
// Checks.
inline constexpr int16_t kCheckEmployeeRecordField = ::qx::kCheckEmployeeRecord.number;
inline constexpr int16_t kCheckEmployeeNumberField = ::qx::kCheckEmployeeNumber.number;
inline constexpr int16_t kCheckDepositField = ::qx::kCheckDirectDeposit.number;
inline constexpr int16_t kCheckPeriodDateField = ::qx::kCheckPeriodDate.number;

}  // namespace qx::deposit

#endif  // QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_FIELDS_H_

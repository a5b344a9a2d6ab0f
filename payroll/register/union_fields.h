// The files and fields of the union report (record type 2 unless stated).
#ifndef QX_PAYROLL_REGISTER_UNION_FIELDS_H_
#define QX_PAYROLL_REGISTER_UNION_FIELDS_H_

#include <cstdint>

namespace qx::union_fields {

inline constexpr int16_t kControlRecord = 1;
inline constexpr int16_t kDataRecord = 2;

// Files.
inline constexpr int16_t kEmployeeFile = 1;  // record 0 the payroll control record
inline constexpr int16_t kEmployeeIndex = 2;
inline constexpr int16_t kPayTypeFile = 5;  // record number = pay type number
inline constexpr int16_t kDeductionTypeFile = 6;
inline constexpr int16_t kUnionFile = 9;
inline constexpr int16_t kUnionIndex = 10;  // key "~~~%03d" of the union number
inline constexpr int16_t kCheckFile = 13;
inline constexpr int16_t kDetailFile = 14;
inline constexpr int16_t kCheckIndex = 15;
inline constexpr int16_t kPeriodDeductionFile = 16;
inline constexpr int16_t kPeriodPayFile = 17;

// Control record (record type 1).
inline constexpr int16_t kHoursMinutes = 26;
inline constexpr int16_t kClock = 27;
inline constexpr int16_t kDecimals = 29;

// Employees.
inline constexpr int16_t kFirstPeriodDeduction = 8;
inline constexpr int16_t kFirstPeriodPay = 10;
inline constexpr int16_t kEmployeeNumber = 16;  // also of checks

// Pay types.
inline constexpr int16_t kPayClassLetter = 113;  // T: a class-T pay type
inline constexpr int16_t kUnionPayClass = 358;   // 0 to 2, larger values count as 0

// Unions.
inline constexpr int16_t kUnionName = 242;
inline constexpr int16_t kUnionDeductionType = 259;
inline constexpr int16_t kUnionCode = 350;
inline constexpr int16_t kUnionClass = 351;

// Checks.
inline constexpr int16_t kCheckEmployeeRecord = 5;
inline constexpr int16_t kFirstPayDetail = 8;
inline constexpr int16_t kFirstDeductionDetail = 10;
inline constexpr int16_t kCheckDate = 275;

// Check details.
inline constexpr int16_t kDetailCheckRecord = 5;
inline constexpr int16_t kNextRecord = 6;  // also of files 16 and 17
inline constexpr int16_t kWorkCode = 48;   // blank: the line is left out of the audit
inline constexpr int16_t kUnionFlag = 279;
inline constexpr int16_t kDetailType = 280;
inline constexpr int16_t kHours = 285;
inline constexpr int16_t kRateOrAmount = 286;
inline constexpr int16_t kRateFlag = 287;  // Y: 286 a rate for 285; T: a class-T line
inline constexpr int16_t kExtraHours = 288;
inline constexpr int16_t kExtraRate = 289;
inline constexpr int16_t kUnion = 290;  // union number, flag (also of files 16, 17)
inline constexpr int16_t kDeductionValue1 = 291;
inline constexpr int16_t kDeductionValue2 = 292;
inline constexpr int16_t kJobNumber = 325;

// Period-to-date records: the employee (5), the next record (6).
inline constexpr int16_t kPeriodEmployeeRecord = 5;
inline constexpr int16_t kPeriodDeductionType = 294;
// Deductions: two values a period, from 295 (month), 297 (quarter), 299 (year).
inline constexpr int16_t kPeriodDeductionValues[3] = {295, 297, 299};
inline constexpr int16_t kPeriodPayType = 309;
// Pay: five values a period from 310, 315, 320: the quantity first, the amount fourth
// and the quantity of a class-T pay type fifth.
inline constexpr int16_t kPeriodPayValues[3] = {310, 315, 320};
inline constexpr int kPayAmountValue = 3;
inline constexpr int kPayClassTQuantityValue = 4;

}  // namespace qx::union_fields

#endif  // QX_PAYROLL_REGISTER_UNION_FIELDS_H_

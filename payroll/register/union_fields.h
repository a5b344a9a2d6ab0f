// The files and fields of the union report (record type 2 unless stated), named from
// the payroll field table.
#ifndef QX_PAYROLL_REGISTER_UNION_FIELDS_H_
#define QX_PAYROLL_REGISTER_UNION_FIELDS_H_

#include <cstdint>

#include "payroll/payroll_fields.h"

namespace qx::union_fields {

inline constexpr int16_t kControlRecord = ::qx::kControlRecordType;
inline constexpr int16_t kDataRecord = ::qx::kDataRecordType;

// Files.
// Record 0 the payroll control record.
inline constexpr int16_t kEmployeeFile = ::qx::kEmployeeFile;
inline constexpr int16_t kEmployeeIndex = ::qx::kEmployeeNumberIndex;
inline constexpr int16_t kPayTypeFile = ::qx::kPayTypeFile;  // record number = pay type number
inline constexpr int16_t kDeductionTypeFile = ::qx::kDeductionTypeFile;
inline constexpr int16_t kUnionFile = ::qx::kUnionFile;
inline constexpr int16_t kUnionIndex = ::qx::kUnionIndex;  // key "~~~%03d" of the union number
inline constexpr int16_t kCheckFile = ::qx::kCheckFile;
inline constexpr int16_t kDetailFile = ::qx::kCheckDetailFile;
inline constexpr int16_t kCheckIndex = ::qx::kCheckIndex;
inline constexpr int16_t kPeriodDeductionFile = ::qx::kPtdDeductionFile;
inline constexpr int16_t kPeriodPayFile = ::qx::kPtdPayFile;

// Control record (record type 1).
inline constexpr int16_t kHoursMinutes = ::qx::kControlHoursMinutes.number;
inline constexpr int16_t kClock = ::qx::kControlClockHours.number;

// Employees.
inline constexpr int16_t kFirstPeriodDeduction = ::qx::kEmployeeFirstPtdDeduction.number;
inline constexpr int16_t kFirstPeriodPay = ::qx::kEmployeeFirstPtdPay.number;
inline constexpr int16_t kEmployeeNumber = ::qx::kEmployeeNumber.number;  // also of checks

// Pay types.
inline constexpr int16_t kPayClassLetter = ::qx::kPayTypeClass.number;  // T: a class-T pay type
// 0 to 2, larger values count as 0.
inline constexpr int16_t kUnionPayClass = ::qx::kPayTypeUnionClass.number;

// Unions.
inline constexpr int16_t kUnionName = ::qx::kUnionName.number;
inline constexpr int16_t kUnionDeductionType = ::qx::kUnionDeductionType.number;
inline constexpr int16_t kUnionCode = ::qx::kUnionCode.number;
inline constexpr int16_t kUnionClass = ::qx::kUnionClass.number;

// Checks.
inline constexpr int16_t kCheckEmployeeRecord = ::qx::kCheckEmployeeRecord.number;
inline constexpr int16_t kFirstPayDetail = ::qx::kCheckFirstPayDetail.number;
inline constexpr int16_t kFirstDeductionDetail = ::qx::kCheckFirstDeductionDetail.number;
inline constexpr int16_t kCheckDate = ::qx::kCheckPeriodDate.number;

// Check details.
inline constexpr int16_t kDetailCheckRecord = ::qx::kDetailCheckRecord.number;
inline constexpr int16_t kNextRecord = ::qx::kDetailNext.number;  // also of files 16 and 17
// Blank: the line is left out of the audit.
inline constexpr int16_t kWorkCode = ::qx::kDetailUnionWorkCode.number;
inline constexpr int16_t kUnionFlag = ::qx::kDetailUnionFlag.number;
inline constexpr int16_t kDetailType = ::qx::kDetailTypeNumber.number;
inline constexpr int16_t kHours = ::qx::kDetailHours.number;
inline constexpr int16_t kRateOrAmount = ::qx::kDetailRateOrAmount.number;
// Y: 286 a rate for 285; T: a class-T line.
inline constexpr int16_t kRateFlag = ::qx::kDetailRateFlag.number;
inline constexpr int16_t kExtraHours = ::qx::kDetailExtraHours.number;
inline constexpr int16_t kExtraRate = ::qx::kDetailExtraRate.number;
// Union number, flag (also of files 16, 17).
inline constexpr int16_t kUnion = ::qx::kDetailUnion.number;
inline constexpr int16_t kDeductionValue1 = ::qx::kDetailDeductionAmount.number;
inline constexpr int16_t kDeductionValue2 = ::qx::kDetailEmployerAmount.number;
inline constexpr int16_t kJobNumber = ::qx::kDetailJobNumber.number;

// Period-to-date records: the employee (5), the next record (6).
inline constexpr int16_t kPeriodEmployeeRecord = ::qx::kPtdDeductionEmployeeRecord.number;
inline constexpr int16_t kPeriodDeductionType = ::qx::kPtdDeductionType.number;
// Deductions: two values a period, from 295 (month), 297 (quarter), 299 (year).
inline constexpr int16_t kPeriodDeductionValues[3] = {::qx::kPtdDeductionMonth1.number,
                                                      ::qx::kPtdDeductionQuarter1.number,
                                                      ::qx::kPtdDeductionYear1.number};
inline constexpr int16_t kPeriodPayType = ::qx::kPtdPayType.number;
// Pay: five values a period from 310, 315, 320: the quantity first, the amount fourth
// and the quantity of a class-T pay type fifth.
inline constexpr int16_t kPeriodPayValues[3] = {::qx::kPtdPayMonthQuantity.number,
                                                ::qx::kPtdPayQuarterQuantity.number,
                                                ::qx::kPtdPayYearQuantity.number};
inline constexpr int kPayAmountValue = 3;
inline constexpr int kPayClassTQuantityValue = 4;

}  // namespace qx::union_fields

#endif  // QX_PAYROLL_REGISTER_UNION_FIELDS_H_

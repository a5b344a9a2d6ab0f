// The files of the check run (QXPY17) and the fields it reads and writes, by the numbers
// of the module's dictionary.
#ifndef QX_PAYROLL_CHECKS_CHECK_FIELDS_H_
#define QX_PAYROLL_CHECKS_CHECK_FIELDS_H_

#include <cstdint>

namespace qx::check_fields {

// Files (their numbers in the dictionary).
inline constexpr int16_t kEmployeeFile = 1;  // record 0: the payroll control record
inline constexpr int16_t kEmployeeNumberIndex = 2;
inline constexpr int16_t kEmployeeNameIndex = 3;
inline constexpr int16_t kDepartmentIndex = 4;
inline constexpr int16_t kPayTypeFile = 5;        // record number = pay type number
inline constexpr int16_t kDeductionTypeFile = 6;  // record number = deduction type number
inline constexpr int16_t kCheckFile = 13;
inline constexpr int16_t kDetailFile = 14;
inline constexpr int16_t kCheckIndex = 15;
inline constexpr int16_t kPeriodDeductionFile = 16;

// Payroll control record (employee file, record type 1).
inline constexpr int16_t kRateDecimals = 18;
inline constexpr int16_t kHoursMinutes = 26;
inline constexpr int16_t kClockHours = 27;
inline constexpr int16_t kAmountDecimals = 29;

// Employee.
inline constexpr int16_t kFirstPeriodDeduction = 8;
inline constexpr int16_t kEmployeeNumber = 16;
inline constexpr int16_t kEmployeeName = 17;
inline constexpr int16_t kPayKind = 41;
inline constexpr int16_t kDepartment = 50;
inline constexpr int16_t kYearGross = 103;
inline constexpr int16_t kYearTaxable = 107;
inline constexpr int16_t kFirstCheck = 334;
inline constexpr int16_t kLastCheck = 335;

// Check.
inline constexpr int16_t kCheckEmployee = 5;
inline constexpr int16_t kNextCheck = 6;
inline constexpr int16_t kFirstEarnings = 8;
inline constexpr int16_t kFirstDeduction = 10;
inline constexpr int16_t kCheckNumber = 262;
inline constexpr int16_t kManual = 263;
inline constexpr int16_t kCheckDate = 267;
inline constexpr int16_t kTaxablePay = 268;
inline constexpr int16_t kDirectDeposit = 270;
inline constexpr int16_t kNetPay = 271;
inline constexpr int16_t kGrossPay = 272;
inline constexpr int16_t kTotalDeductions = 273;
inline constexpr int16_t kMemoAmount = 274;
inline constexpr int16_t kPeriodDate = 275;
inline constexpr int16_t kReady = 276;
inline constexpr int16_t kPrinted = 277;
inline constexpr int16_t kPostedMark = 278;

// Check detail.
inline constexpr int16_t kNextDetail = 6;
inline constexpr int16_t kTypeNumber = 280;
inline constexpr int16_t kDetailHours1 = 283;
inline constexpr int16_t kDetailHours2 = 284;
inline constexpr int16_t kDetailHours = 285;
inline constexpr int16_t kRateOrAmount = 286;
inline constexpr int16_t kRateFlag = 287;
inline constexpr int16_t kExtraHours = 288;
inline constexpr int16_t kExtraRate = 289;
inline constexpr int16_t kDeductionAmount = 291;
inline constexpr int16_t kMergeFlag = 400;
inline constexpr int16_t kSummaryMark = 278;

// Pay type and deduction type.
inline constexpr int16_t kPayTypeName = 108;
inline constexpr int16_t kPayClass = 113;
inline constexpr int16_t kDeductionName = 147;

// Period-to-date deduction.
inline constexpr int16_t kNextPeriodDeduction = 6;
inline constexpr int16_t kPeriodDeductionType = 294;
inline constexpr int16_t kYearValue = 299;

}  // namespace qx::check_fields

#endif  // QX_PAYROLL_CHECKS_CHECK_FIELDS_H_

// The files of the check run (QXPY17) and the fields it reads and writes, named from the
// payroll field table.
#ifndef QX_PAYROLL_CHECKS_CHECK_FIELDS_H_
#define QX_PAYROLL_CHECKS_CHECK_FIELDS_H_

#include <cstdint>

#include "payroll/payroll_fields.h"

namespace qx::check_fields {

// Files (their numbers in the dictionary).
// Record 0: the payroll control record.
inline constexpr int16_t kEmployeeFile = ::qx::kEmployeeFile;
// The leading ::qx:: matters wherever both names match: in its own initializer an unqualified
// kEmployeeNumberIndex would name the constant being declared here, not the one of the payroll
// table.
inline constexpr int16_t kEmployeeNumberIndex = ::qx::kEmployeeNumberIndex;
inline constexpr int16_t kEmployeeNameIndex = ::qx::kEmployeeNameIndex;
inline constexpr int16_t kDepartmentIndex = ::qx::kEmployeeDepartmentIndex;
inline constexpr int16_t kPayTypeFile = ::qx::kPayTypeFile;  // record number = pay type number
// Record number = deduction type number.
inline constexpr int16_t kDeductionTypeFile = ::qx::kDeductionTypeFile;
inline constexpr int16_t kCheckFile = ::qx::kCheckFile;
inline constexpr int16_t kDetailFile = ::qx::kCheckDetailFile;
inline constexpr int16_t kCheckIndex = ::qx::kCheckIndex;
inline constexpr int16_t kPeriodDeductionFile = ::qx::kPtdDeductionFile;

// Payroll control record (employee file, record type 1).
inline constexpr int16_t kRateDecimals = ::qx::kControlRateDecimals.number;
inline constexpr int16_t kHoursMinutes = ::qx::kControlHoursMinutes.number;
inline constexpr int16_t kClockHours = ::qx::kControlClockHours.number;
inline constexpr int16_t kAmountDecimals = ::qx::kControlAmountDecimals.number;

// Employee.
inline constexpr int16_t kFirstPeriodDeduction = ::qx::kEmployeeFirstPtdDeduction.number;
// Only the field number is taken from the table's entry, so nothing ties the constant to its file.
// The caller has to pair it with a handle of the employee file; on another file's handle the same
// number would address a different field.
inline constexpr int16_t kEmployeeNumber = ::qx::kEmployeeNumber.number;
inline constexpr int16_t kEmployeeName = ::qx::kEmployeeName.number;
inline constexpr int16_t kPayKind = ::qx::kEmployeePayKind.number;
inline constexpr int16_t kDepartment = ::qx::kEmployeeDepartment.number;
// The check's gross pay is added to this in the record buffer before a listing prints, as long as
// the check's posted mark is empty.
inline constexpr int16_t kYearGross = ::qx::kEmployeeYearGross.number;
// Raised in the same way by the check's taxable pay, for the listing and for the check form alike.
inline constexpr int16_t kYearTaxable = ::qx::kEmployeeYearTaxable.number;
inline constexpr int16_t kFirstCheck = ::qx::kEmployeeFirstCheck.number;
inline constexpr int16_t kLastCheck = ::qx::kEmployeeLastCheck.number;

// Check.
inline constexpr int16_t kCheckEmployee = ::qx::kCheckEmployeeRecord.number;
inline constexpr int16_t kNextCheck = ::qx::kCheckNextCheck.number;
// Record number of the first earnings detail; the rest follow through kNextDetail. The listing
// takes a value below 1 as a check without earnings.
inline constexpr int16_t kFirstEarnings = ::qx::kCheckFirstPayDetail.number;
inline constexpr int16_t kFirstDeduction = ::qx::kCheckFirstDeductionDetail.number;
// Text, padded on the left to eight characters, as in "   10001". A Manual run leaves the number
// the check already has.
inline constexpr int16_t kCheckNumber = ::qx::kCheckNumber.number;
inline constexpr int16_t kManual = ::qx::kCheckManual.number;
inline constexpr int16_t kCheckDate = ::qx::kCheckDate.number;
inline constexpr int16_t kTaxablePay = ::qx::kCheckTaxablePay.number;
inline constexpr int16_t kDirectDeposit = ::qx::kCheckDirectDeposit.number;
// The check form rounds this half away from zero before making both figures and words, so with two
// decimals 100.125 gives 100.13 in each.
inline constexpr int16_t kNetPay = ::qx::kCheckNetAmount.number;
inline constexpr int16_t kGrossPay = ::qx::kCheckGrossPay.number;
inline constexpr int16_t kTotalDeductions = ::qx::kCheckTotalDeductions.number;
inline constexpr int16_t kMemoAmount = ::qx::kCheckMemoAmount.number;
inline constexpr int16_t kPeriodDate = ::qx::kCheckPeriodDate.number;
inline constexpr int16_t kReady = ::qx::kCheckReady.number;
// Set to 1 only once the form has been written out, so a check whose form failed is still unmarked
// and prints again.
inline constexpr int16_t kPrinted = ::qx::kCheckPrinted.number;
// Read as text: all spaces means the check is not yet in the employee's year totals, and anything
// else keeps it from being added twice.
inline constexpr int16_t kPostedMark = ::qx::kCheckPostedMark.number;

// Check detail.
inline constexpr int16_t kNextDetail = ::qx::kDetailNext.number;
inline constexpr int16_t kTypeNumber = ::qx::kDetailTypeNumber.number;
// This and the next two fill the three hours columns of the listing's earnings line, in this
// order.
inline constexpr int16_t kDetailHours1 = ::qx::kDetailHours1.number;
inline constexpr int16_t kDetailHours2 = ::qx::kDetailHours2.number;
inline constexpr int16_t kDetailHours = ::qx::kDetailHours.number;
inline constexpr int16_t kRateOrAmount = ::qx::kDetailRateOrAmount.number;
inline constexpr int16_t kRateFlag = ::qx::kDetailRateFlag.number;
// The listing prints its extra line only when both this and kExtraRate are non-zero; 2 hours at
// rate 0 give the plain line alone.
inline constexpr int16_t kExtraHours = ::qx::kDetailExtraHours.number;
inline constexpr int16_t kExtraRate = ::qx::kDetailExtraRate.number;
inline constexpr int16_t kDeductionAmount = ::qx::kDetailDeductionAmount.number;
inline constexpr int16_t kMergeFlag = ::qx::kDetailMergeFlag.number;
inline constexpr int16_t kSummaryMark = ::qx::kDetailSummaryMark.number;

// Pay type and deduction type.
inline constexpr int16_t kPayTypeName = ::qx::kPayTypeName.number;
inline constexpr int16_t kPayClass = ::qx::kPayTypeClass.number;
inline constexpr int16_t kDeductionName = ::qx::kDeductionTypeName.number;

// Period-to-date deduction.
inline constexpr int16_t kNextPeriodDeduction = ::qx::kPtdDeductionNext.number;
inline constexpr int16_t kPeriodDeductionType = ::qx::kPtdDeductionType.number;
inline constexpr int16_t kYearValue = ::qx::kPtdDeductionYear1.number;

}  // namespace qx::check_fields

#endif  // QX_PAYROLL_CHECKS_CHECK_FIELDS_H_

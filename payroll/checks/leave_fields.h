// The files and fields that the posting of sick, vacation and other leave hours reads
// and writes (record type 2 unless stated), named from the payroll field table.
#ifndef QX_PAYROLL_CHECKS_LEAVE_FIELDS_H_
#define QX_PAYROLL_CHECKS_LEAVE_FIELDS_H_

#include <cstdint>

#include "payroll/payroll_fields.h"

namespace qx {

inline constexpr int16_t kLeaveEmployeeFile = kEmployeeFile;  // record 0 the control record
inline constexpr int16_t kLeaveNumberIndex = kEmployeeNumberIndex;
inline constexpr int16_t kLeaveNameIndex = kEmployeeNameIndex;
inline constexpr int16_t kLeaveDepartmentIndex = kEmployeeDepartmentIndex;
inline constexpr int16_t kLeaveCheckFile = kCheckFile;

// The payroll control record (record type 1).
inline constexpr int16_t kHoursMinutesControl = kControlHoursMinutes.number;

// Employee fields.
inline constexpr int16_t kEmployeeNumberField = kEmployeeNumber.number;
inline constexpr int16_t kAnniversaryField = kEmployeeAnniversaryDate.number;
inline constexpr int16_t kPayKindField = kEmployeePayKind.number;
inline constexpr int16_t kEmployeeStatusField = kEmployeeStatus.number;
inline constexpr int16_t kDepartmentField = kEmployeeDepartment.number;
inline constexpr int16_t kDivisionField = kEmployeeDivision.number;
inline constexpr int16_t kJobClassField = kEmployeeJobClass.number;
inline constexpr int16_t kFirstCheckField = kEmployeeFirstCheck.number;

// Check fields.
inline constexpr int16_t kNextCheckField = kCheckNextCheck.number;
inline constexpr int16_t kCheckPostedField = kCheckPostedMark.number;  // blank: hours count
inline constexpr int16_t kCheckHoursFields[3] = {
    kCheckRegularHours.number, kCheckOvertimeHours.number, kCheckOtherHours.number};

// The fields of leave kind k (0 sick, 1 vacation, 2 other).
struct LeaveFieldNumbers {
  int16_t balance;
  int16_t used;
  int16_t rate;
  int16_t maximum;
  int16_t leave_class;
};
inline constexpr LeaveFieldNumbers leave_fields(int kind) {
  const LeaveFields& f = kLeaveFields[kind];
  return {f.balance.number, f.used.number, f.rate.number, f.maximum.number, f.class_code.number};
}

// The hours of accrual basis 2, 3 or 4: the month's, the quarter's or the year's.
inline constexpr int16_t basis_field(int basis_number) {
  constexpr PayrollField kBasisHours[3] = {kEmployeeMonthHours, kEmployeeQuarterHours,
                                           kEmployeeYearHours};
  return kBasisHours[basis_number - 2].number;
}

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_FIELDS_H_

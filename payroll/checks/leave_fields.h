// The files and fields that the posting of sick, vacation and other leave hours reads
// and writes (record type 2 unless stated).
#ifndef QX_PAYROLL_CHECKS_LEAVE_FIELDS_H_
#define QX_PAYROLL_CHECKS_LEAVE_FIELDS_H_

#include <cstdint>

namespace qx {

inline constexpr int16_t kLeaveEmployeeFile = 1;  // record 0 the payroll control record
inline constexpr int16_t kLeaveNumberIndex = 2;   // employee order: field 16
inline constexpr int16_t kLeaveNameIndex = 3;
inline constexpr int16_t kLeaveDepartmentIndex = 4;
inline constexpr int16_t kLeaveCheckFile = 13;

// The payroll control record (record type 1).
inline constexpr int16_t kHoursMinutesControl = 26;

// Employee fields.
inline constexpr int16_t kEmployeeNumberField = 16;
inline constexpr int16_t kAnniversaryField = 35;
inline constexpr int16_t kPayKindField = 41;
inline constexpr int16_t kEmployeeStatusField = 43;
inline constexpr int16_t kDepartmentField = 50;
inline constexpr int16_t kDivisionField = 51;
inline constexpr int16_t kJobClassField = 52;
inline constexpr int16_t kFirstCheckField = 334;
// Leave kind k's five fields from 53 + 5k: balance, used, rate, maximum, class.
inline constexpr int16_t kFirstLeaveField = 53;
inline constexpr int16_t kLeaveFieldsPerKind = 5;
// Accrual bases 2, 3 and 4: the month's, quarter's and year's hours, 73 + 7n.
inline constexpr int16_t kBasisFieldBase = 73;
inline constexpr int16_t kBasisFieldStep = 7;

// Check fields.
inline constexpr int16_t kNextCheckField = 6;
inline constexpr int16_t kCheckPostedField = 278;  // blank: the check's hours count
inline constexpr int16_t kCheckHoursFields[3] = {264, 265, 266};

// The fields of leave kind k.
struct LeaveFieldNumbers {
  int16_t balance;
  int16_t used;
  int16_t rate;
  int16_t maximum;
  int16_t leave_class;
};
inline constexpr LeaveFieldNumbers leave_fields(int kind) {
  auto b = static_cast<int16_t>(kFirstLeaveField + kLeaveFieldsPerKind * kind);
  return {b, static_cast<int16_t>(b + 1), static_cast<int16_t>(b + 2), static_cast<int16_t>(b + 3),
          static_cast<int16_t>(b + 4)};
}

inline constexpr int16_t basis_field(int basis_number) {
  return static_cast<int16_t>(kBasisFieldBase + kBasisFieldStep * basis_number);
}

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_FIELDS_H_

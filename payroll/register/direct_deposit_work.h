// The work file of the direct deposit report (the console's work file,
// payroll/register/work_file.h), 16-byte records:
//
//   record 0, the header, written as a whole record:
//     0..3    number of records n, low byte first
//     4       report (layout) number
//     5..6    period letter, zero-terminated (empty in Audit mode)
//     7       mode: 0 Audit, 1 Report
//     8..9    the tag: program number 23, low byte first
//     10..15  zero
//   record k (k = 1..n) at 16 x k:
//     0       employee field 68, the deposit group
//     1..7    employee field 16, zero-terminated
//     8..11   employee record number, low byte first
//     12..15  Audit: check record number, low byte first; Report: 0
//
// The sort orders the records by their first 8 bytes: group, then employee number.
#ifndef QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_WORK_H_
#define QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_WORK_H_

#include <cstdint>

#include "payroll/register/work_file.h"

namespace qx {

inline constexpr uint8_t kDepositProgram = 23;
inline constexpr int kDepositRecordSize = 16;
inline constexpr int kDepositKeyLength = 8;
inline constexpr int kEmployeeNumberBytes = 7;  // six characters and the zero
inline constexpr WorkFileForm kDepositWorkForm{kDepositProgram, 8, kDepositRecordSize,
                                               kDepositRecordSize};

enum class DepositMode : uint8_t { kAudit = 0, kReport = 1 };

struct DepositHeader {
  int32_t count = 0;
  uint8_t report = 0;
  char period = '\0';  // Report mode's letter as typed; '\0' in Audit mode
  DepositMode mode = DepositMode::kAudit;
};

struct DepositRecord {
  uint8_t group = 0;
  char employee_number[kEmployeeNumberBytes] = {};  // zero-terminated, zero-filled
  int32_t employee = 0;  // record number in the employee file
  int32_t check = 0;     // record number in the check file; 0 in Report mode
};

void encode_deposit_header(const DepositHeader& header, uint8_t* bytes);
// False when the mode byte is neither Audit nor Report.
bool decode_deposit_header(const uint8_t* bytes, DepositHeader* header);

void encode_deposit_record(const DepositRecord& record, uint8_t* bytes);
DepositRecord decode_deposit_record(const uint8_t* bytes);

// The highest record numbers that the records of a leftover work file may name: the
// high-water marks of the employee file and the check file.
struct DepositRecordLimits {
  int32_t employees = 0;
  int32_t checks = 0;
};

// The report's look at a leftover work file's records: each names an employee record
// (and, in Audit mode, a check record) inside its file, a Report record names no
// check, and the records stand in the order of their group and employee number, as a
// sorted file or one of a single group in index order does (a file whose sort did
// not finish would print its groups broken up).
WorkRecordCheck deposit_record_check(const DepositRecordLimits& limits);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_WORK_H_

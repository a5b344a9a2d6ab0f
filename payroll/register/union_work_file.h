// The union report's work file (the console's, data/path_table.h): 34-byte records,
// record k at byte 34 x k.
//
//   record 0 (the header)
//     0..3    records after the header, the end record included (32 bits, low first)
//     5       report (layout) number
//     6..7    period: 1 month, 2 quarter, 3 year (low byte first)
//     8       hours held as hours.minutes (control field 26)
//     9       hours shown as a clock (control field 27)
//     10..11  mode: 0 Audit, 1 Report (low byte first)
//     12..26  the union list, one union number a position (0: empty)
//     30..31  the program that wrote the file, 24 (low byte first), so that a work
//             file of the register or the direct deposit report on the same console is
//             never taken for this report's
//     4, 27, 28, 29, 32, 33 zero
//   records 1..n-1 (the lines)
//     0       union code letter (union field 350)
//     1       zero
//     2..8    employee number, zero-terminated
//     9       union number (first byte of the line's field 290)
//     10      0 a pay line, 1 a deduction line
//     12..13  pay or deduction type number (low byte first)
//     30..33  the line's record number (a detail in Audit mode, a period-to-date record
//             in Report mode), high byte first
//     others  zero
//   record n: the end record, 34 bytes of 0xFF, which sorts after every line.
//
// The sort orders whole records: code letter, employee, union number, pay before
// deductions, type, record number. The lines of a group (one letter, employee and
// union number) stand together, its pay lines first.
#ifndef QX_PAYROLL_REGISTER_UNION_WORK_FILE_H_
#define QX_PAYROLL_REGISTER_UNION_WORK_FILE_H_

#include <cstdint>

#include "payroll/register/work_file.h"

namespace qx {

inline constexpr int16_t kUnionRecordSize = 34;
inline constexpr uint8_t kUnionProgram = 24;
inline constexpr int16_t kUnionTagOffset = 30;
inline constexpr int kUnionListSize = 15;
inline constexpr int kUnionEmployeeBytes = 7;  // six characters and the zero
// Code letter, zero, employee number, union number and kind: what a deduction line of
// a group begins with.
inline constexpr int16_t kGroupKeySize = 11;

enum class UnionMode : uint16_t { kAudit = 0, kReport = 1 };
enum class UnionPeriod : uint16_t { kMonth = 1, kQuarter = 2, kYear = 3 };
enum class LineKind : uint8_t { kPay = 0, kDeduction = 1 };

struct UnionHeader {
  int32_t count = 0;  // lines + 1
  uint8_t report = 0;
  UnionPeriod period = UnionPeriod::kYear;
  uint8_t hours_minutes = 0;
  uint8_t clock = 0;
  UnionMode mode = UnionMode::kAudit;
  uint8_t union_list[kUnionListSize] = {};
};

struct UnionLine {
  char code = 0;
  char employee[kUnionEmployeeBytes] = {};  // zero-terminated
  uint8_t union_number = 0;
  LineKind kind = LineKind::kPay;
  int16_t type = 0;
  int32_t record = 0;
};

void encode_union_header(const UnionHeader& h, uint8_t* record);
UnionHeader decode_union_header(const uint8_t* record);
// The program that wrote the file: bytes 30..31 of record 0.
uint16_t union_header_tag(const uint8_t* record);

void encode_union_line(const UnionLine& l, uint8_t* record);
UnionLine decode_union_line(const uint8_t* record);

// The end record, 34 bytes of 0xFF.
void make_end_record(uint8_t* record);
bool is_end_record(const uint8_t* record);

// The 11 bytes a deduction line of the line's group begins with.
void deduction_group_key(const uint8_t* line, uint8_t* key);
// Whether two line records belong to one group (code letter, employee, union number).
bool same_group(const uint8_t* a, const uint8_t* b);
LineKind line_kind(const uint8_t* line);

// The report's own look at record k (1..count) of a leftover work file whose tag and
// size are right (work_file.h): the lines of a known kind, each naming a record, in
// ascending order (a file whose sort did not finish is not printed as if sorted), and
// the end record last, after at least one line.
WorkRecordCheck union_record_check();

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_WORK_FILE_H_

/*
 * Converts headers and lines to and from fixed 34-byte records and answers questions about raw
 * records without decoding them. The byte layout of a line is also its sort key, so field
 * positions, byte order and zero filling all affect the order of the file and the grouping of
 * lines. The end record and the check of a leftover file rely on that same byte order.
 */
#include "payroll/register/union_work_file.h"

#include <array>
#include <cstring>

#include "base/byte_order.h"
#include "payroll/payroll_bytes.h"

namespace qx {
namespace {

// Offsets down to kRecordByte belong to line records, those from kReportByte on to the header; 9,
// 10 and 12 therefore occur twice with different meanings.
constexpr int kCodeByte = 0;
constexpr int kEmployeeByte = 2;
constexpr int kUnionByte = 9;
constexpr int kKindByte = 10;
constexpr int kTypeByte = 12;
constexpr int kRecordByte = 30;
constexpr int kReportByte = 5;
constexpr int kPeriodByte = 6;
constexpr int kHoursMinutesByte = 8;
constexpr int kClockByte = 9;
constexpr int kModeByte = 10;
constexpr int kUnionListByte = 12;

}  // namespace

void encode_union_header(const UnionHeader& h, uint8_t* record) {
  fill_bytes(record, kUnionRecordSize, 0);
  put_le32(record, static_cast<uint32_t>(h.count));
  record[kReportByte] = h.report;
  put_le16(record + kPeriodByte, static_cast<uint16_t>(h.period));
  record[kHoursMinutesByte] = h.hours_minutes;
  record[kClockByte] = h.clock;
  put_le16(record + kModeByte, static_cast<uint16_t>(h.mode));
  copy_bytes(h.union_list, record + kUnionListByte, kUnionListSize);
  put_le16(record + kUnionTagOffset, kUnionProgram);
}

UnionHeader decode_union_header(const uint8_t* record) {
  UnionHeader h;
  h.count = static_cast<int32_t>(get_le32(record));
  h.report = record[kReportByte];
  uint16_t period = get_le16(record + kPeriodByte);
  // Any number other than 1 or 2 becomes the year, so the enum never holds an unnamed value; the
  // mode below likewise takes any nonzero number as Report.
  h.period = period == 1   ? UnionPeriod::kMonth
             : period == 2 ? UnionPeriod::kQuarter
                           : UnionPeriod::kYear;
  h.hours_minutes = record[kHoursMinutesByte];
  h.clock = record[kClockByte];
  h.mode = get_le16(record + kModeByte) == 0 ? UnionMode::kAudit : UnionMode::kReport;
  copy_bytes(record + kUnionListByte, h.union_list, kUnionListSize);
  return h;
}

uint16_t union_header_tag(const uint8_t* record) { return get_le16(record + kUnionTagOffset); }

void encode_union_line(const UnionLine& l, uint8_t* record) {
  // Bytes no field covers take part in whole-record comparison, so they must be zero. This fill
  // also ends the employee number: "1234" takes bytes 2 to 5 and leaves 6 to 8 zero.
  fill_bytes(record, kUnionRecordSize, 0);
  record[kCodeByte] = static_cast<uint8_t>(l.code);
  // The number and its zero byte: a number of seven characters or more is cut to six.
  size_t n = strnlen(l.employee, kUnionEmployeeBytes - 1);
  copy_bytes(l.employee, record + kEmployeeByte, n);
  record[kUnionByte] = l.union_number;
  record[kKindByte] = static_cast<uint8_t>(l.kind);
  put_le16(record + kTypeByte, static_cast<uint16_t>(l.type));
  // High byte first makes byte order follow the number: 255 ends in 00 FF and 256 in 01 00. Low
  // byte first would put 256 ahead.
  put_be32(record + kRecordByte, static_cast<uint32_t>(l.record));
}

UnionLine decode_union_line(const uint8_t* record) {
  UnionLine l;
  l.code = static_cast<char>(record[kCodeByte]);
  copy_bytes(record + kEmployeeByte, l.employee, kUnionEmployeeBytes - 1);
  // The zero is set here rather than taken from byte 8 of the record.
  l.employee[kUnionEmployeeBytes - 1] = '\0';
  l.union_number = record[kUnionByte];
  l.kind = line_kind(record);
  l.type = static_cast<int16_t>(get_le16(record + kTypeByte));
  l.record = get_be32s(record + kRecordByte);
  return l;
}

// An encoded line has 0 or 1 in byte 10, so it can neither equal this record nor sort after it,
// whatever its code letter.
void make_end_record(uint8_t* record) { fill_bytes(record, kUnionRecordSize, 0xFF); }

bool is_end_record(const uint8_t* record) { return all_equal(record, kUnionRecordSize, 0xFF); }

void deduction_group_key(const uint8_t* line, uint8_t* key) {
  // The kind is set to deduction even when the given line is a pay line, so the key leads to the
  // group's deductions from either. The key needs room for 11 bytes.
  copy_bytes(line, key, kKindByte);
  key[kKindByte] = static_cast<uint8_t>(LineKind::kDeduction);
}

// The comparison stops just before the kind byte, so a pay line and a deduction line can match.
bool same_group(const uint8_t* a, const uint8_t* b) { return compare_bytes(a, b, kKindByte) == 0; }

LineKind line_kind(const uint8_t* line) {
  return line[kKindByte] == 0 ? LineKind::kPay : LineKind::kDeduction;
}

WorkRecordCheck union_record_check() {
  // The closure remembers the preceding record between calls, so it must be called for k = 1, 2, 3
  // and so on in turn.
  return [previous = std::array<uint8_t, kUnionRecordSize>{}](const uint8_t*, const uint8_t* record,
                                                              int32_t k, int32_t count) mutable {
    // A count of 1 would mean an end record with no lines, which is refused.
    if (k == count) return count >= 2 && is_end_record(record);
    // An end record standing too early fails here, as its kind byte is 0xFF.
    if (record[kKindByte] > 1 || get_be32s(record + kRecordByte) <= 0) return false;
    // Equal neighbours pass; only a descending pair is refused. Record 1 has nothing before it to
    // compare with.
    if (k > 1 && compare_bytes(previous.data(), record, kUnionRecordSize) > 0) return false;
    copy_bytes(record, previous.data(), kUnionRecordSize);
    return true;
  };
}

}  // namespace qx

/*
 * Converts the header and records of a deposit work file to and from 16-byte blocks, and builds
 * the check that a leftover file's records must pass. The check decodes the header again for each
 * record and remembers the last accepted key between calls, so it needs the records in ascending
 * order from 1.
 */
#include "payroll/register/direct_deposit_work.h"

#include <array>
#include <memory>

#include "base/byte_order.h"
#include "payroll/payroll_bytes.h"

namespace qx {
namespace {

constexpr int kReportByte = 4;
constexpr int kPeriodByte = 5;
constexpr int kModeByte = 7;
constexpr int kEmployeeRecordByte = 8;
constexpr int kCheckRecordByte = 12;

bool inside(int32_t record, int32_t last) { return record >= 1 && record <= last; }

}  // namespace

void encode_deposit_header(const DepositHeader& header, uint8_t* bytes) {
  // Zeroing the whole block first supplies the zero after the period letter at byte 6 and the
  // unused bytes 10 to 15.
  fill_bytes(bytes, kDepositRecordSize, 0);
  put_le32(bytes, static_cast<uint32_t>(header.count));
  bytes[kReportByte] = header.report;
  bytes[kPeriodByte] = static_cast<uint8_t>(header.period);
  bytes[kModeByte] = static_cast<uint8_t>(header.mode);
  put_le16(bytes + kDepositWorkForm.tag_offset, kDepositProgram);
}

bool decode_deposit_header(const uint8_t* bytes, DepositHeader* header) {
  header->count = static_cast<int32_t>(get_le32(bytes));
  header->report = bytes[kReportByte];
  header->period = static_cast<char>(bytes[kPeriodByte]);
  // Tested before the cast; on a false return count, report and period are already set, while mode
  // keeps its earlier value.
  if (bytes[kModeByte] > static_cast<uint8_t>(DepositMode::kReport)) return false;
  header->mode = static_cast<DepositMode>(bytes[kModeByte]);
  return true;
}

void encode_deposit_record(const DepositRecord& record, uint8_t* bytes) {
  fill_bytes(bytes, kDepositRecordSize, 0);
  bytes[0] = record.group;
  copy_bytes(record.employee_number, bytes + 1, kEmployeeNumberBytes - 1);
  put_le32(bytes + kEmployeeRecordByte, static_cast<uint32_t>(record.employee));
  put_le32(bytes + kCheckRecordByte, static_cast<uint32_t>(record.check));
}

DepositRecord decode_deposit_record(const uint8_t* bytes) {
  DepositRecord r;
  r.group = bytes[0];
  copy_bytes(bytes + 1, r.employee_number, kEmployeeNumberBytes - 1);
  r.employee_number[kEmployeeNumberBytes - 1] = '\0';
  r.employee = static_cast<int32_t>(get_le32(bytes + kEmployeeRecordByte));
  r.check = static_cast<int32_t>(get_le32(bytes + kCheckRecordByte));
  return r;
}

WorkRecordCheck deposit_record_check(const DepositRecordLimits& limits) {
  // Held by shared pointer so that copies of the returned check compare against the same last key.
  auto previous = std::make_shared<std::array<uint8_t, kDepositKeyLength>>();
  return [limits, previous](const uint8_t* header_bytes, const uint8_t* record, int32_t k,
                            int32_t) {
    DepositHeader header;
    if (!decode_deposit_header(header_bytes, &header)) return false;
    DepositRecord r = decode_deposit_record(record);
    if (!inside(r.employee, limits.employees)) return false;
    if (header.mode == DepositMode::kAudit ? !inside(r.check, limits.checks) : r.check != 0) {
      return false;
    }
    // Equal keys pass, only a drop fails: group 2 after group 1 is accepted, group 1 after group 2
    // is not. Record 1 has no predecessor to compare with.
    if (k > 1 && compare_bytes(previous->data(), record, kDepositKeyLength) > 0) return false;
    copy_bytes(record, previous->data(), kDepositKeyLength);
    return true;
  };
}

}  // namespace qx

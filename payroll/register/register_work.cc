/*
 * Converts the register's work file header and records to and from bytes, and builds the check
 * that a leftover file's records must pass before it is printed.
 */
#include "payroll/register/register_work.h"

#include <array>
#include <cstring>
#include <memory>

#include "base/byte_order.h"
#include "data/field_values.h"
#include "payroll/payroll_bytes.h"
#include "payroll/payroll_fields.h"

namespace qx {
namespace {

constexpr int kCheckNumberBytes = 10;
// The report number follows the two-byte tag at offset 4.
constexpr int kReportOffset = 6;

}  // namespace

// The header's numbers are in the order of the machine that wrote them: low byte first.
void encode_register_work_header(int32_t count, uint8_t report, uint8_t* header) {
  put_le32(header, static_cast<uint32_t>(count));
  put_le16(header + kRegisterWorkForm.tag_offset, kRegisterProgram);
  put_le16(header + kReportOffset, report);
}

uint8_t register_work_report(const uint8_t* header) {
  return static_cast<uint8_t>(get_le16(header + kReportOffset));
}

void encode_register_work_record(int16_t checks, int32_t check, uint8_t* record) {
  // Zeroed first, so that bytes after a short number do not upset the sort or the order check.
  char number[kCheckNumberBytes] = {};
  ignore_status(get_text_field(kDataRecordType, kCheckNumber.number, checks, number, sizeof number));
  std::memcpy(record, number, kCheckNumberBytes);
  // High byte first, 1 is 00 00 00 01 and 256 is 00 00 01 00, so comparing bytes gives numeric
  // order.
  put_be32(record + kCheckNumberBytes, static_cast<uint32_t>(check));
}

int32_t register_work_check(const uint8_t* record) {
  return static_cast<int32_t>(get_be32(record + kCheckNumberBytes));
}

WorkRecordCheck register_record_check(int32_t last_check) {
  // Holds the record last accepted between calls; copies of the returned function share it.
  // Records must therefore be passed in file order from k = 1.
  auto previous = std::make_shared<std::array<uint8_t, kWorkRecordSize>>();
  return [last_check, previous](const uint8_t* header, const uint8_t* record, int32_t k, int32_t) {
    // Reading the report number keeps only its low byte, so 256 would pass for 0.
    if (get_le16(header + kReportOffset) > 0xFF) return false;
    const int32_t check = register_work_check(record);
    if (check < 1 || check > last_check) return false;
    // The first record has no predecessor, and equal records pass.
    if (k > 1 && compare_bytes(previous->data(), record, kWorkRecordSize) > 0) return false;
    copy_bytes(record, previous->data(), kWorkRecordSize);
    return true;
  };
}

}  // namespace qx

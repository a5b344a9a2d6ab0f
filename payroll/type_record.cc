/*
 * Tries the read first and clears the buffer on any other outcome, so no earlier record's fields
 * stay behind.
 */
#include "payroll/type_record.h"

#include "data/field_access.h"
#include "data/record_file.h"

namespace qx {
namespace {

constexpr int16_t kDataRecord = 2;

}  // namespace

void read_type_record(int16_t handle, int32_t type) {
  if (type >= 1 && read_record_in_use(kDataRecord, type, handle) == kRecordInUse) return;
  ignore_status(clear_record_buffer(kDataRecord, handle));
}

}  // namespace qx

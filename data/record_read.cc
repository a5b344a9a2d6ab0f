// Reading a record that may be free, in one transfer: for records reached by number
// (a type number, a link) that the caller shows blank when they are not in use.
#include <algorithm>
#include <cstring>

#include "data/dictionary.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/open_file_table.h"

namespace qx {
namespace {

constexpr int kFreeMarkSize = 6;

// The shadow copies of the record type hold the record as it now stands.
void refresh_shadow_copies(FieldDescriptor* d, int16_t record_type) {
  for (; !is_terminator(*d) && d->record_type == record_type; ++d) {
    if (d->change_flag != kChanged && d->change_flag != kUnchanged) continue;
    d->change_flag = kUnchanged;
    if (d->shadow && d->data) std::memcpy(d->shadow, d->data, d->length);
  }
}

}  // namespace

Status read_record_in_use(int16_t record_type, int32_t record, int16_t handle) {
  if (!valid_file_handle(handle) || record < 0) return kShortTransfer;
  FieldDescriptor* first = find_field(record_type, 0, handle);
  if (!first || !first->data) return kRecordTypeUnknown;
  int32_t length = open_file_entry(handle).record_length;
  if (length < kFreeMarkSize) return kShortTransfer;
  Status s = read_record_wait(first->data, record, length, handle);
  if (s != kOk) return s;
  if (std::all_of(first->data, first->data + kFreeMarkSize, [](uint8_t b) { return b == 0xFF; })) {
    return kOk;
  }
  refresh_shadow_copies(first, record_type);
  return kRecordInUse;
}

Status read_indexed_record(int16_t record_type, int32_t record, int16_t handle,
                           int16_t index_handle) {
  const Status st = read_record_in_use(record_type, record, handle);
  if (st == kRecordInUse || st == kOk) return st;
  FileHeader header;
  if (st == kShortTransfer && read_file_header(&header, handle) == kOk &&
      (record < 1 || record > header.capacity)) {
    // The message says what is wrong whether or not the flag went in.
    ignore_status(mark_index_damaged(index_handle));
    return report_file_error(kIndexDamaged, index_handle);
  }
  return report_file_error(st, handle);
}

}  // namespace qx

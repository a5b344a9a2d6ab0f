// record_op: the one operation through which programs add, delete, read and rewrite
// the records of an open data file, through the record buffer of a record type. Adds
// and deletes hold the file's header lock from reading the header until it is written
// back; the key indexes follow every change through update_keys. A change (add,
// delete, put) runs with signals held: a hang-up or a kill noted meanwhile ends the
// program only once the record and all its keys are written.
#include <cstring>

#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "services/signal_hold.h"

namespace qx {
namespace {

constexpr int16_t kDataRecords = 2;
constexpr int kFreeMarkSize = 6;
constexpr int16_t kAllSlots = -1;
constexpr int16_t kInsertKey = 1;
constexpr int16_t kDeleteKey = 0;
constexpr int16_t kDeleteOldKey = -1;

// After a get, add or put the shadow copies hold the record as it now stands.
void refresh_shadow_copies(int16_t record_type, int16_t handle) {
  FieldDescriptor* d = find_field(record_type, 0, handle);
  for (; d && !is_terminator(*d) && d->record_type == record_type; ++d) {
    if (d->change_flag != kChanged && d->change_flag != kUnchanged) continue;
    d->change_flag = kUnchanged;
    if (d->shadow && d->data) std::memcpy(d->shadow, d->data, d->length);
  }
}

// The record buffer of the record type: the data of its first field.
uint8_t* record_buffer(int16_t record_type, int16_t handle) {
  FieldDescriptor* d = find_field(record_type, 0, handle);
  return d ? d->data : nullptr;
}

Status add_record(int16_t record_type, int32_t* record, int16_t handle, int32_t length) {
  if (Status st = lock_record_wait(0, handle); st != kOk) return st;
  FileHeader h;
  if (Status st = read_file_header(&h, handle); st != kOk) {
    ignore_status(unlock_record(0, handle));
    return st;
  }
  if (h.in_use >= h.capacity) {
    ignore_status(unlock_record(0, handle));
    return report_file_error(kFileFull, handle);
  }
  int32_t n = 0;
  Status found = find_free_record(&h, handle, &n);
  *record = n;
  if (found != kOk) {
    ignore_status(unlock_record(0, handle));
    return found;
  }
  auto give_up = [&](Status st) {
    ignore_status(unlock_record(n, handle));
    ignore_status(unlock_record(0, handle));
    return st;
  };
  const uint8_t* buffer = record_buffer(record_type, handle);
  if (!buffer) return give_up(report_file_error(kFieldUnknown, handle));
  if (Status st = svc_write_block(buffer, n, length, handle); st != kOk) {
    return give_up(report_file_error(st, handle));
  }
  if (n > h.high_water) h.high_water = n;
  h.in_use += 1;
  h.next_free = n + 1;
  if (Status st = update_keys(n, handle, kAllSlots, kInsertKey); st != kOk) return give_up(st);
  Status written = write_file_header(&h, handle);
  if (written != kOk) ignore_status(unlock_record(0, handle));
  ignore_status(unlock_record(n, handle));
  refresh_shadow_copies(record_type, handle);
  return written;
}

Status delete_record(int16_t record_type, int32_t n, int16_t handle, int32_t length) {
  if (record_in_use(n, handle) == kOk) return kOk;  // already free
  if (Status st = lock_record_wait(0, handle); st != kOk) return st;
  FileHeader h;
  if (Status st = read_file_header(&h, handle); st != kOk) {
    ignore_status(unlock_record(0, handle));
    return st;
  }
  uint8_t* buffer = record_buffer(record_type, handle);
  if (!buffer) {
    ignore_status(unlock_record(0, handle));
    return report_file_error(kFieldUnknown, handle);
  }
  // The record as it stands: its key fields name the keys to delete.
  Status st = svc_read_block(buffer, n, length, handle);
  if (st == kOk) {
    // Free: the first 6 bytes 0xFF, written apart so the record buffer keeps the keys.
    static constexpr uint8_t kFree[kFreeMarkSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    st = svc_write_at(kFree, int64_t{n} * length, kFreeMarkSize, handle);
  }
  ignore_status(unlock_record(n, handle));
  if (st != kOk) {
    ignore_status(unlock_record(0, handle));
    return report_file_error(st, handle);
  }
  if (n == h.high_water) {
    int32_t m = n - 1;
    while (m > 0 && record_in_use(m, handle) == kOk) --m;
    h.high_water = m;
  }
  if (n < h.next_free) h.next_free = n;
  h.in_use -= 1;
  // The keys go while the header lock is still held: once it is released another
  // station may take the record number again, and a new record with the same field
  // values has the very same keys.
  const Status keys = update_keys(n, handle, kAllSlots, kDeleteKey);
  if (Status written = write_file_header(&h, handle); written != kOk) {
    ignore_status(unlock_record(0, handle));
    return written;
  }
  return keys;
}

Status get_record(int16_t record_type, int32_t n, int16_t handle, int32_t length, bool wait) {
  uint8_t* buffer = record_buffer(record_type, handle);
  if (!buffer) return report_file_error(kRecordTypeUnknown, handle);
  RetryPause pause;
  Status st;
  while ((st = svc_read_block(buffer, n, length, handle)) == kLocked && wait) pause.wait();
  if (st == kLocked) return st;
  if (st != kOk) return report_file_error(st, handle);
  refresh_shadow_copies(record_type, handle);
  return kOk;
}

// Whether the key of slot `slot` is to be renewed: for a put of all keys always, for
// a put when one of its fields changed. 35 when a key field is not in the data file.
Status slot_needs_keys(int16_t index, int16_t handle, bool all_keys, bool* renew) {
  *renew = false;
  for (const FieldDescriptor* d = open_file_entry(index).fields; d && !is_terminator(*d); ++d) {
    if (d->record_type != 1) continue;
    const FieldDescriptor* f = find_field(kDataRecords, d->field_number, handle);
    if (!f) return report_file_error(kFieldUnknown, handle);
    if (all_keys || f->change_flag == kChanged) {
      *renew = true;
      return kOk;
    }
  }
  return kOk;
}

Status put_record(int16_t record_type, int32_t n, int16_t handle, int32_t length, bool all_keys) {
  const uint8_t* buffer = record_buffer(record_type, handle);
  if (!buffer) return report_file_error(kRecordTypeUnknown, handle);
  if (Status st = svc_write_block(buffer, n, length, handle); st != kOk) {
    return report_file_error(st, handle);
  }
  if (record_type != kDataRecords) return kOk;
  // The record is written: a key that fails (the index then marks itself damaged and
  // says so) fails the put, but the other indexes still follow the record.
  Status first_failure = kOk;
  auto note = [&](Status st) {
    if (first_failure == kOk) first_failure = st;
  };
  const OpenFileEntry& e = open_file_entry(handle);
  for (int16_t k = 0; k < kKeySlotCount && e.key_slots[k].index_file != 0; ++k) {
    const int16_t index = find_open_file(e.module, e.company, e.key_slots[k].index_file);
    if (index < 0) continue;
    bool renew;
    if (Status st = slot_needs_keys(index, handle, all_keys, &renew); st != kOk) return st;
    if (!renew) continue;
    if (!all_keys) {
      // An old key the index does not hold is no damage: the new key goes in all the same.
      const Status old_key = update_keys(n, handle, k, kDeleteOldKey);
      if (old_key != kKeyNotFound) note(old_key);
    }
    note(update_keys(n, handle, k, kInsertKey));
  }
  refresh_shadow_copies(record_type, handle);
  return first_failure;
}

}  // namespace

Status record_op(int16_t record_type, int32_t* record, int16_t handle, char operation) {
  switch (operation) {
    case kRecordAdd:
    case kRecordDelete:
    case kRecordGet:
    case kRecordGetNoWait:
    case kRecordPut:
    case kRecordPutAllKeys:
      break;
    default:
      return kOk;  // any other letter does nothing
  }
  if (!valid_file_handle(handle)) return kFileNotOpen;
  const int32_t length = open_file_entry(handle).record_length;
  if (operation != kRecordAdd && record_type != 1 && *record < 1) {
    return report_file_error(kBadRecordNumber, handle);
  }
  act_on_noted_signal();  // a safe point: nothing is being changed yet
  switch (operation) {
    case kRecordAdd:
      return run_with_signals_held([&] { return add_record(record_type, record, handle, length); });
    case kRecordDelete:
      return run_with_signals_held(
          [&] { return delete_record(record_type, *record, handle, length); });
    case kRecordGet:
      return get_record(record_type, *record, handle, length, true);
    case kRecordGetNoWait:
      return get_record(record_type, *record, handle, length, false);
    case kRecordPut:
      return run_with_signals_held(
          [&] { return put_record(record_type, *record, handle, length, false); });
    case kRecordPutAllKeys:
      return run_with_signals_held(
          [&] { return put_record(record_type, *record, handle, length, true); });
    default:
      return kOk;
  }
}

}  // namespace qx

// Keys of data records: build_key takes the key fields that an index file's control
// record lists from the data file's record buffer (or their shadow copies, for the key
// a record had when it was read), and update_keys puts keys into or takes them out of
// the index files of a data file's key slots.
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "data/index_change_internal.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/open_file_table.h"

namespace qx {
namespace {

constexpr int16_t kBuildKeyLocation = 53;
constexpr int16_t kUpdateKeysLocation = 54;
constexpr uint8_t kNoIndexFile = 0xFF;
constexpr int32_t kLongestKey = 0x7FFF;

// The index file's key fields: its control-record (type 1) descriptors.
const FieldDescriptor* key_fields(int16_t index_handle) {
  return valid_file_handle(index_handle) ? open_file_entry(index_handle).fields : nullptr;
}

// The data record's field for key field `d`, or null when the data file has none (or
// no record buffer to take it from).
const FieldDescriptor* data_field(const FieldDescriptor& d, int16_t data_handle) {
  const FieldDescriptor* f = find_field(2, d.field_number, data_handle);
  return f && f->data ? f : nullptr;
}

Status report_key_field_missing(int16_t handle) {
  show_message(kBuildKeyLocation, kFieldUnknown, file_display_name(handle));
  return kFieldUnknown;
}

// The length of the keys of the index open on `index_handle`, or -35 (message shown).
int32_t key_length_of(int16_t data_handle, int16_t index_handle) {
  int32_t length = 0;
  bool any = false;
  for (const FieldDescriptor* d = key_fields(index_handle); d && !is_terminator(*d); ++d) {
    if (d->record_type != 1) continue;
    const FieldDescriptor* f = data_field(*d, data_handle);
    if (!f) return -report_key_field_missing(data_handle);
    length += f->length;
    any = true;
  }
  if (!any || length + kRecordNumberSize > kLongestKey) {
    return -report_key_field_missing(index_handle);
  }
  return length + kRecordNumberSize;
}

bool slot_has_key(const KeySlot& slot) { return slot.key_kind == 'P' || slot.key_kind == 'S'; }

// One slot's key: built into a buffer from the heap, then inserted or deleted.
Status update_slot_key(int32_t record, int16_t data_handle, const KeySlot& slot,
                       int16_t operation) {
  const OpenFileEntry& data = open_file_entry(data_handle);
  const int16_t index = find_open_file(data.module, data.company, slot.index_file);
  if (index < 0) return report_file_error(kFileNotOpen, data_handle);
  const int32_t length = key_length_of(data_handle, index);
  if (length < 0) return static_cast<Status>(-length);
  auto* key = static_cast<uint8_t*>(heap_allocate(static_cast<uint16_t>(length)));
  if (!key) out_of_memory_exit(kUpdateKeysLocation, static_cast<uint16_t>(length));
  int16_t built = 0;
  Status st = build_key(key, operation < 0 ? -record : record, data_handle, index, &built);
  if (st == kOk) {
    st = operation > 0 ? index_insert_sized(key, built, index) : index_delete_sized(key, built, index);
  }
  heap_release(key);
  return st;
}

}  // namespace

Status build_key(uint8_t* key, int32_t record, int16_t data_handle, int16_t index_handle,
                 int16_t* key_length) {
  const bool old_key = record < 0;
  int32_t length = 0;
  bool any = false;
  for (const FieldDescriptor* d = key_fields(index_handle); d && !is_terminator(*d); ++d) {
    if (d->record_type != 1) continue;
    const FieldDescriptor* f = data_field(*d, data_handle);
    if (!f) return report_key_field_missing(data_handle);
    const bool from_shadow = old_key && f->shadow && f->change_flag != kShadowKept;
    std::memcpy(key + length, from_shadow ? f->shadow : f->data, f->length);
    length += f->length;
    any = true;
  }
  if (!any) return report_key_field_missing(index_handle);
  const int64_t number = old_key ? -int64_t{record} : record;
  put_be32(key + length, static_cast<uint32_t>(number));
  *key_length = static_cast<int16_t>(length + kRecordNumberSize);
  return kOk;
}

Status update_keys(int32_t record, int16_t data_handle, int16_t slot, int16_t operation) {
  if (!valid_file_handle(data_handle)) return kFileNotOpen;
  const OpenFileEntry& data = open_file_entry(data_handle);
  if (slot >= kKeySlotCount) return kOk;
  if (slot >= 0) return update_slot_key(record, data_handle, data.key_slots[slot], operation);
  // Every slot in order: the first failure is returned, but the other indexes are
  // still kept current, so that one damaged index does not leave the others behind.
  Status first_failure = kOk;
  for (const KeySlot& s : data.key_slots) {
    if (s.index_file == 0 || s.index_file == kNoIndexFile) break;
    if (!slot_has_key(s)) continue;
    Status st = update_slot_key(record, data_handle, s, operation);
    if (st == kFileNotOpen) return first_failure != kOk ? first_failure : st;
    if (first_failure == kOk) first_failure = st;
  }
  return first_failure;
}

}  // namespace qx

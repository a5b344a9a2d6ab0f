// The record-file layer shared by every product file: the file header, the test for
// a free record, the search for a free record to add, and the names and messages of
// an open data file.
#include "data/record_file.h"

#include <algorithm>

#include "base/byte_order.h"
#include "data/file_names.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kFreeMarkSize = 6;
constexpr int16_t kHeaderReadLocation = 72;
constexpr int16_t kRecordErrorLocation = 58;

bool is_free_mark(const uint8_t* first) {
  return std::all_of(first, first + kFreeMarkSize, [](uint8_t b) { return b == 0xFF; });
}

// The record length of the data file open on `handle`, or 0 when there is none.
int32_t table_record_length(int16_t handle) {
  return valid_file_handle(handle) ? open_file_entry(handle).record_length : 0;
}

}  // namespace

void decode_file_header(const uint8_t* bytes, FileHeader* header) {
  header->next_free = get_be32s(bytes);
  header->in_use = get_be32s(bytes + 4);
  header->capacity = get_be32s(bytes + 8);
  header->high_water = get_be32s(bytes + 12);
}

void encode_file_header(const FileHeader& header, uint8_t* bytes) {
  put_be32(bytes, static_cast<uint32_t>(header.next_free));
  put_be32(bytes + 4, static_cast<uint32_t>(header.in_use));
  put_be32(bytes + 8, static_cast<uint32_t>(header.capacity));
  put_be32(bytes + 12, static_cast<uint32_t>(header.high_water));
}

Status record_in_use(int32_t record, int32_t record_length, int16_t handle) {
  if (record < 0 || record_length <= 0) return kShortTransfer;  // no such record
  uint8_t first[kFreeMarkSize];
  Status s = svc_read_at(first, int64_t{record} * record_length, kFreeMarkSize, handle);
  if (s != kOk) return s;
  return is_free_mark(first) ? kOk : kRecordInUse;
}

Status record_in_use(int32_t record, int16_t handle) {
  int32_t length = table_record_length(handle);
  if (length <= 0) return kFileNotOpen;  // not a data file of the open-file table
  return record_in_use(record, length, handle);
}

Status read_file_header(FileHeader* header, int16_t handle) {
  uint8_t bytes[kFileHeaderSize];
  Status s = svc_read_block(bytes, 0, kFileHeaderSize, handle);
  if (s != kOk) {
    show_message(kHeaderReadLocation, s, file_display_name(handle));
    return s;
  }
  decode_file_header(bytes, header);
  return kOk;
}

Status write_file_header(FileHeader* header, int16_t handle) {
  uint8_t bytes[kFileHeaderSize];
  encode_file_header(*header, bytes);
  Status s = svc_write_block(bytes, 0, kFileHeaderSize, handle);
  if (s != kOk) return report_file_error(s, handle);
  ignore_status(unlock_record(0, handle));
  return kOk;
}

Status find_free_record(FileHeader* header, int16_t handle, int32_t* record) {
  *record = 0;
  // 64 bits, so that "one past the capacity" exists also for the largest capacity.
  int64_t n = std::max(header->next_free, int32_t{0});
  const int64_t capacity = header->capacity;
  bool may_wrap = true;
  for (;;) {
    if (n > capacity) {
      if (!may_wrap) return report_file_error(kFileFull, handle);
      may_wrap = false;
      n = 1;
      if (n > capacity) continue;
    }
    const auto candidate = static_cast<int32_t>(n);  // 0 <= n <= capacity
    Status s = record_in_use(candidate, handle);
    if (s == kShortTransfer) {
      // Past the end of the file: every record from here to the capacity is beyond
      // it too, and counts as in use.
      n = capacity + 1;
      continue;
    }
    if (s != kOk) {
      ++n;
      continue;
    }
    s = lock_record(candidate, handle);
    if (s == kOk) {
      *record = candidate;
      return kOk;
    }
    if (s != kLocked) return s;
    may_wrap = true;  // another station is taking it: look further, round again if need be
    ++n;
  }
}

const char* file_display_name(int16_t handle) {
  static char name[kDisplayNameSize];
  name[0] = '\0';
  if (!valid_file_handle(handle)) return name;
  const OpenFileEntry& e = open_file_entry(handle);
  if (e.module[0] == '\0') return name;  // not a data file of the dictionary
  return record_display_name(name, sizeof name, e.module, e.company, e.file_number);
}

int16_t report_file_error(int16_t number, int16_t handle) {
  show_message(kRecordErrorLocation, number, file_display_name(handle));
  return number;
}

}  // namespace qx

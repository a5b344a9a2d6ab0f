/*
 * Finds a check number by scanning the raw records of the check file, from record 1 to the
 * high-water mark taken once at the start. The dictionary gives the field's place in a record and
 * the open file table the record length; blocks of up to 64 KB are then compared in memory. The
 * scan ends at the first match or the first read that fails.
 */
#include "payroll/checks/number_in_use.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/dictionary.h"
#include "data/record_file.h"
#include "payroll/checks/check_fields.h"
#include "payroll/payroll_bytes.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kDataRecord = 2;
constexpr int kBlockBytes = 64 * 1024;
constexpr int kFreeMarkSize = 6;

// Strips blanks from both ends and zero bytes from the right end, so "   10003" and "10003   "
// compare equal. The result points into the caller's text.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// Where the field lies in a record of the file: its offset and length, or false.
bool field_place(int16_t handle, int16_t field, size_t* offset, size_t* length) {
  // Field 0 starts the record buffer, so the distance between the two data pointers is the field's
  // offset in a record on file too.
  const FieldDescriptor* first = find_field(kDataRecord, 0, handle);
  const FieldDescriptor* d = find_field(kDataRecord, field, handle);
  if (!first || !d || !first->data || !d->data) return false;
  *offset = static_cast<size_t>(d->data - first->data);
  *length = d->length;
  return true;
}

// Reads `count` records from record `first` on; a block that meets another station's
// lock is read record by record, each waiting for the lock to go.
Status read_records(int16_t handle, int32_t first, int32_t count, int32_t length, uint8_t* out) {
  // Widened to 64 bits before multiplying, as a byte position can pass the 32-bit range.
  Status s = svc_read_at(out, int64_t{first} * length, count * length, handle);
  if (s != kLocked) return s;
  for (int32_t i = 0; i < count; ++i) {
    s = read_record_wait(out + static_cast<size_t>(i) * length, first + i, length, handle);
    if (s != kOk) return s;
  }
  return kOk;
}

}  // namespace

Status check_number_in_use(int16_t checks, const char* number, bool* found) {
  *found = false;
  const std::string_view wanted = trimmed(number);
  if (wanted.empty() || !valid_file_handle(checks)) return kOk;
  size_t offset = 0, width = 0;
  if (!field_place(checks, check_fields::kCheckNumber, &offset, &width)) return kOk;
  FileHeader header;
  Status s = read_file_header(&header, checks);
  if (s != kOk) return s;
  const int32_t length = open_file_entry(checks).record_length;
  // Guards the division below against zero and keeps the compared field inside the record.
  if (length <= 0 || offset + width > static_cast<size_t>(length)) return kOk;
  // Records of 200 bytes give 327 to a block; one longer than 64 KB is read singly.
  const int32_t per_block = std::max<int32_t>(1, kBlockBytes / length);
  std::vector<uint8_t> block(static_cast<size_t>(per_block) * length);
  for (int32_t first = 1; first <= header.high_water; first += per_block) {
    // Shortens the last block: with 1000 records and 327 to a block, the one starting at 982 holds
    // 19.
    int32_t count = std::min(per_block, header.high_water - first + 1);
    s = read_records(checks, first, count, length, block.data());
    if (s != kOk) return s;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* record = block.data() + static_cast<size_t>(i) * length;
      // Six leading 0xFF bytes mark a free record, whose leftover number must not count as in use.
      if (all_equal(record, kFreeMarkSize, 0xFF)) continue;
      std::string_view text(reinterpret_cast<const char*>(record + offset), width);
      if (trimmed(text) == wanted) {
        *found = true;
        return kOk;
      }
    }
  }
  return kOk;
}

}  // namespace qx

/*
 * Searches the sorted stretch for a match, then reads backwards one record at a time until the key
 * changes or the stretch begins.
 */
#include "payroll/register/first_equal_key.h"

#include "data/record_file.h"
#include "payroll/payroll_bytes.h"
#include "services/services.h"

namespace qx {

Status find_first_equal_key(int32_t low, int32_t high, const uint8_t* key, int16_t key_length,
                            uint8_t* buffer, int16_t record_length, int16_t key_offset,
                            int16_t handle, int16_t location, int16_t not_found_message,
                            int32_t* found) {
  Status s = search_sorted_file(low, high, key, key_length, buffer, record_length, key_offset,
                                handle, location, not_found_message, found);
  // A match at record 1 has nothing before it, and a failed search is passed on as it is.
  if (s != kOk || *found <= 1) return s;
  // Step back while the record before holds the same key.
  int32_t first = *found;
  bool buffer_holds_first = true;
  while (first > 1 && first > low) {
    s = svc_read_block(buffer, first - 1, record_length, handle);
    if (s != kOk) break;
    buffer_holds_first =
        compare_bytes(buffer + key_offset, key, static_cast<size_t>(key_length)) == 0;
    if (!buffer_holds_first) break;
    --first;
  }
  // The step that met another key overwrote the buffer: with BB at 2 to 4 and a match at 3, record
  // 1 was read last, so 2 is read again.
  if (s == kOk && !buffer_holds_first) s = svc_read_block(buffer, first, record_length, handle);
  *found = s == kOk ? first : 0;
  return s;
}

}  // namespace qx

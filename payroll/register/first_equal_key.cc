#include "payroll/register/first_equal_key.h"

#include "data/record_file.h"
#include "payroll/payroll_bytes.h"
#include "services/services.h"

namespace qx {

int32_t find_first_equal_key(int32_t low, int32_t high, const uint8_t* key, int16_t key_length,
                             uint8_t* buffer, int16_t record_length, int16_t key_offset,
                             int16_t handle, int16_t location, int16_t not_found_message) {
  int32_t found = search_sorted_file(low, high, key, key_length, buffer, record_length, key_offset,
                                     handle, location, not_found_message);
  if (found <= 1) return found;
  // Step back while the record before holds the same key.
  int32_t first = found;
  bool buffer_holds_first = true;
  while (first > 1 && first > low) {
    Status s = svc_read_block(buffer, first - 1, record_length, handle);
    if (s != kOk) return -s;
    buffer_holds_first =
        compare_bytes(buffer + key_offset, key, static_cast<size_t>(key_length)) == 0;
    if (!buffer_holds_first) break;
    --first;
  }
  if (buffer_holds_first) return first;
  Status s = svc_read_block(buffer, first, record_length, handle);
  return s == kOk ? first : -s;
}

}  // namespace qx

// Binary search of a sorted stretch of records (the dictionaries, the help files and
// the format maps are kept sorted by a key at a fixed offset).
#include <cstring>

#include "data/record_file.h"
#include "services/messages.h"
#include "services/services.h"

namespace qx {
namespace {

Status not_found(int16_t location, int16_t message, const char* name) {
  show_message(location, message, name);
  return kOk;
}

Status read_failed(int16_t location, Status s, const char* name) {
  show_message(location, s, name);
  return s;
}

Status read_record(uint8_t* buffer, int64_t record, int16_t record_length, int16_t handle) {
  return svc_read_block(buffer, static_cast<int32_t>(record), record_length, handle);
}

}  // namespace

Status search_sorted_file(int32_t low, int32_t high, const uint8_t* key, int16_t key_length,
                          uint8_t* buffer, int16_t record_length, int16_t key_offset,
                          int16_t handle, int16_t location, int16_t not_found_message,
                          int32_t* found, const char* name) {
  *found = 0;
  if (key_length < 0 || key_offset < 0 || key_offset + key_length > record_length) {
    return not_found(location, not_found_message, name);  // the key lies outside the records
  }
  int64_t lo = low < 0 ? 0 : low;
  int64_t hi = high;
  while (lo <= hi) {
    int64_t mid = (lo + hi) / 2;
    Status s = read_record(buffer, mid, record_length, handle);
    if (s != kOk) return read_failed(location, s, name);
    // A free record holds no key: look at the next one in use.
    while (record_in_use(static_cast<int32_t>(mid), record_length, handle) == kOk) {
      if (++mid > hi) return not_found(location, not_found_message, name);
      s = read_record(buffer, mid, record_length, handle);
      if (s != kOk) return read_failed(location, s, name);
    }
    int order = std::memcmp(buffer + key_offset, key, static_cast<size_t>(key_length));
    if (order == 0) {
      *found = static_cast<int32_t>(mid);
      return kOk;
    }
    if (order > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return not_found(location, not_found_message, name);
}

}  // namespace qx

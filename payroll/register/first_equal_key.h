// The first of the records that share a key in a sorted stretch of a record file:
// search_sorted_file finds one of them, this steps back to the first.
#ifndef QX_PAYROLL_REGISTER_FIRST_EQUAL_KEY_H_
#define QX_PAYROLL_REGISTER_FIRST_EQUAL_KEY_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

// Arguments and results as for search_sorted_file (data/record_file.h), but *found is
// the lowest record number, not below record 1 nor below `low`, of the run of records
// around the one found whose key equals `key` (unsigned bytes), with that record read
// into buffer; a read that fails while stepping back gives its status, with *found 0.
Status find_first_equal_key(int32_t low, int32_t high, const uint8_t* key, int16_t key_length,
                            uint8_t* buffer, int16_t record_length, int16_t key_offset,
                            int16_t handle, int16_t location, int16_t not_found_message,
                            int32_t* found);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_FIRST_EQUAL_KEY_H_

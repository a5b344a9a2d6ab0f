// The walks of the reports over the check index (key: employee number, check date,
// record number) select the checks of a date range, which in key order lie in one run
// of keys for each employee. A plain walk reads every key and every check between the
// low key and the high key and leaves out those of other dates, so its cost follows
// the company's whole history; this one passes over those keys without reading their
// checks: a key dated before the range leads on to its employee's first key at the
// range's first date, a key dated after it to the next employee's first key. The keys
// it hands on, in their order, are those of the plain walk whose check dates lie in
// the range, as they do for every check of a sound index (a check's key holds its
// date).
#ifndef QX_PAYROLL_CHECK_DATE_SKIP_H_
#define QX_PAYROLL_CHECK_DATE_SKIP_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

class CheckDateSkip {
 public:
  // For the index open on `index` over the check file open on `checks`, and the checks
  // dated first_date to last_date (both included). It passes no key over (every key is
  // handed on, as the plain walk has it) when the check date is not a field of the key
  // or the range is not one of day numbers from 0 up, whose key bytes sort as the days
  // do.
  CheckDateSkip(int16_t checks, int16_t index, double first_date, double last_date);

  // As index_find(key, length, kFindGreater, index, record), but on past every key
  // whose date lies outside the range: 0 with the key found in `key` and its record
  // number in *record, or what index_find gives when there is none. `key` has the room
  // of index_key_room.
  Status find_next(uint8_t* key, int16_t length, int32_t* record) const;

 private:
  int16_t index_ = -1;
  bool active_ = false;
  int date_at_ = 0;     // the offset of the date in the key
  int key_length_ = 0;  // of the index's keys, the record number included
  uint8_t first_[4] = {};
  uint8_t last_[4] = {};
};

}  // namespace qx

#endif  // QX_PAYROLL_CHECK_DATE_SKIP_H_

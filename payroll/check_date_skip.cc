#include "payroll/check_date_skip.h"

#include <cmath>
#include <cstring>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "data/key_index.h"
#include "data/index_format.h"
#include "payroll/payroll_fields.h"
#include "services/open_file_table.h"

namespace qx {
namespace {

constexpr int16_t kDataRecord = 2;
constexpr uint8_t kKeyFieldList = 1;  // an index file's key fields: its control-record list
constexpr int kDateSize = 4;

}  // namespace

CheckDateSkip::CheckDateSkip(int16_t checks, int16_t index, double first_date, double last_date)
    : index_(index) {
  if (!valid_file_handle(index) || !valid_file_handle(checks)) return;
  // Day numbers from 0 up: big-endian, their bytes sort as the days do.
  const double first = std::ceil(first_date);
  const double last = std::floor(std::fmin(last_date, INT32_MAX));
  if (!(first >= 0) || !(last >= first)) return;
  int at = 0;
  bool found = false;
  for (const FieldDescriptor* d = open_file_entry(index).fields; d && !is_terminator(*d); ++d) {
    if (d->record_type != kKeyFieldList) continue;
    const FieldDescriptor* f = find_field(kDataRecord, d->field_number, checks);
    if (!f) return;
    if (d->field_number == kCheckPeriodDate.number) {
      if (f->length != kDateSize || (f->type_letter != 'J' && f->type_letter != 'L')) return;
      date_at_ = at;
      found = true;
    }
    at += f->length;
  }
  key_length_ = at + kRecordNumberSize;
  if (!found) return;
  put_be32(first_, static_cast<uint32_t>(static_cast<int32_t>(first)));
  put_be32(last_, static_cast<uint32_t>(static_cast<int32_t>(last)));
  active_ = true;
}

Status CheckDateSkip::find_next(uint8_t* key, int16_t length, int32_t* record) const {
  for (;;) {
    Status s = index_find(key, length, kFindGreater, index_, record);
    if (s != kOk || !active_) return s;
    uint8_t* date = key + date_at_;
    const size_t after = static_cast<size_t>(key_length_ - date_at_ - kDateSize);
    if (std::memcmp(date, first_, kDateSize) < 0) {
      // Before the range: on to this employee's first key at the first date.
      std::memcpy(date, first_, kDateSize);
      std::memset(date + kDateSize, 0, after);
    } else if (std::memcmp(date, last_, kDateSize) > 0) {
      // After it: on past every key of this employee.
      std::memset(date, 0xFF, kDateSize + after);
    } else {
      return kOk;
    }
  }
}

}  // namespace qx

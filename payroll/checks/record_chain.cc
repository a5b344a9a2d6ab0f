/*
 * Follows a chain through the file's record buffer: each call after the first takes the link from
 * the record the previous call read, so the buffer must still hold that record.
 */
#include "payroll/checks/record_chain.h"

#include <climits>
#include <cmath>

#include "data/field_values.h"
#include "data/record_file.h"

namespace qx {
namespace {

constexpr int16_t kDataRecord = 2;

}  // namespace

RecordChain::RecordChain(int16_t handle, int16_t link_field, int32_t first)
    : handle_(handle), link_field_(link_field), next_(first) {
  guard_.start();
}

bool RecordChain::next() {
  if (started_) {
    double v = 0;
    ignore_status(get_number_field(kDataRecord, link_field_, handle_, &v));
    v = std::trunc(v);
    // A link below 1 or above INT32_MAX ends the chain; 7.9 leads to record 7.
    next_ = v >= 1 && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
  }
  started_ = true;
  if (next_ == 0) return false;
  if (!guard_.first_visit(next_)) {
    report_file_error(kShortTransfer, handle_);
    next_ = 0;
    return false;
  }
  int32_t record = next_;
  if (record_op(kDataRecord, &record, handle_, kRecordGet) != kOk) {
    next_ = 0;
    return false;
  }
  return true;
}

}  // namespace qx

// Record locks of the open data files and the waits for another station's lock.
#include <algorithm>

#include "data/record_file.h"
#include "platform/platform.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "services/signal_hold.h"

namespace qx {
namespace {

constexpr int kLongestPauseMs = 32;

// The record length of the data file open on `handle`; 0 when there is none, so that
// no lock of length 0 (to the end of the file) is ever asked for.
int32_t locked_length(int16_t handle) {
  return valid_file_handle(handle) ? open_file_entry(handle).record_length : 0;
}

}  // namespace

void RetryPause::wait() {
  act_on_noted_signal();  // a safe point, unless the wait is part of a change
  platform().sleep_milliseconds(milliseconds_);
  milliseconds_ = std::min(milliseconds_ * 2, kLongestPauseMs);
}

Status lock_record(int32_t record, int16_t handle) {
  int32_t length = locked_length(handle);
  if (length <= 0) return kFileNotOpen;
  return svc_lock_record(record, length, handle);
}

Status unlock_record(int32_t record, int16_t handle) {
  int32_t length = locked_length(handle);
  if (length > 0) ignore_status(svc_unlock_record(record, length, handle));
  return kOk;
}

Status lock_record_wait(int32_t record, int16_t handle) {
  RetryPause pause;
  Status s;
  while ((s = lock_record(record, handle)) == kLocked) pause.wait();
  return s;
}

Status read_record_wait(void* buffer, int32_t record, int32_t length, int16_t handle) {
  RetryPause pause;
  Status s;
  while ((s = svc_read_block(buffer, record, length, handle)) == kLocked) pause.wait();
  return s;
}

}  // namespace qx

/*
 * Moves stretches of bytes between memory and files, stopping at the first failed transfer.
 * BlockWriter collects pieces until the next one would not fit, so its caller must flush after the
 * last put. ItemStream reads a new block only when an item is asked for and none is left.
 */
#include "sort/block_io.h"

#include <algorithm>
#include <cstring>

#include "services/services.h"

namespace qx {

Status read_span(int16_t handle, uint8_t* buffer, int64_t offset, int64_t length) {
  for (int64_t done = 0; done < length;) {
    int64_t n = std::min(length - done, kMaxTransfer);
    if (Status s = svc_read_at(buffer + done, offset + done, static_cast<int32_t>(n), handle)) {
      return s;
    }
    done += n;
  }
  return kOk;
}

Status write_span(int16_t handle, const uint8_t* buffer, int64_t offset, int64_t length) {
  for (int64_t done = 0; done < length;) {
    int64_t n = std::min(length - done, kMaxTransfer);
    if (Status s = svc_write_at(buffer + done, offset + done, static_cast<int32_t>(n), handle)) {
      return s;
    }
    done += n;
  }
  return kOk;
}

Status BlockWriter::put(const uint8_t* data, int64_t length) {
  if (fill_ + length > capacity_) {
    if (Status s = flush()) return s;
  }
  std::memcpy(block_ + fill_, data, static_cast<size_t>(length));
  fill_ += length;
  return kOk;
}

Status BlockWriter::flush() {
  if (fill_ == 0) return kOk;
  // Set before the write, so that a block written only in part counts too.
  attempted_end_ = offset_ + fill_;
  Status s = write_span(handle_, block_, offset_, fill_);
  offset_ += fill_;
  fill_ = 0;
  return s;
}

const uint8_t* ItemStream::next() {
  if (taken_ >= count_ || status_ != kOk) return nullptr;
  if (memory_) {
    int64_t item = order_ ? order_[taken_] : taken_;
    ++taken_;
    return memory_ + item_size_ * item;
  }
  if (in_block_ == 0) {
    // The last block may be short: 10 items in blocks of 4 are read as 4, 4 and 2.
    int64_t n = std::min(block_items_, count_ - taken_);
    status_ = read_span(handle_, block_, offset_ + taken_ * item_size_, n * item_size_);
    if (status_ != kOk) return nullptr;
    in_block_ = n;
    current_ = block_;
  }
  const uint8_t* item = current_;
  current_ += item_size_;
  --in_block_;
  ++taken_;
  return item;
}

}  // namespace qx

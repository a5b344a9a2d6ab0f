// Transfers in whole blocks between the sort's memory and its files: stretches of
// consecutive records or slots move with one call each (at most kMaxTransfer bytes).
#ifndef QX_SORT_BLOCK_IO_H_
#define QX_SORT_BLOCK_IO_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int64_t kMaxTransfer = int64_t{16} * 1024 * 1024;

Status read_span(int16_t handle, uint8_t* buffer, int64_t offset, int64_t length);
Status write_span(int16_t handle, const uint8_t* buffer, int64_t offset, int64_t length);

// Gathers consecutive output into a block and writes the block with one call when it
// is full and at the end.
class BlockWriter {
 public:
  BlockWriter(int16_t handle, int64_t offset, uint8_t* block, int64_t capacity)
      : handle_(handle), offset_(offset), block_(block), capacity_(capacity) {}

  // REQUIRES: length <= capacity.
  Status put(const uint8_t* data, int64_t length);
  Status flush();
  // File offset up to which writes have been attempted (also when one failed).
  int64_t attempted_end() const { return attempted_end_; }

 private:
  int16_t handle_;
  int64_t offset_;  // file offset of the block's first byte
  uint8_t* block_;
  int64_t capacity_;
  int64_t fill_ = 0;
  int64_t attempted_end_ = 0;
};

// Consecutive items of fixed size, from memory or from a stretch of a file read in
// blocks.
class ItemStream {
 public:
  ItemStream(const uint8_t* items, int item_size, int64_t count)
      : memory_(items), item_size_(item_size), count_(count) {}
  // Items in memory, taken in the order of `order` (item numbers).
  ItemStream(const uint8_t* items, int item_size, int64_t count, const uint32_t* order)
      : memory_(items), order_(order), item_size_(item_size), count_(count) {}
  // REQUIRES: capacity >= item_size.
  ItemStream(int16_t handle, int64_t offset, int item_size, int64_t count, uint8_t* block,
             int64_t capacity)
      : handle_(handle), offset_(offset), item_size_(item_size), count_(count), block_(block),
        block_items_(capacity / item_size) {}

  // The next item, or null at the end and after a failed read (status()).
  const uint8_t* next();
  Status status() const { return status_; }
  // Number of the item whose read failed.
  int64_t failed_item() const { return taken_; }

 private:
  const uint8_t* memory_ = nullptr;
  const uint32_t* order_ = nullptr;
  int16_t handle_ = -1;
  int64_t offset_ = 0;
  int item_size_;
  int64_t count_;
  uint8_t* block_ = nullptr;
  int64_t block_items_ = 0;
  int64_t taken_ = 0;     // items handed out
  int64_t in_block_ = 0;  // items of the block not handed out yet
  const uint8_t* current_ = nullptr;
  Status status_ = kOk;
};

}  // namespace qx

#endif  // QX_SORT_BLOCK_IO_H_

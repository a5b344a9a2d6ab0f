#include "sort/fetch_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "services/print.h"
#include "services/services.h"
#include "sort/slot_order.h"

namespace qx {
namespace {

Status read_failed(int64_t record, Status s) {
  print("\nRead fail. record %ld. sts=%d.\n", static_cast<int32_t>(record), s);
  return s;
}

Status write_failed(Status s) {
  print("Write error (%d).\n", s);
  return s;
}

// The record number of the next sorted slot. A number outside the range sorted, which
// no slot of this sort holds, fails as a read of that record.
Status next_record_number(const SortJob& job, ItemStream& slots, int32_t* number) {
  const uint8_t* slot = slots.next();
  if (!slot) return read_failed(slots.failed_item(), slots.status());
  *number = slot_record_number(slot, job.geometry.slot_size);
  if (*number < job.spec.first || *number >= job.spec.end) return read_failed(*number, kUnclassified);
  return kOk;
}

// All N records read at once, then taken in the order of the slots.
Status fetch_from_cache(SortJob& job, ItemStream& slots, BlockWriter& out) {
  const int length = job.record_length();
  std::vector<uint8_t> cache(static_cast<size_t>(job.geometry.count * length));
  const bool cached = read_span(job.file, cache.data(), job.record_offset(job.spec.first),
                                static_cast<int64_t>(cache.size())) == kOk;
  for (int64_t i = 0; i < job.geometry.count; ++i) {
    int32_t number = 0;
    if (Status s = next_record_number(job, slots, &number)) return s;
    const uint8_t* record = job.record_area;
    if (cached) {
      record = cache.data() + (int64_t{number} - job.spec.first) * length;
    } else if (Status s = svc_read_block(job.record_area, number, length, job.file)) {
      return read_failed(number, s);
    }
    if (Status s = out.put(record, length)) return write_failed(s);
  }
  return kOk;
}

// The records of a stretch of sorted slots, gathered from the file window by window.
class StretchGather {
 public:
  explicit StretchGather(SortJob& job)
      : job_(job),
        length_(job.record_length()),
        window_records_(std::max<int64_t>(1, job.fetch_cache_limit / 4 / length_)),
        capacity_(std::clamp<int64_t>(job.fetch_cache_limit / 4 * 3 / (length_ + 8), 1,
                                      job.geometry.count)) {
    const int64_t windows = (job.geometry.count + window_records_ - 1) / window_records_;
    numbers_.resize(static_cast<size_t>(capacity_));
    by_window_.resize(static_cast<size_t>(capacity_));
    window_ends_.resize(static_cast<size_t>(windows));
    window_.resize(static_cast<size_t>(window_records_ * length_));
    records_.resize(static_cast<size_t>(capacity_ * length_));
  }

  // Places in a stretch.
  int64_t capacity() const { return capacity_; }

  // The records of the next `n` slots (n <= capacity) into places 0 to n - 1.
  Status gather(ItemStream& slots, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      if (Status s = next_record_number(job_, slots, &numbers_[static_cast<size_t>(i)])) return s;
    }
    order_by_window(n);
    int64_t begin = 0;
    for (int64_t end : window_ends_) {
      if (end > begin) {
        if (Status s = read_window(&by_window_[static_cast<size_t>(begin)], end - begin)) return s;
      }
      begin = end;
    }
    return kOk;
  }

  const uint8_t* record(int64_t place) const { return records_.data() + place * length_; }

 private:
  size_t window_of(int32_t number) const {
    return static_cast<size_t>((int64_t{number} - job_.spec.first) / window_records_);
  }

  // by_window_ holds the places 0 to n - 1 ordered by the window of their records (in
  // place order within a window); window_ends_[w] is where window w's places end.
  void order_by_window(int64_t n) {
    std::fill(window_ends_.begin(), window_ends_.end(), 0);
    for (int64_t i = 0; i < n; ++i) ++window_ends_[window_of(numbers_[static_cast<size_t>(i)])];
    int64_t start = 0;
    for (int64_t& w : window_ends_) {  // each window's count becomes its start
      int64_t count = w;
      w = start;
      start += count;
    }
    for (int64_t i = 0; i < n; ++i) {  // each start moves on to the window's end
      int64_t& next = window_ends_[window_of(numbers_[static_cast<size_t>(i)])];
      by_window_[static_cast<size_t>(next++)] = static_cast<uint32_t>(i);
    }
  }

  // The records of `count` places whose records lie in one window: one read from the
  // first to the last of them, or one read each when that read fails.
  Status read_window(const uint32_t* places, int64_t count) {
    int32_t low = numbers_[places[0]];
    int32_t high = low;
    for (int64_t k = 1; k < count; ++k) {
      low = std::min(low, numbers_[places[k]]);
      high = std::max(high, numbers_[places[k]]);
    }
    const int64_t span = (int64_t{high} - low + 1) * length_;
    if (read_span(job_.file, window_.data(), job_.record_offset(low), span) == kOk) {
      for (int64_t k = 0; k < count; ++k) {
        const int64_t at = (int64_t{numbers_[places[k]]} - low) * length_;
        std::memcpy(records_.data() + int64_t{places[k]} * length_, window_.data() + at,
                    static_cast<size_t>(length_));
      }
      return kOk;
    }
    for (int64_t k = 0; k < count; ++k) {
      int32_t number = numbers_[places[k]];
      if (Status s = svc_read_block(records_.data() + int64_t{places[k]} * length_, number,
                                    length_, job_.file)) {
        return read_failed(number, s);
      }
    }
    return kOk;
  }

  SortJob& job_;
  const int length_;
  const int64_t window_records_;
  const int64_t capacity_;
  std::vector<int32_t> numbers_;      // the record number of each place
  std::vector<uint32_t> by_window_;   // the places, by window
  std::vector<int64_t> window_ends_;  // per window: the end of its places in by_window_
  std::vector<uint8_t> window_;       // records low to high of one window
  std::vector<uint8_t> records_;      // the stretch's records, place by place
};

Status fetch_by_stretches(SortJob& job, ItemStream& slots, BlockWriter& out) {
  StretchGather stretch(job);
  for (int64_t done = 0; done < job.geometry.count;) {
    const int64_t n = std::min(stretch.capacity(), job.geometry.count - done);
    if (Status s = stretch.gather(slots, n)) return s;
    for (int64_t i = 0; i < n; ++i) {
      if (Status s = out.put(stretch.record(i), job.record_length())) return write_failed(s);
    }
    done += n;
  }
  return kOk;
}

}  // namespace

Status fetch_records(SortJob& job, ItemStream slots) {
  job.progress.placement_phase(5);
  BlockWriter out(job.temp[2], 0, job.staging.data(), static_cast<int64_t>(job.staging.size()));
  const bool fits = job.geometry.count * job.record_length() <= job.fetch_cache_limit;
  if (Status s = fits ? fetch_from_cache(job, slots, out) : fetch_by_stretches(job, slots, out)) {
    return s;
  }
  if (Status s = out.flush()) return write_failed(s);
  return kOk;
}

}  // namespace qx

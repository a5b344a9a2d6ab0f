#include "sort/sort_placement.h"

#include <algorithm>
#include <vector>

#include "console/print.h"
#include "runtime/services.h"
#include "sort/block_io.h"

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

int64_t block_capacity(const SortJob& job) { return static_cast<int64_t>(job.staging.size()); }

// The N sorted slots: in the slot area, or in a temporary file read in blocks through
// the slot area (free once the merge is done).
ItemStream slot_stream(SortJob& job, int16_t file) {
  const SortGeometry& g = job.geometry;
  if (file < 0) return ItemStream(job.slots, g.slot_size, g.count, job.run_order.data());
  return ItemStream(file, 0, g.slot_size, g.count, job.slots, g.slot_area);
}

// Records of the file to sort by number: all of them read at once in blocks when they
// fit the cache, otherwise one read each into the record area.
class RecordFetcher {
 public:
  explicit RecordFetcher(SortJob& job) : job_(job) {
    int64_t bytes = job.geometry.count * job.record_length();
    if (bytes > job.fetch_cache_limit) return;
    cache_.resize(static_cast<size_t>(bytes));
    if (read_span(job.file, cache_.data(), job.record_offset(job.spec.first), bytes) != kOk) {
      cache_.clear();  // read them singly, so a failure names its record
    }
  }

  Status get(int32_t number, const uint8_t** record) {
    if (number < job_.spec.first || number >= job_.spec.end) return kUnclassified;
    if (!cache_.empty()) {
      *record = cache_.data() + (int64_t{number} - job_.spec.first) * job_.record_length();
      return kOk;
    }
    *record = job_.record_area;
    return svc_read_block(job_.record_area, number, job_.record_length(), job_.file);
  }

 private:
  SortJob& job_;
  std::vector<uint8_t> cache_;
};

// Phase 5: the records in the order of the sorted slots into temporary file 2.
Status fetch_records(SortJob& job, ItemStream slots) {
  job.progress.placement_phase(5);
  RecordFetcher fetcher(job);
  BlockWriter out(job.temp[2], 0, job.staging.data(), block_capacity(job));
  const int slot_size = job.geometry.slot_size;
  for (int64_t i = 0; i < job.geometry.count; ++i) {
    const uint8_t* slot = slots.next();
    if (!slot) return read_failed(slots.failed_item(), slots.status());
    int32_t number = slot_record_number(slot, slot_size);
    const uint8_t* record = nullptr;
    if (Status s = fetcher.get(number, &record)) return read_failed(number, s);
    if (Status s = out.put(record, job.record_length())) return write_failed(s);
  }
  if (Status s = out.flush()) return write_failed(s);
  return kOk;
}

// Records whose place in the file a failed copy may have overwritten: the first
// `written` of the range.
struct Overwritten {
  int64_t first;
  int64_t written;
  bool contains(int64_t number) const { return number >= first && number < first + written; }
};

// Puts the old records back from slots that carry whole records (W).
void restore_from_slots(SortJob& job, ItemStream slots, Overwritten o) {
  const int slot_size = job.geometry.slot_size;
  while (const uint8_t* slot = slots.next()) {
    int32_t number = slot_record_number(slot, slot_size);
    if (o.contains(number)) svc_write_block(slot, number, job.record_length(), job.file);
  }
}

// Puts the old records back from temporary file 2, whose record i came from the
// record that sorted slot i names.
void restore_from_placed(SortJob& job, ItemStream sorted, Overwritten o) {
  ItemStream records(job.temp[2], 0, job.record_length(), job.geometry.count, job.staging.data(),
                     block_capacity(job));
  const int slot_size = job.geometry.slot_size;
  for (;;) {
    const uint8_t* slot = sorted.next();
    const uint8_t* record = records.next();
    if (!slot || !record) return;
    int32_t number = slot_record_number(slot, slot_size);
    if (o.contains(number)) svc_write_block(record, number, job.record_length(), job.file);
  }
}

// Copies temporary file 2 into the file to sort (phase 6, and the end of a merged W
// sort); *written counts the records whose place may have been written.
Status copy_back(SortJob& job, int64_t* written) {
  const int record_length = job.record_length();
  const int64_t per_block = block_capacity(job) / record_length;
  uint8_t* block = job.staging.data();
  *written = 0;
  for (int64_t done = 0; done < job.geometry.count;) {
    int64_t n = std::min(per_block, job.geometry.count - done);
    if (Status s = read_span(job.temp[2], block, done * record_length, n * record_length)) {
      return read_failed(done, s);
    }
    *written = done + n;
    Status s = write_span(job.file, block, job.record_offset(job.spec.first + done),
                          n * record_length);
    if (s != kOk) return write_failed(s);
    done += n;
  }
  return kOk;
}

// The whole records of the sorted run in the slot area straight into the file.
Status copy_slots_back(SortJob& job, int64_t* written) {
  const int record_length = job.record_length();
  const int64_t base = job.record_offset(job.spec.first);
  BlockWriter out(job.file, base, job.staging.data(), block_capacity(job));
  ItemStream slots = slot_stream(job, -1);
  Status s = kOk;
  while (const uint8_t* slot = slots.next()) {
    if ((s = out.put(slot, record_length)) != kOk) break;
  }
  if (s == kOk) s = out.flush();
  *written = std::max<int64_t>(0, (out.attempted_end() - base + record_length - 1) / record_length);
  return s == kOk ? kOk : write_failed(s);
}

}  // namespace

Status place_single_run(SortJob& job) {
  int64_t written = 0;
  Overwritten o{job.spec.first, 0};
  if (job.geometry.whole_record) {
    Status s = copy_slots_back(job, &written);
    if (s != kOk) restore_from_slots(job, slot_stream(job, -1), Overwritten{o.first, written});
    return s;
  }
  if (Status s = fetch_records(job, slot_stream(job, -1))) return s;
  job.progress.placement_phase(6);
  Status s = copy_back(job, &written);
  if (s != kOk) restore_from_placed(job, slot_stream(job, -1), Overwritten{o.first, written});
  return s;
}

Status place_merged(SortJob& job, const MergeResult& merged) {
  int64_t written = 0;
  if (job.geometry.whole_record) {
    Status s = copy_back(job, &written);
    if (s != kOk) {
      restore_from_slots(job, slot_stream(job, merged.all_slots), Overwritten{job.spec.first, written});
    }
    return s;
  }
  if (Status s = fetch_records(job, slot_stream(job, merged.sorted_slots))) return s;
  job.progress.placement_phase(6);
  Status s = copy_back(job, &written);
  if (s != kOk) {
    restore_from_placed(job, slot_stream(job, merged.sorted_slots),
                        Overwritten{job.spec.first, written});
  }
  return s;
}

}  // namespace qx

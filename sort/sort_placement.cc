#include "sort/sort_placement.h"

#include <algorithm>

#include "services/print.h"
#include "services/services.h"
#include "services/signal_hold.h"
#include "sort/block_io.h"
#include "sort/fetch_records.h"

namespace qx {
namespace {

void read_failed(int64_t record, Status s) {
  print("\nRead fail. record %ld. sts=%d.\n", static_cast<int32_t>(record), s);
}

void write_failed(Status s) { print("Write error (%d).\n", s); }

// The records a failed copy overwrote could not all be put back: the file to sort is
// no longer as it was, and the user must be told which one.
void restore_failed(const SortJob& job, Status s) {
  print("Can't put back the records of '%s'. sts=%d.\n", job.spec.file, s);
}

int64_t block_capacity(const SortJob& job) { return static_cast<int64_t>(job.staging.size()); }

// The sorted run in the slot area, rather than a temporary file.
constexpr int16_t kSlotArea = -1;

// The N sorted slots: in the slot area, or in a temporary file read in blocks through
// the slot area (free once the merge is done).
ItemStream slot_stream(SortJob& job, int16_t file) {
  const SortGeometry& g = job.geometry;
  if (file == kSlotArea) return ItemStream(job.slots, g.slot_size, g.count, job.run_order.data());
  return ItemStream(file, 0, g.slot_size, g.count, job.slots, g.slot_area);
}

// Where the old records can be found again once the file has been written to: the
// slots (in the slot area or a temporary file) carry them whole (W), or temporary file 2
// holds them in the order of the sorted slots.
struct OldRecords {
  int16_t slots;  // a temporary file, or kSlotArea
  bool whole;
};

// Puts back the records of the first `written` places of the range, which a failed
// copy may have overwritten. Every record that can be is put back; the first failure
// of a read or a write is returned.
Status restore(SortJob& job, OldRecords old, int64_t written) {
  const int slot_size = job.geometry.slot_size;
  Status first_failure = kOk;
  auto put_back = [&](const uint8_t* slot, const uint8_t* record) {
    int32_t number = slot_record_number(slot, slot_size);
    if (number < job.spec.first || number >= job.spec.first + written) return;
    Status s = svc_write_block(record, number, job.record_length(), job.file);
    if (first_failure == kOk) first_failure = s;
  };
  ItemStream slots = slot_stream(job, old.slots);
  if (old.whole) {
    while (const uint8_t* slot = slots.next()) put_back(slot, slot);
    return first_failure != kOk ? first_failure : slots.status();
  }
  ItemStream records(job.temp[2], 0, job.record_length(), job.geometry.count, job.staging.data(),
                     block_capacity(job));
  for (;;) {
    const uint8_t* slot = slots.next();
    const uint8_t* record = records.next();
    if (!slot || !record) break;
    put_back(slot, record);
  }
  if (first_failure != kOk) return first_failure;
  return slots.status() != kOk ? slots.status() : records.status();
}

// Copies temporary file 2 into the file to sort (phase 6, and the end of a merged W
// sort), block by block.
// While the file to sort is being written, a signal from outside (a hang-up, a kill)
// waits until the copy, or the restore after a failed one, is complete: the file is
// never left half rewritten. The sort's next progress line acts on it.
Status copy_back(SortJob& job, OldRecords old) {
  SignalHold held;
  const int record_length = job.record_length();
  const int64_t per_block = block_capacity(job) / record_length;
  uint8_t* block = job.staging.data();
  for (int64_t done = 0; done < job.geometry.count;) {
    int64_t n = std::min(per_block, job.geometry.count - done);
    if (Status s = read_span(job.temp[2], block, done * record_length, n * record_length)) {
      Status restored = restore(job, old, done);
      read_failed(done, s);
      if (restored != kOk) restore_failed(job, restored);
      return s;
    }
    Status s = write_span(job.file, block, job.record_offset(job.spec.first + done),
                          n * record_length);
    if (s != kOk) {
      Status restored = restore(job, old, done + n);
      write_failed(s);
      if (restored != kOk) restore_failed(job, restored);
      return s;
    }
    done += n;
  }
  return kOk;
}

// The whole records of the sorted run in the slot area straight into the file.
Status copy_slots_back(SortJob& job) {
  SignalHold held;
  const int record_length = job.record_length();
  const int64_t base = job.record_offset(job.spec.first);
  BlockWriter out(job.file, base, job.staging.data(), block_capacity(job));
  ItemStream slots = slot_stream(job, kSlotArea);
  Status s = kOk;
  while (const uint8_t* slot = slots.next()) {
    if ((s = out.put(slot, record_length)) != kOk) break;
  }
  if (s == kOk) s = out.flush();
  if (s == kOk) return kOk;
  int64_t written = (out.attempted_end() - base + record_length - 1) / record_length;
  Status restored = restore(job, OldRecords{kSlotArea, true}, std::max<int64_t>(0, written));
  write_failed(s);
  if (restored != kOk) restore_failed(job, restored);
  return s;
}

}  // namespace

Status place_single_run(SortJob& job) {
  if (job.geometry.whole_record) return copy_slots_back(job);
  if (Status s = fetch_records(job, slot_stream(job, kSlotArea))) return s;
  job.progress.placement_phase(6);
  return copy_back(job, OldRecords{kSlotArea, false});
}

Status place_merged(SortJob& job, const MergeResult& merged) {
  if (job.geometry.whole_record) return copy_back(job, OldRecords{merged.all_slots, true});
  if (Status s = fetch_records(job, slot_stream(job, merged.sorted_slots))) return s;
  job.progress.placement_phase(6);
  return copy_back(job, OldRecords{merged.sorted_slots, false});
}

}  // namespace qx

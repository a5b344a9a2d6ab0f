#include "sort/sort_runs.h"

#include <algorithm>
#include <cstring>

#include "services/print.h"
#include "services/services.h"
#include "sort/block_io.h"
#include "sort/run_order.h"

namespace qx {
namespace {

// Copies the key of `record` and its number into `slot`.
void fill_slot(const SortJob& job, uint8_t* slot, const uint8_t* record, int64_t number) {
  int key_length = job.spec.key_length;
  int slot_size = job.geometry.slot_size;
  std::memcpy(slot, record + job.key_start(), static_cast<size_t>(key_length));
  std::memset(slot + key_length, 0, static_cast<size_t>(slot_size - key_length - 4));
  set_slot_record_number(slot, slot_size, static_cast<int32_t>(number));
}

// Reads records one at a time, after a block read failed, so that the failure is
// reported for the very record it hit.
Status read_records_singly(SortJob& job, int64_t number, int64_t count, uint8_t* slot) {
  for (int64_t i = 0; i < count; ++i, slot += job.geometry.slot_size) {
    int32_t record = static_cast<int32_t>(number + i);
    Status s = svc_read_block(job.record_area, record, job.record_length(), job.file);
    if (s != kOk) {
      print("\nRead fail. record %ld. sts=%d.\n", record, s);
      return s;
    }
    fill_slot(job, slot, job.record_area, record);
  }
  return kOk;
}

// Phase 1: `count` records from record `number` on into the slot area.
Status read_run(SortJob& job, int64_t number, int64_t count) {
  const int record_length = job.record_length();
  const int slot_size = job.geometry.slot_size;
  const int64_t per_block = static_cast<int64_t>(job.staging.size()) / record_length;
  uint8_t* block = job.staging.data();
  for (int64_t done = 0; done < count;) {
    int64_t n = std::min(per_block, count - done);
    uint8_t* slot = job.slots + done * slot_size;
    if (read_span(job.file, block, job.record_offset(number + done), n * record_length) != kOk) {
      if (Status s = read_records_singly(job, number + done, n, slot)) return s;
    } else {
      for (int64_t i = 0; i < n; ++i, slot += slot_size) {
        fill_slot(job, slot, block + i * record_length, number + done + i);
      }
    }
    done += n;
  }
  return kOk;
}

// Phase 3: the run's slots in sorted order, gathered into blocks, at slot `start`.
Status write_run(SortJob& job, int64_t start) {
  const int slot_size = job.geometry.slot_size;
  BlockWriter out(job.temp[0], start * slot_size, job.staging.data(),
                  static_cast<int64_t>(job.staging.size()));
  for (uint32_t index : job.run_order) {
    if (Status s = out.put(job.slots + static_cast<int64_t>(index) * slot_size, slot_size)) {
      return s;
    }
  }
  return out.flush();
}

}  // namespace

Status make_runs(SortJob& job) {
  const SortGeometry& g = job.geometry;
  for (int64_t run = 0; run < g.run_count; ++run) {
    int64_t start = run * g.run_length;
    int64_t count = std::min(g.run_length, g.count - start);
    job.progress.run_phase(1, run + 1, g.run_count);
    if (Status s = read_run(job, job.spec.first + start, count)) return s;
    job.progress.run_phase(2, run + 1, g.run_count);
    sort_run_order(job.slots, count, job.order, &job.run_order);
    job.progress.run_phase(3, run + 1, g.run_count);
    if (Status s = write_run(job, start)) {
      print("\nWrite fail %d.\n", s);
      return s;
    }
  }
  return kOk;
}

}  // namespace qx

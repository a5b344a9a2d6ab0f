#include "sort/sort_runs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/services.h"
#include "sort/block_io.h"
#include "sort/sort_console.h"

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
      sort_print("\nRead fail. record %ld. sts=%d.\n", record, s);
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

struct SortEntry {
  uint64_t prefix;  // the first 8 key bytes, high byte first (byte keys only)
  uint32_t index;   // slot number within the run, which is also record order
};

uint64_t key_prefix(const uint8_t* key, int key_length) {
  uint64_t p = 0;
  int n = std::min(key_length, 8);
  for (int i = 0; i < 8; ++i) p = (p << 8) | (i < n ? key[i] : 0);
  return p;
}

// Puts slot order[j] at position j for every j, moving each slot once.
void permute_slots(uint8_t* slots, int slot_size, std::vector<SortEntry>& order) {
  std::vector<uint8_t> held(static_cast<size_t>(slot_size));
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i].index == i) continue;
    std::memcpy(held.data(), slots + i * slot_size, static_cast<size_t>(slot_size));
    size_t j = i;
    for (;;) {
      size_t k = order[j].index;
      order[j].index = static_cast<uint32_t>(j);
      if (k == i) {
        std::memcpy(slots + j * slot_size, held.data(), static_cast<size_t>(slot_size));
        break;
      }
      std::memcpy(slots + j * slot_size, slots + k * slot_size, static_cast<size_t>(slot_size));
      j = k;
    }
  }
}

}  // namespace

void sort_slots(uint8_t* slots, int64_t count, const SlotOrder& order) {
  const int slot_size = order.slot_size();
  const int key_length = order.key_length();
  std::vector<SortEntry> entries(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    uint64_t prefix = order.typed() ? 0 : key_prefix(slots + i * slot_size, key_length);
    entries[static_cast<size_t>(i)] = SortEntry{prefix, static_cast<uint32_t>(i)};
  }
  auto at = [&](uint32_t index) { return slots + static_cast<size_t>(index) * slot_size; };
  if (order.typed()) {
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
      int c = order.compare_keys(at(a.index), at(b.index));
      return c != 0 ? c < 0 : a.index < b.index;
    });
  } else {
    const size_t rest = key_length > 8 ? static_cast<size_t>(key_length - 8) : 0;
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      if (rest > 0) {
        int c = std::memcmp(at(a.index) + 8, at(b.index) + 8, rest);
        if (c != 0) return c < 0;
      }
      return a.index < b.index;
    });
  }
  permute_slots(slots, slot_size, entries);
}

Status make_runs(SortJob& job) {
  const SortGeometry& g = job.geometry;
  for (int64_t run = 0; run < g.run_count; ++run) {
    int64_t start = run * g.run_length;
    int64_t count = std::min(g.run_length, g.count - start);
    job.progress.run_phase(1, run + 1, g.run_count);
    if (Status s = read_run(job, job.spec.first + start, count)) return s;
    job.progress.run_phase(2, run + 1, g.run_count);
    sort_slots(job.slots, count, job.order);
    job.progress.run_phase(3, run + 1, g.run_count);
    Status s = write_span(job.temp[0], job.slots, start * g.slot_size, count * g.slot_size);
    if (s != kOk) {
      sort_print("\nWrite fail %d.\n", s);
      return s;
    }
  }
  return kOk;
}

}  // namespace qx

/*
 * Checks a sort specification against a memory budget and works out how the sort divides into runs
 * and merges. A specification must pass sort_spec_problem before a SortJob is built from it,
 * because SlotOrder requires that. The job computes its geometry again from the size of the memory
 * it is given, so the check holds only for a budget of that same size.
 */
#include "sort/sort_job.h"

namespace qx {
namespace {

// The typed parts up to the first letter that ends the comparison must lie within the
// key, each at least as long as its number.
const char* typed_parts_problem(const SortSpec& spec) {
  int total = 0;
  for (int i = 0; i < kMaxKeyParts; ++i) {
    int width = key_part_width(spec.part_types[i]);
    if (width < 0) break;
    // Byte parts have width 0, so this test passes them at whatever length.
    if (spec.part_lengths[i] < width) return "a key part is shorter than its number";
    total += spec.part_lengths[i];
  }
  if (total > spec.key_length) return "the key parts are longer than the key";
  return nullptr;
}

}  // namespace

const char* sort_spec_problem(const SortSpec& spec, int64_t budget) {
  if (spec.first < 0) return "negative first record";
  if (spec.record_length <= 0 || spec.key_length <= 0) return "empty record or key";
  int key_start = spec.key_offset < 0 ? 0 : spec.key_offset;
  if (key_start + spec.key_length > spec.record_length) return "the key is outside the record";
  if (spec.key_offset < 0) {
    if (const char* p = typed_parts_problem(spec)) return p;
  }
  int record_area = (spec.record_length + 3) / 4 * 4;
  int slot = slot_size_for(spec.key_length);
  // Leaves room for at least one slot after the record area, so a run is never empty.
  if (record_area + slot > budget) return "the record does not fit the sort buffer";
  SortGeometry g = sort_geometry(spec, budget);
  // Merging one run at a time would never reduce their number; a single run needs no merge.
  if (g.run_count > 1 && g.fan_in < 2) return "the key is too long to merge in the sort buffer";
  return nullptr;
}

SortGeometry sort_geometry(const SortSpec& spec, int64_t budget) {
  SortGeometry g{};
  g.count = int64_t{spec.end} - spec.first;
  g.record_area = (spec.record_length + 3) / 4 * 4;
  g.slot_area = budget - g.record_area;
  g.slot_size = slot_size_for(spec.key_length);
  g.run_length = g.slot_area / g.slot_size;
  // Rounded up, so a last, shorter run counts: 50 records in runs of 8 give 57 / 8 = 7 runs.
  g.run_count = g.run_length > 0 ? (g.count + g.run_length - 1) / g.run_length : 0;
  g.fan_in = g.slot_area / (g.slot_size + kRunDescriptorSize);
  g.whole_record = spec.key_length == spec.record_length && spec.key_offset == 0;
  return g;
}

// The record area and the slots share one buffer: with 10-byte records the slots begin at byte 12.
SortJob::SortJob(const SortSpec& s, int16_t file_handle, const int16_t temp_handles[3],
                 SortMemory& m, SortProgress& p)
    : spec(s),
      geometry(sort_geometry(s, m.size)),
      order(s),
      file(file_handle),
      temp{temp_handles[0], temp_handles[1], temp_handles[2]},
      record_area(m.data),
      slots(m.data + geometry.record_area),
      staging(m.staging),
      fetch_cache_limit(m.fetch_cache_limit),
      read_ahead_limit(m.read_ahead_limit),
      read_ahead(m.read_ahead),
      progress(p) {}

}  // namespace qx

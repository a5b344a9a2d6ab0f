// The sort utility's one screen line: the banner, then at the start of each phase
//   "\rSORT Ver. %s  Phase %3d." and one of
//   " Run %d of %d.      "       phases 1 to 3, with the run number and the runs
//   " Run %d of %d.          "   phase 4, with the merge number and the merges
//   " Sorting %ld Records.     " otherwise (one run, one merge, phases 5 and 6)
#ifndef QX_SORT_SORT_PROGRESS_H_
#define QX_SORT_SORT_PROGRESS_H_

#include <cstdint>

namespace qx {

inline constexpr char kSortVersion[] = "02.01";

// "\rSORT Ver. %s", with " (Alloy)" under OS type 7.
void show_sort_banner();
// Blanks the line before the utility chains back: "\r%52r\r" with a space.
void clear_sort_line();

class SortProgress {
 public:
  void set_records(int64_t records) { records_ = records; }
  // Phases 1 to 3 of run `run` (from 1) of `runs`.
  void run_phase(int phase, int64_t run, int64_t runs) const;
  // Phase 4, merge `merge` (from 1) of `merges`.
  void merge_phase(int64_t merge, int64_t merges) const;
  // Phases 5 and 6.
  void placement_phase(int phase) const;

 private:
  void phase_line(int phase, const char* suffix, int64_t a, int64_t b) const;
  int64_t records_ = 0;
};

}  // namespace qx

#endif  // QX_SORT_SORT_PROGRESS_H_

/*
 * Draws the sort's status line, rewriting it in place after a carriage return. The phase methods
 * choose a suffix and hand it to phase_line, which formats head and tail and prints them together.
 * That is also where a signal noted earlier is acted on, so no phase method may be called while a
 * file is half rewritten.
 */
#include "sort/sort_progress.h"

#include "base/format.h"
#include "services/print.h"
#include "services/services.h"
#include "services/signal_hold.h"

namespace qx {
namespace {

// The trailing blanks cover what a longer line left behind.
constexpr char kRunSuffix[] = " Run %d of %d.      ";
constexpr char kMergeSuffix[] = " Run %d of %d.          ";
constexpr char kRecordsSuffix[] = " Sorting %ld Records.     ";

// The suffix with its 16-bit conversions widened when a count does not fit them.
void widen(const char* suffix, char* out, int capacity) {
  int n = 0;
  // Stopping two short of the capacity leaves room for an added 'l' and the final null.
  for (const char* p = suffix; *p && n < capacity - 2; ++p) {
    out[n++] = *p;
    if (*p == '%' && p[1] == 'd') out[n++] = 'l';
  }
  out[n] = '\0';
}

}  // namespace

void show_sort_banner() {
  if (os_type() == kOsAlloy) {
    print("\rSORT Ver. %s (Alloy)", kSortVersion);
  } else {
    print("\rSORT Ver. %s", kSortVersion);
  }
}

void clear_sort_line() { print("\r%52r\r", ' '); }

void SortProgress::phase_line(int phase, const char* suffix, int64_t a, int64_t b) const {
  char head[40];
  char tail[48];
  format_to_buffer(head, "\rSORT Ver. %s  Phase %3d.", kSortVersion, phase);
  // This compares addresses, not text, so callers must pass the constant itself; a and b are then
  // unused.
  if (suffix == kRecordsSuffix) {
    format_to_buffer(tail, suffix, static_cast<int32_t>(records_));
  } else if (a > INT16_MAX || b > INT16_MAX) {
    char wide[48];
    widen(suffix, wide, sizeof wide);
    format_to_buffer(tail, wide, static_cast<int32_t>(a), static_cast<int32_t>(b));
  } else {
    format_to_buffer(tail, suffix, a, b);
  }
  print("%s%s", head, tail);  // one line, one write
  act_on_noted_signal();  // between phases nothing is half written
}

void SortProgress::run_phase(int phase, int64_t run, int64_t runs) const {
  // With a single run the record count is shown in place of a position.
  phase_line(phase, runs >= 2 ? kRunSuffix : kRecordsSuffix, run, runs);
}

void SortProgress::merge_phase(int64_t merge, int64_t merges) const {
  phase_line(4, merges >= 2 ? kMergeSuffix : kRecordsSuffix, merge, merges);
}

void SortProgress::placement_phase(int phase) const { phase_line(phase, kRecordsSuffix, 0, 0); }

}  // namespace qx

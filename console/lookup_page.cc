// Filling a look-up list's page of seven lines, forward from the position (the key
// buffer in key mode, the current record number in record mode) or backward from the
// page's first line. Both wrap: past the last record the list starts again at the
// first, before the first it goes on from the last. Records that another station holds
// locked, and free ones, are passed over.
#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "console/lookup_state.h"
#include "data/key_index.h"
#include "data/record_file.h"

namespace qx {
namespace {

// Records found before the page's first line when stepping back: a whole page and the
// one in front of it. Only those that a page would list count (not free ones, not ones
// that another station holds), so that the page ends just before the old first line.
constexpr int kStepsBack = kLookupLines + 1;

bool key_blank(const LookupState& s) {
  return std::all_of(s.key, s.key + s.line_length, [](uint8_t b) { return b == 0 || b == ' '; });
}

void clear_key(LookupState& s) { std::memset(s.key, 0, static_cast<size_t>(s.key_size) + 1); }

void clear_line(LookupState& s, int line) {
  std::memset(s.line_text[line - 1], 0, static_cast<size_t>(s.line_length) + 5);
  s.line_record[line - 1] = 0;
}

// A record is listed when it can be locked (no other station holds it) and is in use;
// the lock is given back at once.
bool takeable(int32_t record, int16_t handle) {
  if (lock_record(record, handle) != kOk) return false;
  bool in_use = record_in_use(record, handle) == kRecordInUse;
  ignore_status(unlock_record(record, handle));
  return in_use;
}

// The next record after the position, which moves to it; false when there is none.
bool next_candidate(LookupState& s, int32_t* record) {
  if (s.key_mode) {
    return index_find(s.key, s.line_length, kFindGreater, s.index_handle, record) == kOk;
  }
  if (s.current_record >= s.last_record) return false;
  *record = ++s.current_record;
  return true;
}

void take_line(LookupState& s, int line, int32_t record) {
  char* text = s.line_text[line - 1];
  s.line_record[line - 1] = record;
  if (s.key_mode) {
    std::memcpy(text, s.key, static_cast<size_t>(s.line_length));
  } else {
    format_to_buffer(text, static_cast<size_t>(s.line_length) + 5, "%-*ld", s.width, record);
    text[s.width] = '\0';
  }
}

// Key mode: steps back from line 1's key, wrapping once to the end of the index.
// Returns the keys found (at most eight) of records that a page would list; the key
// buffer holds the last one, or is cleared when the start of the index was reached
// after some keys.
int step_back_keys(LookupState& s) {
  std::memcpy(s.key, s.line_text[0], static_cast<size_t>(s.line_length));
  bool wrapped = false;
  int found = 0;
  while (found < kStepsBack) {
    int32_t record = 0;
    if (index_find(s.key, s.line_length, kFindSmaller, s.index_handle, &record) == kOk) {
      if (takeable(record, s.data_handle)) ++found;
      continue;
    }
    if (found > 0 || wrapped) {
      clear_key(s);
      break;
    }
    // Line 1 holds the first key: go on from the end of the index. The search starts
    // above every key (all bytes 0xFF) rather than above "~~~~" and four bytes 0xFF:
    // keys whose bytes lie above '~' (other alphabets' letters, binary numbers) would
    // otherwise be left off the last page.
    wrapped = true;
    clear_key(s);
    std::memset(s.key, 0xFF, static_cast<size_t>(s.line_length));
  }
  return found;
}

// Record mode: the same by record numbers.
int step_back_records(LookupState& s) {
  int32_t r = s.line_record[0];
  bool wrapped = false;
  int found = 0;
  while (found < kStepsBack) {
    --r;
    if (r >= 1) {
      if (takeable(r, s.data_handle)) ++found;
      continue;
    }
    if (found > 0 || wrapped) {
      r = 0;
      break;
    }
    wrapped = true;
    r = s.last_record + 1;
  }
  s.current_record = r;
  return found;
}

}  // namespace

void fill_page_forward(int16_t current_after) {
  LookupState& s = lookup_state();
  s.lines_drawn = false;
  s.current_line = 0;
  s.lines_filled = 0;
  bool at_beginning = s.key_mode ? key_blank(s) : s.current_record == 0;
  bool restarted = false;
  for (int line = 1; line <= kLookupLines; ++line) {
    clear_line(s, line);
    int32_t record = 0;
    bool taken = false;
    while (!taken) {
      if (!next_candidate(s, &record)) {
        if (line == 1 && !at_beginning && !restarted) {
          restarted = true;
          if (s.key_mode) clear_key(s);
          s.current_record = 0;
          continue;
        }
        break;
      }
      taken = takeable(record, s.data_handle);
    }
    if (!taken) {
      // The next forward fill starts again at the beginning.
      if (s.key_mode) std::memset(s.key, 0xFF, static_cast<size_t>(s.line_length));
      break;
    }
    take_line(s, line, record);
    s.lines_filled = static_cast<int16_t>(line);
  }
  s.current_line = current_after > 0 ? std::min(current_after, s.lines_filled) : s.lines_filled;
}

void fill_page_backward() {
  LookupState& s = lookup_state();
  if (s.lines_filled == 0) {
    fill_page_forward();
    return;
  }
  int found = s.key_mode ? step_back_keys(s) : step_back_records(s);
  fill_page_forward(found < kStepsBack ? static_cast<int16_t>(std::max(found, 1)) : 0);
}

}  // namespace qx

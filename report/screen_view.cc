#include "report/screen_view.h"

#include <cstring>

#include "console/abort_prompt.h"
#include "data/print_layout.h"
#include "platform/platform.h"
#include "report/print_line.h"
#include "report/print_state.h"
#include "services/keys.h"
#include "services/keys_sequence.h"
#include "services/print.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr int kDefaultWidth = 80;
constexpr int kNarrowest = 20;  // a width below it is taken for an unknown one
constexpr int kKeptLines = 24;  // a page of 20 lines and what end_page adds

struct ScreenView {
  int offset = 0;  // the report's column at the terminal's first
  int width = kDefaultWidth;
  // The lines since the last pause, as a ring: line n in lines[n % kKeptLines].
  char lines[kKeptLines][kPrintLineSize] = {};
  int lengths[kKeptLines] = {};
  int count = 0;
};

ScreenView& view() {
  static ScreenView v;
  return v;
}

bool directly_driven_screen() { return station_record()[kStationVideoMethod] != 0; }

void write_line(const char* line, int length) {
  const ScreenView& v = view();
  int shown = length - v.offset;
  if (shown > v.width) shown = v.width;
  if (shown < 0) shown = 0;
  print("%.*s", shown, line + (shown > 0 ? v.offset : 0));
  if (!(directly_driven_screen() && shown == kDefaultWidth)) print("\n");
}

// The kept lines again, from the top of a cleared screen, at the view's new column.
void show_page_again() {
  const ScreenView& v = view();
  if (directly_driven_screen()) {
    print("\n");
  } else {
    print("%.*s", kStationStringSize, station_text(kStationReportClear));
  }
  int first = v.count > kKeptLines ? v.count - kKeptLines : 0;
  for (int n = first; n < v.count; ++n) {
    write_line(v.lines[n % kKeptLines], v.lengths[n % kKeptLines]);
  }
}

// Shifts the view by half a screen to the left (-1) or the right (+1); false when it
// is at that edge of the report already.
bool shift(int direction) {
  ScreenView& v = view();
  int report_width = print_page().report_width;
  int rightmost = report_width > v.width ? report_width - v.width : 0;
  int offset = v.offset + direction * (v.width / 2);
  if (offset > rightmost) offset = rightmost;
  if (offset < 0) offset = 0;
  if (offset == v.offset) return false;
  v.offset = offset;
  return true;
}

}  // namespace

void start_screen_view() {
  ScreenView& v = view();
  v.offset = 0;
  v.count = 0;
  int columns = directly_driven_screen() ? kDefaultWidth : platform().console_columns();
  v.width = columns >= kNarrowest ? columns : kDefaultWidth;
}

void show_screen_line(const char* line, int length) {
  ScreenView& v = view();
  if (length > kPrintLineSize - 1) length = kPrintLineSize - 1;
  const int slot = v.count % kKeptLines;
  std::memcpy(v.lines[slot], line, static_cast<size_t>(length));
  v.lengths[slot] = length;
  ++v.count;
  write_line(line, length);
}

void pause_screen_view(const char* prompt) {
  print("%s", prompt);
  for (;;) {
    int16_t key = next_key();
    if (key == kKeyLeft || key == kKeyRight) {
      if (!shift(key == kKeyLeft ? -1 : 1)) {
        print("\a");
        continue;
      }
      show_page_again();
      print("%s", prompt);
      continue;
    }
    if (key == kKeyUndefined) continue;
    if (key == kKeyAbort) abort_prompt(0);
    break;
  }
  discard_typed_keys();
  view().count = 0;
}

int screen_view_offset() { return view().offset; }
int screen_view_width() { return view().width; }

}  // namespace qx

#include "payroll/register/union_list_screen.h"

#include <cstring>

#include "console/screen_header.h"
#include "payroll/register/union_list.h"
#include "payroll/register/union_lookup.h"
#include "services/messages.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"

namespace qx {
namespace {

constexpr uint8_t kUnionListScreen = 9;
constexpr uint8_t kUnionShownScreen = 10;
constexpr int16_t kListLocation = 0;

bool listed_before(const UnionState& state, int position, int number) {
  for (int p = 1; p < position; ++p) {
    if (state.union_list[p - 1] == number) return true;
  }
  return false;
}

// The place emptied: no union, no text, its field blank.
void blank_place(UnionState& state, int position) {
  state.union_list[position - 1] = 0;
  state.entries[position - 1][0] = '\0';
  blank_screen_fields(kUnionListScreen, static_cast<int16_t>(position));
}

// Edits the place; the entry typed is left in the state's entry text.
int16_t edit_place(UnionState& state, int position) {
  std::memcpy(state.options.entry, state.entries[position - 1], kUnionEntrySize);
  int16_t start = 0;
  return form_entry(kUnionListScreen, static_cast<int16_t>(position), &start);
}

}  // namespace

UnionListResult edit_union_list(UnionState& state) {
  ignore_status(paint_screen(kUnionListScreen));
  for (int p = 1; p <= kUnionListSize; ++p) blank_place(state, p);
  int position = 1;
  while (position <= kUnionListSize) {
    state.union_list[position - 1] = 0;  // entered again, or left by a Q
    int16_t r = edit_place(state, position);
    if (r != kOk) {
      if (position == 1) return UnionListResult::kCancelled;
      blank_place(state, position);
      --position;
      continue;
    }
    UnionEntry e = classify_union_entry(state.options.entry);
    if (e.kind == UnionEntry::kInvalid) {
      show_message(kListLocation, kInvalidEntry, "");
      continue;
    }
    if (e.kind == UnionEntry::kQuit) break;
    if (e.number == 0) {
      blank_place(state, position);
      position = next_union_position(position, 0);
      continue;
    }
    if (Status found = read_union(state.files, e.number, nullptr); found != kOk) {
      // Not in the union index; a damaged index has been shown for itself.
      if (found == kKeyNotFound) show_message(kListLocation, kKeyNotFound, "");
      screen_header(kUnionShownScreen);  // the union shown before goes
      continue;
    }
    show_screen_values(kUnionShownScreen, 0);
    if (listed_before(state, position, e.number)) {
      show_message(kListLocation, kUnionAlreadyListed, "");
      blank_place(state, position);
      continue;
    }
    state.union_list[position - 1] = static_cast<uint8_t>(e.number);
    std::memcpy(state.entries[position - 1], state.options.entry, kUnionEntrySize);
    position = next_union_position(position, e.number);
  }
  return UnionListResult::kDone;
}

}  // namespace qx

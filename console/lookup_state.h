// The state of the one look-up list that can run at a time, shared by the parts of the
// list: finding its record, filling its pages, drawing them and reading the keys.
#ifndef QX_CONSOLE_LOOKUP_STATE_H_
#define QX_CONSOLE_LOOKUP_STATE_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx {

inline constexpr int kLookupLines = 7;
// The key buffer and the selection text hold whole keys (the index's key length, at
// least 80 bytes) and a 0; the selection field shows `width` characters of it.
inline constexpr int kLookupKeySize = 80;
inline constexpr int16_t kLookupMinimumWidth = 33;
inline constexpr int16_t kLookupWidestWindow = 78;  // W: columns 40 - W/2 to 40 + W/2

struct LookupState {
  // From the look-up record and the value item.
  int16_t data_handle = -1;
  int16_t index_handle = -1;
  int16_t key_field = 0;
  int16_t display_field = 0;
  bool right_justified = false;
  int16_t width = 0;               // of the key column and the selection field
  int16_t description_length = 0;  // as shown
  int16_t window_width = 0;        // W
  int16_t line_length = 0;         // key mode: the key length K; record mode: the width
  bool key_mode = false;

  // Where the next page is read from.
  uint8_t* key = nullptr;  // key_size + 1 bytes, from the heap
  int16_t key_size = kLookupKeySize;
  int32_t current_record = 0;
  int32_t last_record = 0;

  // The page.
  char* line_text[kLookupLines] = {};  // line length + 5 bytes each, from the heap
  int32_t line_record[kLookupLines] = {};
  int16_t lines_filled = 0;
  int16_t current_line = 0;  // 1 to 7; 0 while no line is filled
  bool lines_drawn = false;

  char* selection = nullptr;  // key_size + 1 bytes, from the heap
  int16_t typed = 0;
};

LookupState& lookup_state();

// Finds the value item's look-up record and checks its files and fields, filling the
// state's handles, fields, justification and width. 0, or 45 (for a run after message
// 36, 12 or 35 at location 152).
Status check_lookup_record(LayoutItem* value_item, bool run);

// Pages, from the key buffer or the current record number. A forward fill makes the
// last filled line current, or `current_after` (at most the lines filled) when it is
// not 0; a backward fill the line before the old first line. Neither draws.
void fill_page_forward(int16_t current_after = 0);
void fill_page_backward();

// Drawing in the list's window.
void draw_lookup_frame_rows();
void draw_lookup_lines();
void highlight_current_line(bool on);
void show_selection();

}  // namespace qx

#endif  // QX_CONSOLE_LOOKUP_STATE_H_

// Look-up lists: while a field of a data-entry screen is edited, the look-up key opens
// a framed window that lists the records of a data file, seven lines at a time, either
// in the order of one of its key indexes (key mode) or by record number (record mode),
// each line showing the record's key (or number) and one descriptive field. Up and down
// move through the list (wrapping at both ends), typing the start of a key (or a
// record number) narrows it, Enter chooses a line.
//
// Which file, index and fields a list uses is a look-up record of the screen table: an
// item of type 6 of the value item's screen, at the value item's row and column.
//   8..9    key field number, signed, high byte first: 0 lists by record number
//   10..11  display field number, high byte first (a field of record type 2)
//   12..16  module code of the files, NUL-terminated; copied from the value item when
//           blank the first time the record is used
//   17      data file number
//   18      index file number; 0 lists by record number
//   19      'R': the keys are right-justified to the field width (numbers)
#ifndef QX_CONSOLE_LOOKUP_LIST_H_
#define QX_CONSOLE_LOOKUP_LIST_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx {

inline constexpr int16_t kLookupTest = 0;
inline constexpr int16_t kLookupRun = 1;
inline constexpr Status kLookupNone = 45;
inline constexpr int16_t kLookupLocation = 152;

// The look-up list of the value item (which stands in a screen table: items back to
// back, ended by an item whose byte 0 is 0xFF). Test (flag 0): 0 when the item has a
// look-up record whose files are open and whose fields exist, 45 otherwise, nothing
// shown. Run (flag 1): 0 when a line was chosen: `text` (at least width + 1 bytes)
// receives the chosen line's key text and the chosen record number is set; 45 when the
// list was left without a choice, had nothing to show, found no window, or its record
// names no open file or no existing field (with message 36, 12 or 35 at location 152).
// REQUIRES: for a run, text holds at least (value item width + 1) bytes.
Status look_up_list(LayoutItem* value_item, char* text, int16_t run);

inline Status look_up_list_available(LayoutItem* value_item) {
  return look_up_list(value_item, nullptr, kLookupTest);
}
inline Status run_look_up_list(LayoutItem* value_item, char* text) {
  return look_up_list(value_item, text, kLookupRun);
}

// The record number of the line chosen by the last list; 0 while a list reads a key
// and after a list left without a choice.
int32_t& chosen_record_number();

}  // namespace qx

#endif  // QX_CONSOLE_LOOKUP_LIST_H_

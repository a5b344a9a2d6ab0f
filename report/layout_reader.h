// Reading the items of a line set of the loaded print layout, from its memory table or
// from the layout file it is used from. The item read is the print state's current
// item, in item form.
#ifndef QX_REPORT_LAYOUT_READER_H_
#define QX_REPORT_LAYOUT_READER_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx {

inline constexpr int16_t kReadSetHeader = 0;
inline constexpr int16_t kReadNextItem = 1;
inline constexpr int16_t kReadRepetition = 2;  // without moving the current item

inline constexpr Status kEndOfSet = 5;

// Operation 0 reads the header of `set`, 1 the next item of the set, 2 the set's
// repetition record (looking forward from the current item). Copies the item into
// *item and returns 0; 5 when there is none (the end of the set), 52 when the set's
// header is missing, or the status of a layout file read (shown at location 66).
Status read_layout_record(int16_t operation, uint8_t set, LayoutItem* item);

}  // namespace qx

#endif  // QX_REPORT_LAYOUT_READER_H_

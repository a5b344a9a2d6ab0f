// Printing the line sets of the loaded print layout: each line assembled in the line
// buffer from the set's items, then written by print_line.
//
// Set header (item form): byte 12 the set kind, 'N' normal or 'R' repeated across;
// byte 13 the line count. A repeated set's repetition record: byte 8 the repetitions
// across, bytes 9.. the column offset of each repetition.
#ifndef QX_REPORT_PRINT_SET_H_
#define QX_REPORT_PRINT_SET_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

// Styles of print_set; any other value is passed to the value formatter as a print
// style number.
inline constexpr char kStyleNormal = 'N';
inline constexpr char kStyleTestPattern = 'X';  // every value a row of X of its width
inline constexpr char kStyleNoValues = 'Y';     // value items left out
inline constexpr char kStyleBlankLine = 'A';    // one blank line instead of the set

// Prints line set `set` (a negative set -k prints set k without the key check after
// its lines). A normal set prints exactly its line count of lines; a repeated set fills
// repetition after repetition of `line` and prints it when every repetition across is
// filled. A set that does not exist, or has no items, prints nothing. Returns 0.
int16_t print_set(int16_t set, int16_t line, char style);

struct SetInfo {
  int16_t usable_lines;  // page length - foot lines
  int16_t line_on_page;
  int16_t line_count;  // the set's lines
  int16_t across;      // repetitions across of a repeated set, 0 otherwise
};

// The page figures for printing `set`. Returns 0, or 52 after message 52 at location
// 67 when the set does not exist (the figures of the page are filled all the same).
Status set_info(int16_t set, SetInfo* info);

}  // namespace qx

#endif  // QX_REPORT_PRINT_SET_H_

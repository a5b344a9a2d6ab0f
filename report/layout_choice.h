// The layout choice of the report programs: the program's report layouts listed by
// number and name on screen 2 (one repeated position per layout), a page at a time,
// and the number chosen on screen 3 (variable 1, a text entry: a number, or "R" for the
// next page of the list).
#ifndef QX_REPORT_LAYOUT_CHOICE_H_
#define QX_REPORT_LAYOUT_CHOICE_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int16_t kFirstLayoutChoice = -1;

// Asks for the report layout. `list_position` -1 (the first call of a dialogue) shows
// the first page of the list; other values keep the list shown by the call before.
// Returns 0 with the report number of the program context set, or 45 when the user
// cancelled. A number outside the listed ones shows message 62 at location 82.
Status choose_print_layout(int16_t list_position);

}  // namespace qx

#endif  // QX_REPORT_LAYOUT_CHOICE_H_

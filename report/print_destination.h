// The choice of print destination just before a report: the screen, a printer, a
// printer in a print mode, the auxiliary port of the terminal or a disk file. Every
// prompt and answer is on row 22.
#ifndef QX_REPORT_PRINT_DESTINATION_H_
#define QX_REPORT_PRINT_DESTINATION_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr Status kSelectionCancelled = 45;

// Asks for the destination (and the printer, or the file) and sets it in the print
// state with line on page 0. Returns 0, or 45 when the user cancelled: the destination
// is then 0 and row 22 blank.
Status select_destination();

}  // namespace qx

#endif  // QX_REPORT_PRINT_DESTINATION_H_

// The set-up dialogue of a check run, an explicit step machine over its seven steps:
//
//   1 layout       the print layout (screens 2 and 3); cancel ends the dialogue
//   2 selection    screen 4: sort order, employees, names, departments, dates
//   3 number       screen 5: the first check number (Print and Reprint on a check form);
//                  Print looks for it among the company's checks first
//   4 reprint      screen 6: the check numbers and dates to reprint (Reprint only)
//   5 date         screen 7: the check date (not for Reprint, which keeps today's)
//   6 destination  the layout loaded again, the destination chosen
//   7 alignment    the alignment test (a check form on a printer)
//
// Going back runs the step before again (a form entered backwards starts at its last
// field); a step that does not apply is passed over in the direction of travel.
#ifndef QX_PAYROLL_CHECKS_CHECK_DIALOGUE_H_
#define QX_PAYROLL_CHECKS_CHECK_DIALOGUE_H_

#include "payroll/checks/check_run_state.h"

namespace qx {

// Binds the selection's values to their items of screens 4 to 7 (once, at entry).
void bind_selection(Selection& selection);

// Loads the chosen print layout (the program context's report number) and takes from
// its line set 1 whether it is a check form (repeated across) and its line count, then
// releases it. False when the layout does not load.
bool take_layout_kind(CheckRun& run);

// The dialogue of one run from the menu's choice, the selection reset to its defaults
// first. True with the print layout loaded, the destination chosen and the selection
// range built; false when the clerk cancelled (the dialogue's fields blanked).
bool run_check_dialogue(CheckRun& run);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_DIALOGUE_H_

// Printing the direct deposit report from the work file: the layout of the run that
// wrote it and a destination chosen, then for each work record its detail line under
// its group's heading, a total after each group of more than one line, and the grand
// total.
//
// Sets: 1 page heading, 2 group heading, 3 detail line, 4 group total, 5 grand total.
#ifndef QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_PRINT_H_
#define QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_PRINT_H_

#include <cstdint>

#include "payroll/register/direct_deposit_state.h"

namespace qx {

enum DepositSet : int16_t {
  kDepositPageSet = 1,
  kDepositGroupSet = 2,
  kDepositLineSet = 3,
  kDepositGroupTotalSet = 4,
  kDepositGrandTotalSet = 5,
};

// Prints the report from the work file open on `work` (its header tells the mode,
// the layout and the period), and then closes and deletes the file in every case: a
// header that cannot be read (shown with the file's name), an empty file (nothing
// printed, no destination asked), a cancelled destination (the option screens
// blanked), or the report printed (state.shown_on_screen tells whether it went to
// the screen, which the program's screen then has to be drawn on again).
void print_deposit_work_file(DepositState& state, int16_t work);

// At the program's entry: when the console's work file is the report's own, prints the
// report from it (and deletes it); another report's file, or a damaged one, is deleted
// with a message. Returns true when a work file of the report was printed from.
bool print_leftover_deposits(DepositState& state);

// Blanks the option screens: the layout list (screen 2, positions 0 to 19) and screens
// 3 to 6.
void blank_deposit_screens();

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_PRINT_H_

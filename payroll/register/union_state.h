// The state of the union report (program QXPY24): its files, the payroll control
// values, the options of screens 4 to 9 and the union list. One instance for the
// program; every run starts its options afresh.
#ifndef QX_PAYROLL_REGISTER_UNION_STATE_H_
#define QX_PAYROLL_REGISTER_UNION_STATE_H_

#include <cstdint>

#include "payroll/register/union_list.h"
#include "payroll/register/union_work_file.h"

namespace qx {

// Option texts are one letter; their variables have room for any edit text.
inline constexpr int kUnionOptionSize = 81;

// The handles of the files opened at entry (-1 when not open).
struct UnionFiles {
  int16_t employees = -1;
  int16_t employee_index = -1;
  int16_t pay_types = -1;
  int16_t deduction_types = -1;
  int16_t unions = -1;
  int16_t union_index = -1;
  int16_t checks = -1;
  int16_t details = -1;
  int16_t check_index = -1;
  int16_t period_deductions = -1;
  int16_t period_pay = -1;
};

// Control fields 26, 27 and 29 of the payroll control record; the first two are one
// byte each, kept as they stand for the work file's header.
struct UnionControl {
  uint8_t hours_minutes = 0;  // nonzero: hours are held as hours.minutes
  uint8_t clock = 0;          // nonzero: hours are shown as hours:minutes
  int decimals = 2;           // decimals of amounts
};

// The variables of screens 4 to 9.
struct UnionOptions {
  char lowest_code[kUnionOptionSize] = {};   // screen 4, 1: " "
  char highest_code[kUnionOptionSize] = {};  // screen 4, 2: "z"
  double lowest_class = 1;                   // screen 7, 1
  double highest_class = 9;                  // screen 7, 2
  double first_date = 0;                     // screen 5, 1 (Audit)
  double last_date = 0;                      // screen 5, 2: the calendar's last day
  char period[kUnionOptionSize] = {};        // screen 6, 1 (Report): M, Q, other
  char columns[kUnionOptionSize] = {};       // screen 8, 1: N skips the union list
  char entry[kUnionEntrySize] = {};          // screen 9, 1: the entry being edited
};

struct UnionState {
  UnionFiles files;
  UnionControl control;
  UnionOptions options;
  UnionMode mode = UnionMode::kAudit;
  UnionPeriod period = UnionPeriod::kYear;
  uint8_t union_list[kUnionListSize] = {};
  char entries[kUnionListSize][kUnionEntrySize] = {};  // the texts typed at each place
};

UnionState& union_state();

// Opens the report's company files (a failure leaves for the module menu) and takes
// the control values from the payroll control record.
void open_union_files(UnionState& state);

// The defaults of a run in `mode`: codes " " to "z", classes 1 to 9, the dates (Audit
// mode) from none to the calendar's last day, period and columns empty, an empty
// union list.
void set_union_defaults(UnionState& state, UnionMode mode);

// M is the month, Q the quarter, anything else (q too) the year.
UnionPeriod period_of(const char* letter);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_STATE_H_

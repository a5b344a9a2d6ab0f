// The state of the posting of sick, vacation and other leave hours (program QXPY51):
// its files, the payroll control record's hours flag, the choices of the run and the
// employee being posted. One instance for the program.
#ifndef QX_PAYROLL_CHECKS_LEAVE_STATE_H_
#define QX_PAYROLL_CHECKS_LEAVE_STATE_H_

#include <cstdint>

#include "payroll/checks/leave_options.h"

namespace qx {

inline constexpr uint8_t kLeaveProgram = 51;

// The handles of the files opened at entry (-1 when not open).
struct LeaveFiles {
  int16_t employees = -1;  // opened exclusively, with its three indexes
  int16_t number_index = -1;
  int16_t name_index = -1;
  int16_t department_index = -1;
  int16_t checks = -1;  // shared, read only
};

struct LeaveState {
  LeaveFiles files;
  bool hours_minutes = false;  // control field 26: hours are held as hours.minutes
  LeaveOptions options;
  char shown_employee[kLeaveTextSize] = {};  // screen 3: 1, the employee being posted
};

LeaveState& leave_state();

// Opens the employee file and its indexes exclusively and the check file shared (a
// failure, such as another station using the employee file, leaves for the module
// menu) and takes the hours flag from the payroll control record.
void open_leave_files(LeaveState& state);

// Binds the options to the variables of screens 1, 2, 4, 6 and 7.
void bind_leave_options(LeaveOptions& options);

// Shows the options on their screens, or blanks them (screens 1 to 7; the program has
// no screen 5).
void show_leave_options();
void blank_leave_options();

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_LEAVE_STATE_H_

// The state of one run of the check register (program QXPY18): its files, the
// payroll control values, the options of screen 4, the page figures, the variables
// bound to the print layout and the running totals. One instance for the program;
// every run starts it afresh.
#ifndef QX_PAYROLL_REGISTER_REGISTER_STATE_H_
#define QX_PAYROLL_REGISTER_REGISTER_STATE_H_

#include <cstdint>

#include "payroll/payroll_fields.h"
#include "payroll/register/distribution_file.h"
#include "values/calendar.h"

namespace qx {

inline constexpr uint8_t kRegisterProgram = 18;

// Option texts are one letter; their variables have room for any edit text.
inline constexpr int kOptionTextSize = 81;

// The variables of screen 4 (variable numbers 1 to 6 and 10).
struct RegisterOptions {
  double first_date = 0;                        // 1: no lower bound
  double last_date = 0;                         // 2: the calendar's last day
  char manual[kOptionTextSize] = {};            // 3: list checks whose field 263 is Y
  char computer[kOptionTextSize] = {};          // 4: list the others
  char sort[kOptionTextSize] = {};              // 5: sort by check number first
  char voided[kOptionTextSize] = {};            // 6: list voided checks
  char without_net_pay[kOptionTextSize] = {};   // 10: N lists only checks with field 271 > 0
};

// The handles of the files opened at entry (-1 when not open).
struct RegisterFiles {
  int16_t employees = -1;
  int16_t pay_types = -1;
  int16_t deduction_types = -1;
  int16_t checks = -1;
  int16_t details = -1;
  int16_t check_index = -1;
};

// Control fields 26, 27 and 29 of the payroll control record.
struct RegisterControl {
  bool hours_minutes = false;  // hours are held as hours.minutes
  bool clock = false;          // hours are shown as hours:minutes
  int decimals = 2;            // decimals of amounts
};

inline constexpr int kCheckHoursWidth = 12;
inline constexpr int kDetailHoursWidth = 10;
inline constexpr int kLastRegisterSet = 15;

// The variables bound to the print layout (kind 'R'), by set and variable number.
struct RegisterVariables {
  char working_date[kDateTextSize] = {};  // sets 1, 8: 1
  double page_number = 0;                 // sets 1, 8: 2 (0 before the first page)
  char company_code[3] = {};              // sets 1, 8: 3
  char company_name[216] = {};            // sets 1, 8: 4
  char check_hours[4][kCheckHoursWidth + 1] = {};    // set 2: 1 to 4 (the fourth the sum)
  char detail_hours[3][kDetailHoursWidth + 1] = {};  // set 4: 1 to 3
  double pay_amount = 0;                  // set 4: 4
  double group_amount = 0;                // set 6: 1
  int16_t group_type = 0;                 // set 6: 2
  int32_t checks_listed = 0;              // set 8: 5
  int16_t pay_type = 0;                   // set 10: 1
  double pay_type_amount = 0;             // set 10: 2
  double pay_total = 0;                   // set 11: 1
  int16_t deduction_type = 0;             // set 13: 1
  double deduction_type_amount = 0;       // set 13: 2
  double deduction_total = 0;             // set 14: 1
  double reconciliation[5] = {};          // set 15: 1 to 5
};

// The running totals of a run.
struct RegisterTotals {
  double direct_deposit = 0;  // check field 270, negative values counted as 0
  double running = 0;         // of the summary lines being printed
  double flagged_pay = 0;     // pay types whose field 116 is Y and 146 is not
};

struct RegisterState {
  RegisterFiles files;
  RegisterControl control;
  RegisterOptions options;
  RegisterVariables vars;
  RegisterTotals totals;
  int16_t usable_lines = 0;
  int16_t set_lines[kLastRegisterSet + 1] = {};  // line count of each set
  DistributionFile pay_distribution;
  DistributionFile deduction_distribution;
  int16_t work_file = -1;    // the work file while checks are collected
  int32_t work_records = 0;  // the next work record's number
  // Set by a visitor of the check walk to end it (a report that stopped at a failed
  // write, a work file that cannot be written).
  bool walk_ended = false;
};

RegisterState& register_state();

// Opens the register's company files (a failure leaves for the module menu) and takes
// the control values from the payroll control record.
void open_register_files(RegisterState& state);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_REGISTER_STATE_H_

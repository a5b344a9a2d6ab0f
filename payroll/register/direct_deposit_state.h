// The state of the direct deposit report (program QXPY23): its files, the amount
// decimals of the payroll control record, the options of screens 4 to 6, the mode of
// the run, and what printing from the work file keeps: the variables bound to the
// print layout, the page figures and the group's line count. One instance for the
// program; every run sets its options afresh.
#ifndef QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_STATE_H_
#define QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_STATE_H_

#include <cstdint>

#include "payroll/register/direct_deposit_work.h"
#include "values/calendar.h"

namespace qx {

// Text variables of the screens have room for any field a screen layout can give them
// (an item's width is one byte) and the zero.
inline constexpr int kDepositTextSize = 256;
// The work file's failures are shown at this location with its name.
inline constexpr int16_t kDepositLocation = 0;

// The variables of screens 4 (1 to 6), 5 (Audit: 1 and 2) and 6 (Report: 1).
struct DepositOptions {
  char first_number[kDepositTextSize] = {};  // 4.1
  char last_number[kDepositTextSize] = {};   // 4.2
  char first_name[kDepositTextSize] = {};    // 4.3
  char last_name[kDepositTextSize] = {};     // 4.4
  double lowest_group = 0;                   // 4.5
  double highest_group = 0;                  // 4.6
  double first_date = 0;                     // 5.1
  double last_date = 0;                      // 5.2
  char period[kDepositTextSize] = {};        // 6.1
};

// The handles of the files opened at entry (-1 when not open).
struct DepositFiles {
  int16_t employees = -1;
  int16_t employee_index = -1;
  int16_t name_index = -1;
  int16_t department_index = -1;
  int16_t checks = -1;
  int16_t check_index = -1;
};

inline constexpr int kModeWordSize = 7;      // "Audit", "Report"
inline constexpr int kPeriodWordsSize = 16;  // "Quarter to date"
inline constexpr int16_t kLastDepositSet = 5;

// The variables bound to the print layout (kind 'R'), by set and variable number.
struct DepositVariables {
  char working_date[kDateTextSize] = {};     // 1.1
  double page_number = 0;                    // 1.2 (0 before the first page)
  char company_code[3] = {};                 // 1.3
  char company_name[216] = {};               // 1.4
  char mode_word[kModeWordSize] = {};        // 1.5
  char period_words[kPeriodWordsSize] = {};  // 1.6: Report mode's period; empty in Audit
  uint8_t group = 0;                         // 2.1, 4.2
  double amount = 0;                         // 3.1
  double date = 0;                           // 3.2
  double group_total = 0;                    // 4.1
  double grand_total = 0;                    // 5.1
};

struct DepositState {
  DepositFiles files;
  int decimals = 2;  // control field 29: the decimals totals are rounded to
  DepositOptions options;
  DepositMode mode = DepositMode::kAudit;
  DepositVariables vars;
  int16_t usable_lines = 0;
  int16_t set_lines[kLastDepositSet + 1] = {};  // line count of each set
  int32_t group_lines = 0;                      // detail lines of the group being printed
  bool shown_on_screen = false;                 // the last report went to the screen
};

DepositState& deposit_state();

// Opens files 1, 2, 3, 4, 13 and 15 of the company (a failure leaves for the module
// menu) and takes the amount decimals from the payroll control record.
void open_deposit_files(DepositState& state);

// The defaults of a run in `mode`: every employee number (six spaces to "zzzzzz") and
// name (25 spaces to 25 z), groups 1 to 255, checks dated from 0 to the calendar's last
// day, no period letter.
void set_default_options(DepositMode mode, DepositOptions* options);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_DIRECT_DEPOSIT_STATE_H_

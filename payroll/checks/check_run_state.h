// The state of the check run (program QXPY17): its files, the payroll control values,
// the selection of screens 4 to 7, the run's choice and layout, the key range of the
// walk, and what one check is printed from (the stub tables and the texts bound to the
// print layout). One instance for the program; the selection is reset to its defaults
// by every set-up dialogue.
#ifndef QX_PAYROLL_CHECKS_CHECK_RUN_STATE_H_
#define QX_PAYROLL_CHECKS_CHECK_RUN_STATE_H_

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "payroll/checks/stub_table.h"
#include "payroll/checks/stub_texts.h"

namespace qx {

inline constexpr uint8_t kPrintChecksProgram = 17;

// The menu's choices.
enum class CheckChoice : int16_t { kPrint = 1, kReprint = 2, kManual = 3 };

// The handles of the files opened at entry (-1 when not open).
struct CheckFiles {
  int16_t employees = -1;
  int16_t by_number = -1;      // employee order 1
  int16_t by_name = -1;        // employee order 2
  int16_t by_department = -1;  // employee order 3
  int16_t pay_types = -1;
  int16_t deduction_types = -1;
  int16_t checks = -1;
  int16_t details = -1;
  int16_t check_index = -1;  // order 4
  int16_t period_deductions = -1;
};

// Control fields 26, 27, 18 and 29 of the payroll control record.
struct CheckControl {
  bool hours_minutes = false;
  bool clock = false;
  int rate_decimals = 2;
  int decimals = 2;
};

// Screen texts have room for any edit text of a field.
inline constexpr int kScreenTextSize = 81;

// The values of screens 4 (1 to 10), 5 (1), 6 (1 to 4) and 7 (1), in that order.
struct Selection {
  double sort_order = 1;
  char first_employee[kScreenTextSize] = {};
  char last_employee[kScreenTextSize] = {};
  char first_name[kScreenTextSize] = {};
  char last_name[kScreenTextSize] = {};
  double lowest_department = 0;  // employee field 50
  double highest_department = 0;
  double first_date = 0;  // check field 275
  double last_date = 0;
  char reversed_names[kScreenTextSize] = {};  // "Y": SURNAME,GIVEN printed GIVEN SURNAME
  char check_number[kScreenTextSize] = {};    // the number of the next check
  char first_reprint[kScreenTextSize] = {};   // check field 262
  char last_reprint[kScreenTextSize] = {};
  double first_reprint_date = 0;  // check field 267
  double last_reprint_date = 0;
  double check_date = 0;
};

// The check form's texts (variables 1 to 13, 45 and 46) live in one block of the
// system's heap, allocated at the program's entry: the words and the twelve stub lines
// (texts[0] and texts[1] to texts[12]).
using FormTexts = char[kStubLines + 1][kFormTextSize];

// The variables of a register-style layout that are not tables' fields.
struct ListingVariables {
  double page_number = 0;                 // set 1: 1
  char hours[3][kFormTextSize] = {};      // set 3: 1 to 3
  char summary_name[kTypeNameSize] = {};  // set 7: 1
  double current_amount = 0;              // set 7: 2
  double summary_amount = 0;              // set 7: 3
};

// The print layout of the run: a check form (line set 1 repeated across) or a
// register-style layout, and its line counts.
struct RunLayout {
  bool check_form = false;
  int16_t across = 0;      // repetitions across of set 1
  int16_t form_lines = 0;  // line count of set 1
  int16_t usable_lines = 0;
  int16_t set_lines[9] = {};            // register style: line counts of sets 1 to 8
  uint8_t widths[kStubLines + 1] = {};  // of variables 1 (widths[0]) and 2 to 13
  uint8_t protected_width = 0;          // of variable 45
};

struct CheckRun {
  CheckFiles files;
  CheckControl control;
  Selection selection;
  CheckChoice choice = CheckChoice::kPrint;
  RunLayout layout;
  bool preview = false;  // the screen: nothing numbered, stamped, marked or locked
  bool stopped = false;  // a failure that ends the run has been shown

  // The walk (built by the selection range): the index of the sort order and the file
  // it orders, the key buffers and the key length.
  int16_t walk_index = -1;
  int16_t walk_file = -1;
  std::vector<uint8_t> start_key;
  std::vector<uint8_t> end_key;
  int16_t key_length = 0;

  // The check in hand.
  int32_t check_record = 0;
  uint8_t pay_kind = 0;  // employee field 41
  int32_t pay_type_cache = -1;
  int32_t deduction_type_cache = -1;

  // What the check is printed from.
  EarningsStub stub;
  DeductionTables deductions;
  FormTexts* texts = nullptr;  // in the heap
  char protected_amount[kFormTextSize] = {};
  char deposit_note[kFormTextSize] = {};
  ListingVariables listing;
};

CheckRun& check_run();

// Opens the run's company files and takes the control values from the payroll control
// record; a file that does not open, or a control record that cannot be read, leaves
// for the module menu.
void open_check_files(CheckRun& run);

// The selection's defaults: order 1, every employee, name and department, the dates
// from none to the calendar's last day, names as stored, no check number, every check
// number to reprint, the check date today's (the station's working date).
void set_default_selection(Selection* selection);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_RUN_STATE_H_

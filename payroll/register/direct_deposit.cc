/*
 * Runs the console dialogue of the direct deposit report, from program entry through the menu to
 * the start of a collection. The entry sets up one shared DepositState and ties the form fields to
 * its options, so what the clerk types is what collect_deposits later reads. Each menu choice then
 * drives a small step loop that moves forward on an accepted form and back on a cancelled one.
 */
#include "payroll/register/direct_deposit.h"

#include "console/menu.h"
#include "console/screen_header.h"
#include "data/screen_formats.h"
#include "payroll/register/direct_deposit_collect.h"
#include "payroll/register/direct_deposit_print.h"
#include "program/program_start_up.h"
#include "report/layout_choice.h"
#include "report/print_destination.h"
#include "services/program_context.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

constexpr char kTitle[] = "Direct Deposit";
constexpr char kModule[] = "QXPY";
constexpr char kVersion[] = "02.00";
constexpr uint8_t kProgramScreen = 1;
constexpr uint8_t kSelectionScreen = 4;
constexpr uint8_t kDatesScreen = 5;   // Audit
constexpr uint8_t kPeriodScreen = 6;  // Report

// Slot 0 is empty so that the menu's choices 1 and 2 index their own texts and match the two item
// constants below.
constexpr const char* kMenuItems[] = {nullptr, "Audit", "Report"};
constexpr int16_t kAuditItem = 1;
constexpr int16_t kReportItem = 2;

// Ties form fields to the option variables by screen and field number. Both modes' screens are
// bound here, before a mode is known, so the options must stay at the same address for all later
// runs.
void bind_options(DepositOptions& o) {
  ignore_status(bind_variable(kBindScreen, kSelectionScreen, 1, o.first_number));
  ignore_status(bind_variable(kBindScreen, kSelectionScreen, 2, o.last_number));
  ignore_status(bind_variable(kBindScreen, kSelectionScreen, 3, o.first_name));
  ignore_status(bind_variable(kBindScreen, kSelectionScreen, 4, o.last_name));
  ignore_status(bind_variable(kBindScreen, kSelectionScreen, 5, &o.lowest_group));
  ignore_status(bind_variable(kBindScreen, kSelectionScreen, 6, &o.highest_group));
  ignore_status(bind_variable(kBindScreen, kDatesScreen, 1, &o.first_date));
  ignore_status(bind_variable(kBindScreen, kDatesScreen, 2, &o.last_date));
  ignore_status(bind_variable(kBindScreen, kPeriodScreen, 1, o.period));
}

uint8_t mode_screen(DepositMode mode) {
  return mode == DepositMode::kAudit ? kDatesScreen : kPeriodScreen;
}

// Steps of a run's dialogue: each one's cancel goes back to the one before; the
// layout's ends the run.
enum class Step { kLayout, kSelection, kModeOptions };

}  // namespace

void show_deposit_screen() {
  screen_header(kHeaderResetAndDraw);
  ignore_status(paint_screen(kProgramScreen));
}

void run_deposit_mode(DepositState& state, DepositMode mode) {
  state.mode = mode;
  // Defaults go in before the screens show their values; otherwise the forms would open with the
  // previous run's options.
  set_default_options(mode, &state.options);
  show_screen_values(kSelectionScreen, 0);
  show_screen_values(mode_screen(mode), 0);
  int16_t list_position = kFirstLayoutChoice;
  int16_t selection_start = 0;
  int16_t mode_start = 0;
  Step step = Step::kLayout;
  for (;;) {
    switch (step) {
      case Step::kLayout:
        if (choose_print_layout(list_position) == kSelectionCancelled) {
          blank_deposit_screens();
          return;
        }
        list_position = 0;  // the list stays shown
        selection_start = 0;
        step = Step::kSelection;
        break;
      case Step::kSelection: {
        // Any result other than these two leaves the step unchanged, so the loop enters the same
        // form again with the start position as it then stands.
        int16_t r = form_entry(kSelectionScreen, 0, &selection_start);
        if (r == kFormLeftBackwards) {
          step = Step::kLayout;
        } else if (r == kOk) {
          mode_start = 0;
          step = Step::kModeOptions;
        }
        break;
      }
      case Step::kModeOptions: {
        int16_t r = form_entry(mode_screen(mode), 0, &mode_start);
        if (r == kFormLeftBackwards) {
          selection_start = -2;  // screen 4 again, at its last field
          step = Step::kSelection;
        } else if (r == kOk) {
          // Cleared before collecting, so that a value left by an earlier run cannot decide the
          // redraw below.
          state.shown_on_screen = false;
          // On to the sort, which does not come back, or printed; a failure has been
          // shown and the run ends as after the report.
          ignore_status(collect_deposits(state));
          if (state.shown_on_screen) {
            show_deposit_screen();  // the report covered it
          } else {
            blank_deposit_screens();
          }
          return;
        }
        break;
      }
    }
  }
}

int16_t direct_deposit_entry() {
  set_program_context(kTitle, kModule, kVersion, kDepositProgram);
  program_start_up();
  DepositState& state = deposit_state();
  // The reset comes before the files are opened, because the state also holds their handles.
  state = DepositState{};
  open_deposit_files(state);
  ignore_status(load_screen_formats());
  bind_options(state.options);
  // After a sort the program starts here again, so the sorted work file is dealt with before the
  // menu offers a new run.
  print_leftover_deposits(state);
  show_deposit_screen();
  for (;;) {
    int16_t choice = menu(kMenuItems, 2, kProgramMenu);
    if (choice == kAuditItem) run_deposit_mode(state, DepositMode::kAudit);
    if (choice == kReportItem) run_deposit_mode(state, DepositMode::kReport);
  }
}

}  // namespace qx

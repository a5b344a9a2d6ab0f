/*
 * Drives the check register from its menu, taking each run through a small state machine of
 * dialogue steps. The entry clears one shared state, opens the files into it, ties the options
 * form to it and lets a work file left by a sort print before the menu appears. Each Print choice
 * then refills the options in that same state. A request to sort leaves the dialogue before a
 * destination is asked for.
 */
#include "payroll/register/check_register.h"

#include "console/menu.h"
#include "console/screen_header.h"
#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "payroll/register/register_run.h"
#include "payroll/register/register_selection.h"
#include "program/program_start_up.h"
#include "report/layout_choice.h"
#include "report/print_destination.h"
#include "services/program_context.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

constexpr char kTitle[] = "Check Register";
constexpr char kModule[] = "QXPY";
constexpr char kVersion[] = "02.01";
constexpr uint8_t kProgramScreen = 1;
constexpr uint8_t kOptionsScreen = 4;

// Index 0 is empty so that "Print" sits at the index equal to kPrintItem.
constexpr const char* kMenuItems[] = {nullptr, "Print"};
constexpr int16_t kPrintItem = 1;

// The form gets the addresses of the option fields, so a run must refill the options in place, not
// move them.
void bind_options(RegisterOptions& o) {
  ignore_status(bind_variable(kBindScreen, kOptionsScreen, 1, &o.first_date));
  ignore_status(bind_variable(kBindScreen, kOptionsScreen, 2, &o.last_date));
  ignore_status(bind_variable(kBindScreen, kOptionsScreen, 3, o.manual));
  ignore_status(bind_variable(kBindScreen, kOptionsScreen, 4, o.computer));
  ignore_status(bind_variable(kBindScreen, kOptionsScreen, 5, o.sort));
  ignore_status(bind_variable(kBindScreen, kOptionsScreen, 6, o.voided));
  ignore_status(bind_variable(kBindScreen, kOptionsScreen, 10, o.without_net_pay));
}

// Steps of the run's dialogue: each one's cancel goes back to the one before.
enum class Step { kLayout, kOptions, kDestination };

}  // namespace

void show_register_screen() {
  screen_header(kHeaderResetAndDraw);
  ignore_status(paint_screen(kProgramScreen));
}

void run_register(RegisterState& state) {
  set_default_options(&state.options);
  state.vars.checks_listed = 0;
  show_screen_values(kOptionsScreen, 0);
  int16_t list_position = kFirstLayoutChoice;
  int16_t start_code = 0;
  Step step = Step::kLayout;
  for (;;) {
    switch (step) {
      case Step::kLayout:
        if (choose_print_layout(list_position) == kSelectionCancelled) {
          show_register_screen();
          return;
        }
        list_position = 0;  // the list stays shown
        // Clears the -2 a cancelled destination may have left, so the form starts afresh after a
        // new layout choice.
        start_code = 0;
        step = Step::kOptions;
        break;
      case Step::kOptions: {
        int16_t r = form_entry(kOptionsScreen, 0, &start_code);
        if (r == kFormLeftBackwards) {
          step = Step::kLayout;
        } else if (r == kOk && option_yes(state.options.sort)) {
          // Returns only when no sort was started, as when no check is selected or the request
          // cannot be written; the run then ends at the menu.
          ignore_status(collect_for_sort(state));  // on to the sort, which does not come back
          show_register_screen();
          return;
        } else if (r == kOk) {
          step = Step::kDestination;
        }
        break;
      }
      case Step::kDestination:
        ignore_status(load_print_layout());
        if (select_destination() == kSelectionCancelled) {
          release_print_layout();
          start_code = -2;  // the form again, at its last field
          step = Step::kOptions;
          break;
        }
        print_register(state);
        show_register_screen();
        return;
    }
  }
}

int16_t check_register_entry() {
  set_program_context(kTitle, kModule, kVersion, kRegisterProgram);
  program_start_up();
  ignore_status(load_screen_formats());
  RegisterState& state = register_state();
  // Cleared before the files are opened, because the state holds their handles.
  state = RegisterState{};
  open_register_files(state);
  bind_options(state.options);
  resume_after_sort(state);
  show_register_screen();
  for (;;) {
    if (menu(kMenuItems, 1, kProgramMenu) == kPrintItem) run_register(state);
  }
}

}  // namespace qx

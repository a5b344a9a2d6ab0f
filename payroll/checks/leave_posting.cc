#include "payroll/checks/leave_posting.h"

#include "console/menu.h"
#include "console/screen_header.h"
#include "data/chaining.h"
#include "data/screen_formats.h"
#include "payroll/checks/leave_run.h"
#include "payroll/checks/leave_state.h"
#include "program/program_start_up.h"
#include "services/program_context.h"
#include "values/screen_layout.h"

namespace qx {
namespace {

constexpr char kTitle[] = "Post Sick/Vacation";
constexpr char kModule[] = "QXPY";
constexpr char kVersion[] = "02.00";
constexpr uint8_t kProgramScreen = 1;
constexpr char kModuleMenuReference[] = "P00";

constexpr const char* kMenuItems[] = {nullptr, "Sick", "Vacation", "Other"};
constexpr int16_t kMenuItemCount = 3;

}  // namespace

int16_t post_sick_vacation_entry() {
  set_program_context(kTitle, kModule, kVersion, kLeaveProgram);
  program_start_up();
  // Without its screens the dialogue would ask nothing and post with no choices made:
  // the failure has been shown, and the program goes back to the module menu.
  if (load_screen_formats() != kOk) chain_to(kModuleMenuReference);
  screen_header(kHeaderResetAndDraw);
  ignore_status(paint_screen(kProgramScreen));
  LeaveState& state = leave_state();
  state = LeaveState{};
  open_leave_files(state);
  for (;;) {
    int16_t choice = menu(kMenuItems, kMenuItemCount, kProgramMenu);
    if (choice >= 1 && choice <= kMenuItemCount) run_leave_posting(state, choice - 1);
  }
}

}  // namespace qx

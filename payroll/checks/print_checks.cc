/*
 * Sets the program up, then loops on the menu and turns a choice into a run: the dialogue, the
 * printing and the program's screen again. One CheckRun serves the whole session; it carries the
 * file handles, the form texts and the selection from the entry through the dialogue to the
 * functions that print. What belongs to a single printing is therefore reset in print_selection.
 */
#include "payroll/checks/print_checks.h"

#include "console/menu.h"
#include "console/screen_header.h"
#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "payroll/checks/check_dialogue.h"
#include "payroll/checks/check_form.h"
#include "payroll/checks/check_listing.h"
#include "payroll/checks/check_traversal.h"
#include "program/program_start_up.h"
#include "report/print_device.h"
#include "report/print_state.h"
#include "services/company_file.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "values/screen_layout.h"

namespace qx {
namespace {

constexpr char kTitle[] = "Print Checks";
constexpr char kModule[] = "QXPY";
constexpr char kVersion[] = "02.02";
constexpr uint8_t kProgramScreen = 1;
constexpr int16_t kReprintFunction = 103;
constexpr int16_t kTextsLocation = 174;

// The words start at index 1 to match the menu's choices 1 to 3. Those numbers are cast straight
// to CheckChoice, so the order here must follow that enum.
constexpr const char* kMenuItems[] = {nullptr, "Print", "Reprint", "Manual"};
constexpr int16_t kMenuCount = 3;

// The words and the stub lines, from the system's heap (the program's first block).
FormTexts* allocate_form_texts() {
  auto* texts = static_cast<FormTexts*>(heap_allocate(sizeof(FormTexts)));
  // Checked before the loop below writes through the pointer; the loop then makes the texts empty
  // strings.
  if (texts == nullptr) out_of_memory_exit(kTextsLocation, sizeof(FormTexts));
  for (auto& t : *texts) t[0] = '\0';
  return texts;
}

// Reprint asks for the company's authorization of its function first.
bool may_reprint() {
  const ProgramContext& p = program_context();
  Status s = authorization(p.module, p.company, kReprintFunction);
  if (s == kOk) return true;
  // A refused code is said as such; a company file that cannot be read, with its name.
  char name[kCompanyFileNameSize];
  show_message(0, s,
               s == kWrongAuthorization
                   ? ""
                   : company_file_base_name(name, sizeof name, p.module, p.company));
  return false;
}

}  // namespace

void show_print_checks_screen() {
  screen_header(kHeaderResetAndDraw);
  ignore_status(paint_screen(kProgramScreen));
}

void print_selection(CheckRun& run) {
  start_print();
  // Clears what an earlier run from the same menu may have left, so that a stopped run does not
  // stop this one and a listing starts its page count afresh.
  run.stopped = false;
  run.preview = print_destination() == kToScreen;
  run.listing.page_number = 0;
  // Either way the layout's variables are bound before the walk, which prints through them.
  if (run.layout.check_form) {
    bind_check_form(run);
    traverse_selection(run, print_on_check_form);
  } else {
    bind_check_listing(run);
    traverse_selection(run, print_check_listing);
  }
  // Reached after a walk that stopped early as well, so the report is closed, the device stopped
  // and the layout released in that order.
  finish_report();
  stop_print();
  release_print_layout();
}

void run_checks(CheckRun& run) {
  // A dialogue that returns false skips the printing, but the screen is redrawn in both cases.
  if (run_check_dialogue(run)) print_selection(run);
  show_print_checks_screen();
}

int16_t print_checks_entry() {
  set_program_context(kTitle, kModule, kVersion, kPrintChecksProgram);
  FormTexts* texts = allocate_form_texts();
  program_start_up();
  ignore_status(load_screen_formats());
  show_print_checks_screen();
  CheckRun& run = check_run();
  // The reset must come before the next three lines, or it would wipe the texts pointer, the file
  // handles and the bound selection.
  run = CheckRun{};
  run.texts = texts;
  open_check_files(run);
  bind_selection(run.selection);
  for (;;) {
    int16_t choice = menu(kMenuItems, kMenuCount, kProgramMenu);
    if (choice < 1 || choice > kMenuCount) continue;
    run.choice = static_cast<CheckChoice>(choice);
    // A refused reprint goes back to the menu before the dialogue starts.
    if (run.choice == CheckChoice::kReprint && !may_reprint()) continue;
    run_checks(run);
  }
}

}  // namespace qx

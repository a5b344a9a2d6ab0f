/*
 * Leads the clerk through the choices of a check run, one step after another, forwards or
 * backwards. run_check_dialogue keeps the current step and the direction, and applies leaves out
 * the steps that the run's choice or the chosen layout does not need. The forms reach the fields
 * of the Selection through the bindings of bind_selection, which run_check_dialogue does not make
 * itself. The dialogue ends with the selection range built and the print layout loaded, or with
 * false and no layout held.
 */
#include "payroll/checks/check_dialogue.h"

#include <cstring>

#include "console/field_editor.h"
#include "console/help.h"
#include "console/screen_header.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/checks/check_number.h"
#include "payroll/checks/check_selection.h"
#include "payroll/checks/form_alignment.h"
#include "payroll/checks/number_in_use.h"
#include "payroll/payroll_bytes.h"
#include "report/layout_choice.h"
#include "report/print_destination.h"
#include "report/print_set.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

// blank_dialogue loops over the screens from kLayoutNumberScreen to kReprintScreen, so those
// numbers must stay consecutive.
constexpr uint8_t kListScreen = 2;
constexpr uint8_t kLayoutNumberScreen = 3;
constexpr uint8_t kSelectionScreen = 4;
constexpr uint8_t kNumberScreen = 5;
constexpr uint8_t kReprintScreen = 6;
constexpr uint8_t kDateScreen = 7;
constexpr int16_t kListPositions = 20;
constexpr int16_t kStartAtFirst = 0;
constexpr int16_t kStartAtLast = -2;
constexpr int16_t kNumberInUseLocation = 172;
constexpr int16_t kRangeLocation = 173;
constexpr int16_t kPromptRow = 22;
constexpr int16_t kUpperCase = 64;
constexpr char kGoOnPrompt[] = "Go On With This Number   (Y/N)";
// The prompt is 30 characters long; this column has to move with its length.
constexpr int16_t kGoOnColumn = 31;
constexpr uint8_t kGoOnHelpKind = 'Q';
constexpr int16_t kGoOnHelpNumber = 1;

// The order of the enumerators is the order of the dialogue, since after and before just add or
// subtract 1. kLayout must stay first and kDone last: neither is left past its end of the list.
enum class Step { kLayout, kSelection, kNumber, kReprint, kDate, kDestination, kAlignment, kDone };

Step after(Step s) { return static_cast<Step>(static_cast<int>(s) + 1); }
Step before(Step s) { return static_cast<Step>(static_cast<int>(s) - 1); }

bool reprint(const CheckRun& run) { return run.choice == CheckChoice::kReprint; }

// The answer for kNumber and kAlignment rests on run.layout, which is filled in when the kLayout
// step succeeds. A manual run on a check form, for example, goes through layout, selection, date,
// destination and alignment.
bool applies(const CheckRun& run, Step s) {
  switch (s) {
    case Step::kNumber:
      return run.choice != CheckChoice::kManual && run.layout.check_form;
    case Step::kReprint:
      return reprint(run);
    case Step::kDate:
      return !reprint(run);
    case Step::kAlignment:
      return run.layout.check_form;
    default:
      return true;
  }
}

// The reprint and date screens are alternatives: a reprint shows its own range of checks, any
// other run the date for its checks.
void show_dialogue_values(const CheckRun& run) {
  show_screen_values(kSelectionScreen, 0);
  if (run.choice == CheckChoice::kManual) {
    blank_screen_fields(kNumberScreen, 0);
  } else {
    show_screen_values(kNumberScreen, 0);
  }
  if (reprint(run)) {
    ignore_status(paint_screen(kReprintScreen));
    show_screen_values(kReprintScreen, 0);
  } else {
    screen_header(kReprintScreen);  // the area of screen 6 cleared
    ignore_status(paint_screen(kDateScreen));
    show_screen_values(kDateScreen, 0);
  }
}

// What a cancelled dialogue leaves: its fields and the layout list blank.
void blank_dialogue() {
  for (uint8_t s = kLayoutNumberScreen; s <= kReprintScreen; ++s) blank_screen_fields(s, 0);
  screen_header(kReprintScreen);
  for (int16_t p = 0; p <= kListPositions; ++p) blank_screen_fields(kListScreen, p);
}

// The clerk's answer to going on with a starting number that a check carries already.
bool go_on_anyway() {
  // Asks until the answer is Y or N. Each round starts again from N, and leaving the field
  // backwards or with escape counts as N.
  for (;;) {
    blank_line(kPromptRow);
    print_at(kPromptRow, 0, 0, "%s", kGoOnPrompt);
    char answer[2] = "N";
    int16_t k = edit_field(kPromptRow, kGoOnColumn, kUpperCase, 1, answer);
    if (k == kKeyHelp) {
      help(kPrintChecksProgram, kNumberScreen, kGoOnHelpKind, kGoOnHelpNumber);
      continue;
    }
    blank_line(kPromptRow);
    if (k == kFieldPrevious || k == kFieldEscape) return false;
    if (answer[0] == 'Y' && answer[1] == '\0') return true;
    if (answer[0] == 'N' && answer[1] == '\0') return false;
    show_message(kNumberInUseLocation, kInvalidEntry, "");
  }
}

// Print's look for the starting number among the company's checks: true to go on
// with it.
bool starting_number_free(const CheckRun& run) {
  bool found = false;
  Status s = check_number_in_use(run.files.checks, run.selection.check_number, &found);
  if (s != kOk) {
    report_file_error(s, run.files.checks);  // the run will meet it again and say so
    return true;
  }
  if (!found) return true;
  // The copy takes kScreenTextSize bytes whatever the length of the number, so check_number must
  // be at least that large.
  char number[kScreenTextSize];
  std::memcpy(number, run.selection.check_number, sizeof number);
  show_message(kNumberInUseLocation, kCheckNumberInUse, number);
  return go_on_anyway();
}

// The check number as the count works on it: its first 8 characters.
void keep_number_width(Selection& s) { s.check_number[kCheckNumberWidth] = '\0'; }

}  // namespace

// Finds out whether the chosen layout is a check form, which is so when its set 1 has a nonzero
// across. The layout is loaded just for this look and released again; the destination step loads
// it anew. On a failed load run.layout keeps its earlier values.
bool take_layout_kind(CheckRun& run) {
  if (load_print_layout() != kOk) return false;
  SetInfo info{};
  ignore_status(set_info(1, &info));
  run.layout = RunLayout{};
  run.layout.check_form = info.across != 0;
  run.layout.across = info.across;
  run.layout.form_lines = info.line_count;
  release_print_layout();
  return true;
}

// Variable numbers start again at 1 on each screen and must match the screens' own numbering.
// form_entry is given only a screen number, so the Selection bound here has to be the one in the
// CheckRun that the dialogue works on.
void bind_selection(Selection& s) {
  auto bind = [](uint8_t screen, uint16_t variable, void* address) {
    ignore_status(bind_variable(kBindScreen, screen, variable, address));
  };
  bind(kSelectionScreen, 1, &s.sort_order);
  bind(kSelectionScreen, 2, s.first_employee);
  bind(kSelectionScreen, 3, s.last_employee);
  bind(kSelectionScreen, 4, s.first_name);
  bind(kSelectionScreen, 5, s.last_name);
  bind(kSelectionScreen, 6, &s.lowest_department);
  bind(kSelectionScreen, 7, &s.highest_department);
  bind(kSelectionScreen, 8, &s.first_date);
  bind(kSelectionScreen, 9, &s.last_date);
  bind(kSelectionScreen, 10, s.reversed_names);
  bind(kNumberScreen, 1, s.check_number);
  bind(kReprintScreen, 1, s.first_reprint);
  bind(kReprintScreen, 2, s.last_reprint);
  bind(kReprintScreen, 3, &s.first_reprint_date);
  bind(kReprintScreen, 4, &s.last_reprint_date);
  bind(kDateScreen, 1, &s.check_date);
}

// The layout is held only from the destination step on. Each way back out of the destination or
// alignment step releases it, because going forward again loads it once more; a true result leaves
// it loaded for the caller.
bool run_check_dialogue(CheckRun& run) {
  set_default_selection(&run.selection);
  Selection& s = run.selection;
  show_dialogue_values(run);
  bool first_choice = true;
  bool forward = true;
  Step step = Step::kLayout;
  // The direction is kept as well as the step, so that steps that do not apply are passed over the
  // same way: going back from the date of a manual run skips kReprint and kNumber and lands on
  // kSelection.
  auto go = [&](bool ahead) {
    forward = ahead;
    step = ahead ? after(step) : before(step);
  };
  for (;;) {
    if (step != Step::kDone && !applies(run, step)) {
      go(forward);
      continue;
    }
    // A form entered by going back gets the other start value, so the clerk arrives at its end
    // rather than its beginning.
    int16_t start = forward ? kStartAtFirst : kStartAtLast;
    switch (step) {
      case Step::kLayout:
        if (choose_print_layout(first_choice ? kFirstLayoutChoice : 0) == kSelectionCancelled) {
          blank_dialogue();
          return false;
        }
        first_choice = false;
        if (take_layout_kind(run)) go(true);  // otherwise the choice again
        break;
      case Step::kSelection: {
        // Any result other than these two leaves the step as it is, and the loop enters the form
        // again.
        int16_t r = form_entry(kSelectionScreen, 0, &start);
        if (r == kFormLeftBackwards) go(false);
        if (r == kOk) go(true);
        break;
      }
      case Step::kNumber: {
        int16_t r = form_entry(kNumberScreen, 0, &start);
        if (r == kFormLeftBackwards) {
          go(false);
          break;
        }
        if (r != kOk) break;
        keep_number_width(s);
        if (all_spaces(s.check_number)) {
          show_message(0, kInvalidEntry, "");
          // The clerk may have come to this step backwards; setting the direction makes the
          // repeated entry start at the first field.
          forward = true;
          break;
        }
        // Only a kPrint run looks for the number among the existing checks; a reprint goes on
        // without that look. If the clerk declines, the number is asked for again.
        if (run.choice == CheckChoice::kPrint && !starting_number_free(run)) {
          forward = true;
          break;
        }
        go(true);
        break;
      }
      case Step::kReprint: {
        int16_t r = form_entry(kReprintScreen, 0, &start);
        if (r == kFormLeftBackwards) {
          // Going back from the reprint range discards the starting number, in the selection and
          // on the screen, so on a check form it has to be entered anew.
          s.check_number[0] = '\0';
          blank_screen_fields(kNumberScreen, 0);
          go(false);
        }
        if (r == kOk) go(true);
        break;
      }
      case Step::kDate: {
        int16_t r = form_entry(kDateScreen, 0, &start);
        if (r == kFormLeftBackwards) go(false);
        if (r == kOk) go(true);
        break;
      }
      case Step::kDestination:
        if (load_print_layout() != kOk) {
          blank_dialogue();
          return false;
        }
        if (select_destination() == kSelectionCancelled) {
          release_print_layout();
          go(false);
        } else {
          go(true);
        }
        break;
      case Step::kAlignment: {
        AlignmentOutcome outcome = alignment_test(run);
        // Each form used up by the test also uses up a check number: after three forms the
        // starting number has moved on three times. This happens even when the clerk is not
        // satisfied and goes back, since those forms are spent.
        for (int i = 0; i < outcome.forms; ++i) {
          increment_check_number(s.check_number, kCheckNumberWidth);
        }
        if (outcome.forms > 0) show_screen_values(kNumberScreen, 0);
        if (outcome.aligned) {
          go(true);
        } else {
          release_print_layout();
          go(false);
        }
        break;
      }
      case Step::kDone: {
        // The range is built last, when no step can change the selection any more. A failure here
        // ends the dialogue instead of returning to a step, so the layout must be released first.
        Status built = build_selection_range(run);
        if (built == kOk) return true;
        show_message(kRangeLocation, built, "");
        release_print_layout();
        return false;
      }
    }
  }
}

}  // namespace qx

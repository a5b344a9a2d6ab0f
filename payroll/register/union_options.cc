/*
 * Ties the option screens to the fields of the run's state and leads the user through them as a
 * small state machine. The path is layout, codes, classes, then dates in Audit mode or the period
 * in Report mode, then columns and, unless that answer is N, the union list. Leaving a screen
 * backwards returns to the step before it, and only leaving the layout choice gives up the run.
 * The bindings must be made before the questions are asked, since the forms work on the bound
 * fields.
 */
#include "payroll/register/union_options.h"

#include "payroll/register/union_list_screen.h"
#include "report/layout_choice.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

constexpr uint8_t kCodesScreen = 4;
constexpr uint8_t kDatesScreen = 5;
constexpr uint8_t kPeriodScreen = 6;
constexpr uint8_t kClassesScreen = 7;
constexpr uint8_t kColumnsScreen = 8;
constexpr uint8_t kUnionListScreen = 9;

constexpr int16_t kFirstField = 0;
constexpr int16_t kLastField = -2;

enum class Step { kLayout, kCodes, kClasses, kDates, kPeriod, kColumns, kUnionList };

void bind_screen(uint8_t screen, uint16_t variable, void* address) {
  ignore_status(bind_variable(kBindScreen, screen, variable, address));
}

}  // namespace

// The screens keep addresses inside `state`, which must therefore stay in place while they are in
// use. All places of the union list share the one entry text.
void bind_union_options(UnionState& state) {
  UnionOptions& o = state.options;
  bind_screen(kCodesScreen, 1, o.lowest_code);
  bind_screen(kCodesScreen, 2, o.highest_code);
  bind_screen(kClassesScreen, 1, &o.lowest_class);
  bind_screen(kClassesScreen, 2, &o.highest_class);
  bind_screen(kDatesScreen, 1, &o.first_date);
  bind_screen(kDatesScreen, 2, &o.last_date);
  bind_screen(kPeriodScreen, 1, o.period);
  bind_screen(kColumnsScreen, 1, o.columns);
  bind_screen(kUnionListScreen, 1, o.entry);
}

bool ask_union_options(UnionState& state, UnionMode mode) {
  bool audit = mode == UnionMode::kAudit;
  set_union_defaults(state, mode);
  show_screen_values(kCodesScreen, 0);
  if (audit) show_screen_values(kDatesScreen, 0);
  show_screen_values(kClassesScreen, 0);
  int16_t list_position = kFirstLayoutChoice;
  int16_t start = kFirstField;
  Step step = Step::kLayout;
  // One screen's form: on to `next` when it is done, back to `back` (at its last
  // field) when it is left backwards.
  auto form = [&](uint8_t screen, Step next, Step back) {
    // (A store that failed has been shown; the step before is asked again.)
    int16_t r = form_entry(screen, 0, &start);
    // Going on opens the next screen at its first field; going back opens the earlier one at its
    // last.
    start = r == kOk ? kFirstField : kLastField;
    step = r == kOk ? next : back;
    return r == kOk;
  };
  for (;;) {
    switch (step) {
      case Step::kLayout:
        if (choose_print_layout(list_position) != kOk) return false;
        list_position = 0;  // the list stays shown
        // Coming back from the codes left start at the last field; without this the codes would
        // open there.
        start = kFirstField;
        step = Step::kCodes;
        break;
      case Step::kCodes:
        form(kCodesScreen, Step::kClasses, Step::kLayout);
        break;
      case Step::kClasses:
        form(kClassesScreen, audit ? Step::kDates : Step::kPeriod, Step::kCodes);
        break;
      case Step::kDates:
        form(kDatesScreen, Step::kColumns, Step::kClasses);
        break;
      case Step::kPeriod:
        if (form(kPeriodScreen, Step::kColumns, Step::kClasses)) {
          // The typed letter becomes the state's period only once the form is completed, so a
          // changed answer is converted again on the way forward.
          state.period = period_of(state.options.period);
        }
        break;
      case Step::kColumns:
        // The form runs first, so the columns answer is tested only after it has been completed.
        if (form(kColumnsScreen, Step::kUnionList, audit ? Step::kDates : Step::kPeriod) &&
            state.options.columns[0] == 'N') {
          return true;
        }
        break;
      case Step::kUnionList:
        if (edit_union_list(state) == UnionListResult::kDone) return true;
        // A cancelled list reopens the columns at their first field, unlike the other steps back
        // between forms.
        start = kFirstField;
        step = Step::kColumns;
        break;
    }
  }
}

}  // namespace qx

#include "payroll/checks/leave_dialogue.h"

#include "base/status.h"
#include "console/confirm.h"
#include "payroll/checks/leave_arithmetic.h"
#include "payroll/checks/leave_state.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"

namespace qx {
namespace {

constexpr int16_t kSelectionForm = 1;
constexpr int16_t kMethodForm = 2;
constexpr int16_t kBasisForm = 4;
constexpr int16_t kSubtractForm = 6;
constexpr int16_t kMaximumForm = 7;

// Steps of the dialogue: each one's cancel goes back to the one before.
enum class Step { kSelection, kSubtract, kMethod, kMaximum, kBasis, kDecide };

bool no_accrual(const LeaveOptions& o) { return o.method[0] == kAccrualNone; }

// The step after a form: the one before when the user left it backwards, the next one
// when it is done, the same again when a store failed (the failure has been shown).
Step after(int16_t form_result, Step back, Step forward, Step same) {
  if (form_result == kFormLeftBackwards) return back;
  return form_result == kOk ? forward : same;
}

}  // namespace

bool posts_anything(const LeaveOptions& o) { return !no_accrual(o) || o.subtract[0] == 'Y'; }

bool run_leave_dialogue(LeaveOptions& options) {
  set_default_options(&options);
  bind_leave_options(options);
  show_screen_values(kSelectionForm, 0);
  int16_t start_code = 0;
  Step step = Step::kSelection;
  for (;;) {
    int16_t r = kOk;
    switch (step) {
      case Step::kSelection:
        r = form_entry(kSelectionForm, 0, &start_code);
        if (r == kFormLeftBackwards) return false;
        step = after(r, Step::kSelection, Step::kSubtract, step);
        break;
      case Step::kSubtract:
        r = form_entry(kSubtractForm, 0, &start_code);
        step = after(r, Step::kSelection, Step::kMethod, step);
        break;
      case Step::kMethod:
        r = form_entry(kMethodForm, 0, &start_code);
        step =
            after(r, Step::kSubtract, no_accrual(options) ? Step::kDecide : Step::kMaximum, step);
        break;
      case Step::kMaximum:
        r = form_entry(kMaximumForm, 0, &start_code);
        step = after(r, Step::kMethod, Step::kBasis, step);
        break;
      case Step::kBasis:
        r = form_entry(kBasisForm, 0, &start_code);
        step = after(r, Step::kMaximum, Step::kDecide, step);
        break;
      case Step::kDecide:
        return posts_anything(options) && confirm() == 1;
    }
  }
}

}  // namespace qx

// The pages of the check register: the variables bound to its print layout, the line
// counts of its sets, and the page-break rules of the check lines and of the summary.
//
// Sets: 1 page heading, 2 check heading, 3 pay lines heading, 4 pay line, 5 deduction
// lines heading, 6 deduction line, 7 check separator, 8 summary page heading, 9
// summary heading, 10 pay type line, 11 pay total, 12 deduction summary heading, 13
// deduction type line, 14 deduction total, 15 reconciliation.
#ifndef QX_PAYROLL_REGISTER_REGISTER_PAGES_H_
#define QX_PAYROLL_REGISTER_REGISTER_PAGES_H_

#include <cstdint>

#include "payroll/register/register_state.h"

namespace qx {

enum RegisterSet : int16_t {
  kPageHeadingSet = 1,
  kCheckHeadingSet = 2,
  kPayHeadingSet = 3,
  kPayLineSet = 4,
  kDeductionHeadingSet = 5,
  kDeductionLineSet = 6,
  kSeparatorSet = 7,
  kSummaryPageSet = 8,
  kSummaryHeadingSet = 9,
  kPayTypeLineSet = 10,
  kPayTotalSet = 11,
  kDeductionSummarySet = 12,
  kDeductionTypeLineSet = 13,
  kDeductionTotalSet = 14,
  kReconciliationSet = 15,
};

// Binds the run's variables to the loaded print layout and takes the usable lines of a
// page and the line count of every set (set_info).
void bind_register_layout(RegisterState& state);

inline bool page_started(const RegisterState& state) { return state.vars.page_number != 0; }
int16_t line_on_page();

// Prints set s of the check lines (a negative s forces a new page). A new page starts
// when s is negative, no page has started yet, or set s does not fit in the lines left:
// the page is ended (when one has started), the page number counted up, the page
// heading printed and, for a check broken across pages, the check heading again (not
// before set 2 itself), with the pay heading before a pay line and the deduction
// heading before a deduction line.
void print_with_breaks(RegisterState& state, int16_t s);

// The separator before a check when the page is nearly full: printed when it fills the
// page exactly; when it no longer fits, the next page is started with its page heading
// alone, for the check that follows has not begun and brings its own heading.
void separate_from_previous_check(RegisterState& state);

// Prints set s of the summary: when it does not fit in the lines left a new page
// starts with the summary page heading alone.
void print_summary_set(RegisterState& state, int16_t s);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_REGISTER_PAGES_H_

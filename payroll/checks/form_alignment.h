// The alignment test of a check form on a printer: test forms (every value a row of X)
// until the clerk answers that the forms stand right. Every test form spends a check
// form, so the caller advances the check number by the forms spent whatever the
// outcome, and the numbers keep matching pre-numbered stock.
#ifndef QX_PAYROLL_CHECKS_FORM_ALIGNMENT_H_
#define QX_PAYROLL_CHECKS_FORM_ALIGNMENT_H_

#include "payroll/checks/check_run_state.h"

namespace qx {

struct AlignmentOutcome {
  int forms = 0;        // test forms printed
  bool aligned = true;  // false: back to the choice of destination
};

// Nothing to test for the screen and a print file (0 forms, aligned). Otherwise asks
// "Alignment Correct   (Y/N)" (N pre-filled): Y starts the print; N prints a test form,
// then closes the printer and opens it again (not for the auxiliary port) and asks
// again. Cancel closes the printer; a printer that answers "invalid" (9) when opened
// again, and Escape while it answers "not attached" (10, waited for), end the test the
// same way (not aligned).
AlignmentOutcome alignment_test(const CheckRun& run);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_FORM_ALIGNMENT_H_

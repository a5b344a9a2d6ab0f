// Printing one check in a register-style layout: a page of its own with the page
// heading (set 1, with the page number and the total of the check's deductions), the
// earnings heading (2) and a line per earnings detail (3, with its extra-rate line 4),
// the deduction summary's heading (6) and rows (7), and the closing block (5 and 8).
// A set that no longer fits on the page starts a new one with the page heading (and the
// heading of the part it belongs to). Nothing is written to the check file.
#ifndef QX_PAYROLL_CHECKS_CHECK_LISTING_H_
#define QX_PAYROLL_CHECKS_CHECK_LISTING_H_

#include "payroll/checks/check_run_state.h"

namespace qx {

// Binds the listing's variables (set 1: 1 the page number, 2 the deductions' total; set
// 3: 1 to 3 the hours of the detail; set 7: 1 to 3 a summary row's name, the current
// amount of the same row and the row's amount; set 8: 1 the total) and takes the line
// counts of sets 1 to 8.
void bind_check_listing(CheckRun& run);

// The visitor of a register-style run; a failed write of the listing ends the run.
void print_check_listing(CheckRun& run);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_LISTING_H_

// Printing one check on a check form: the stub and the check built from the check's
// records (earnings, deductions, year to date, the amount in figures and words, the
// direct-deposit note), line set 1 printed line by line, the form written out to the
// printer or the print file, and only then the check stamped with its number and date
// and marked printed.
#ifndef QX_PAYROLL_CHECKS_CHECK_FORM_H_
#define QX_PAYROLL_CHECKS_CHECK_FORM_H_

#include "base/status.h"
#include "payroll/checks/check_run_state.h"

namespace qx {

// Binds the check form's variables (set 1: 1 the words, 2 to 13 the stub lines, 14 to
// 23 and 70 the current deductions' names, 24 to 33 and 71 their amounts, 34 their
// total, 35 to 44 and 73 the summary's amounts, 60 to 69 and 72 its names, 45 the
// protected amount, 46 the direct-deposit note) and takes the widths of 1, 2 to 13 and
// 45 and the line counts of set 1.
void bind_check_form(CheckRun& run);

// The parts of printing one check, in order; the traversal's visitor runs them all.
// Builds the stub and the texts, puts the check number (not for Manual) and the check
// date into the record buffer and adds the check's taxable pay to the employee's
// total in memory. False when the check has no stub line and no deduction: nothing is
// printed.
bool build_check_form(CheckRun& run);
// Prints the lines of set 1.
void print_form_lines(const CheckRun& run);
// Ends the form (a page when it is full), writes out what the print file holds, and
// returns the first write of the form that failed.
Status write_out_form();

// The visitor of a check-form run: the check printed, written out, marked printed and
// the number advanced (not for Manual). A form that did not reach its destination, and
// a printed check whose record could not be written, are named in a message and end
// the run (run.stopped); neither is marked. The screen preview marks nothing.
void print_on_check_form(CheckRun& run);

// The number, employee number and name of the check in hand, for messages.
void describe_check(const CheckRun& run, char* text, int capacity);

}  // namespace qx

#endif  // QX_PAYROLL_CHECKS_CHECK_FORM_H_

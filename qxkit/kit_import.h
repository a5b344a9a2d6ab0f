// qxkit import: loads pay types, deduction types, employees, checks and their detail
// lines from CSV files into the company of an installation, through the record layer.
//
// A file's kind comes from its name: pay_types*.csv, deduction_types*.csv,
// employees*.csv, checks*.csv, check_lines*.csv (any case). Its first row names its
// columns (import_columns_text below tells which, the required ones first); the files are
// read in that order of kinds, whatever the order they are given in, so a later kind can
// name what an earlier one brings (a check's employee, a line's check and type).
//
// Every row of every file is checked before anything is written: its values (numbers,
// dates MM.DD.YY, MM/DD/YY or YYYY-MM-DD, amounts with at most two decimals, texts within
// their fields' widths), what it names (a type, an employee, a check of this import),
// duplicates, and the sums (a check's net amount is its gross less its deductions; its
// lines add up to its gross and its deductions). A file with a refused row is written
// not at all, and each refused row is reported with its row number and the reason; the
// files whose rows all pass are written. The writing is all or nothing (see
// qxkit/change_journal.h): when it fails on the way, every file is put back as it was;
// when the process is killed part way, the next qxkit import (or qxkit index check)
// says so and puts the files back, and no two imports of a company run at once.
#ifndef QX_QXKIT_KIT_IMPORT_H_
#define QX_QXKIT_KIT_IMPORT_H_

#include <string>
#include <vector>

#include "qxkit/kit_compile.h"

namespace qx::kit {

// The columns of each kind, for the usage text: a line or more a kind, the required
// ones before a bar, what a column takes in brackets after it.
std::string import_columns_text();

// Imports the files into the company of `folder`. Returns 0 when every file was
// written, 1 when one was refused or writing failed; what was written goes to out, the
// refusals to err.
int import_csv_files(const Kit& kit, const std::string& folder,
                     const std::vector<std::string>& files, std::string* out, std::string* err);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_IMPORT_H_

// Companies for the tests and benchmarks of the check run, written with write_payroll
// (tests/support/union_company.h): a payroll's building blocks in plain data, and the
// check file and the printed check forms read back.
#ifndef QX_TESTS_SUPPORT_CHECK_COMPANY_H_
#define QX_TESTS_SUPPORT_CHECK_COMPANY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/payroll_records.h"
#include "tests/support/union_company.h"

namespace qx::testing {

// A payroll's building blocks: an hourly employee, a check of the current run (ready,
// not printed, not posted) with its amounts worked out from its lines.
kit::Employee employee(const std::string& number, const std::string& name);
kit::PayLine hours_line(int16_t type, double hours, double rate);
kit::PayLine amount_line(int16_t type, double amount);
kit::Check ready_check(int32_t period_date, std::vector<kit::PayLine> pay,
                       std::vector<kit::DeductionLine> deductions);

// A check record as the check run leaves it.
struct CheckRecord {
  int32_t record = 0;
  std::string employee;                       // field 16
  int32_t period = 0;                         // 275
  std::string number;                         // 262, as stored
  bool manual = false;                        // 263
  int32_t check_date = 0;                     // 267
  double gross = 0, deductions = 0, net = 0;  // 272, 273, 271
  bool ready = false;                         // 276
  bool printed = false;                       // 277
};

// Every check in use of the check file open on `checks`, in record order.
std::vector<CheckRecord> read_check_records(int16_t checks);

// Every check of the installation's company (AUSER, AFILES set to it), opened for the
// reading and closed again.
std::vector<CheckRecord> read_company_checks();

// A check printed on the kit's check form (layout 1 of program 17, 33 lines).
struct PrintedForm {
  std::vector<std::string> lines;  // the form's 33 lines, without their line ends
  std::string number;              // the check number on the check, trimmed
  std::string date;
  std::string words;             // the amount in words, trimmed
  std::string protected_amount;  // "$*****..." trimmed
  std::string payee;
  std::string deposit_note;
  std::string employee;              // the employee number on the stub
  std::vector<std::string> stub;     // stub lines 1 to 12 (columns 1 to 30), trimmed at the right
  std::vector<std::string> current;  // current-deduction rows 1 to 11 as printed
  std::vector<std::string> summary;  // deduction-summary rows 1 to 11 as printed
};

// The forms of a print file of the kit's check form, in the order printed.
std::vector<PrintedForm> read_check_forms(const std::string& text);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_CHECK_COMPANY_H_

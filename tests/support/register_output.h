// Reading a printed check register back (the kit's layout 1 of program 18): the checks
// with their pay and deduction lines, and the distribution summary, so that tests can
// look at what was printed rather than at the bytes.
#ifndef QX_TESTS_SUPPORT_REGISTER_OUTPUT_H_
#define QX_TESTS_SUPPORT_REGISTER_OUTPUT_H_

#include <map>
#include <string>
#include <vector>

namespace qx::testing {

struct RegisterLine {
  int type = 0;
  std::string name;
  double amount = 0;
};

struct RegisterCheck {
  std::string number;  // as printed, right-aligned in 8 characters, trimmed
  std::string date;
  std::string employee;
  double direct_deposit = 0;
  double gross_pay = 0;
  double total_deductions = 0;
  double net_pay = 0;
  std::vector<RegisterLine> pay;
  std::vector<RegisterLine> deductions;
};

struct RegisterOutput {
  std::vector<std::string> lines;    // the file's lines without their line ends
  std::vector<RegisterCheck> checks;  // in the order printed; continued checks once
  int pages = 0;                      // page headings of the checks and the summary
  bool summary = false;
  long listed = -1;  // "Checks listed"
  std::map<int, double> pay_types;
  std::map<int, double> deduction_types;
  double total_pay = 0;
  double total_deductions = 0;
  std::map<std::string, double> reconciliation;  // by caption
};

RegisterOutput read_register(const std::string& text);

// "1234.50" or "25.00-" as a number.
double printed_amount(const std::string& text);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_REGISTER_OUTPUT_H_

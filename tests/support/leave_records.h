// The leave hours of an installation's employees as the tests read them back, with what
// the posting of sick, vacation and other leave reads to work them out: the selection
// fields, the period hours and the hours of each check of the employee's chain.
#ifndef QX_TESTS_SUPPORT_LEAVE_RECORDS_H_
#define QX_TESTS_SUPPORT_LEAVE_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::testing {

struct LeaveOfKind {
  double balance = 0, used = 0, rate = 0, maximum = 0;  // 53 + 5k to 56 + 5k
  std::string leave_class;                              // 57 + 5k
};

struct CheckOfEmployee {
  bool counts = false;   // field 278 blank
  double hours[3] = {};  // 264, 265, 266
  int32_t record = 0;    // in the check file
};

struct LeaveRecord {
  int32_t record = 0;
  std::string number;                               // 16, with its padding
  char status = ' ';                                // 43
  int pay_kind = 0;                                 // 41
  int department = 0, division = 0, job_class = 0;  // 50, 51, 52
  int32_t anniversary = 0;                          // 35
  LeaveOfKind leave[3];
  double period_hours[3] = {};  // 87, 94, 101
  std::vector<CheckOfEmployee> checks;
};

// Every employee of company 01 of the installation in `folder`, in record order. False
// with *why set when the files cannot be read (another station holds them).
bool read_leave_records(const std::string& folder, std::vector<LeaveRecord>* out, std::string* why);

// The record length of data file `file` of company 01 of the installation (0 when it
// cannot be read).
int record_length(const std::string& folder, int file);

// x rounded to 4 decimals, half away from zero, as plain arithmetic does it.
double round4(double x);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_LEAVE_RECORDS_H_

/*
 * Reads employees back with their leave values and the checks chained to each, through a company
 * session of its own. Each employee record in use is loaded into the file's buffer and its fields
 * are copied out; its first check number then starts a walk through the check file. The field
 * readers take their values from the record last read on a handle, so a record has to be read
 * before its fields.
 */
#include "tests/support/leave_records.h"

#include <cmath>

#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/payroll_fields.h"
#include "qxkit/company_session.h"
#include "services/heap.h"
#include "services/open_file_table.h"

namespace qx::testing {
namespace {

constexpr int16_t kData = 2;

double number(const PayrollField& field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kData, field.number, handle, &v));
  return v;
}

std::string text(const PayrollField& field, int16_t handle) {
  char t[256];
  ignore_status(get_text_field(kData, field.number, handle, t, sizeof t));
  return t;
}

LeaveRecord read_employee(int32_t record, int16_t employees) {
  LeaveRecord e;
  e.record = record;
  e.number = text(kEmployeeNumber, employees);
  // Index 0 is valid even for an empty text, where it gives '\0'.
  e.status = text(kEmployeeStatus, employees)[0];
  e.pay_kind = static_cast<int>(number(kEmployeePayKind, employees));
  e.department = static_cast<int>(number(kEmployeeDepartment, employees));
  e.division = static_cast<int>(number(kEmployeeDivision, employees));
  e.job_class = static_cast<int>(number(kEmployeeJobClass, employees));
  e.anniversary = static_cast<int32_t>(number(kEmployeeAnniversaryDate, employees));
  const PayrollField period_hours[3] = {kEmployeeMonthHours, kEmployeeQuarterHours,
                                        kEmployeeYearHours};
  // The leave kinds and the month, quarter and year hours only share this loop: period_hours[k]
  // does not belong to leave[k].
  for (int k = 0; k < 3; ++k) {
    const LeaveFields& f = kLeaveFields[k];
    e.leave[k] = {number(f.balance, employees), number(f.used, employees),
                  number(f.rate, employees), number(f.maximum, employees),
                  text(f.class_code, employees)};
    e.period_hours[k] = number(period_hours[k], employees);
  }
  return e;
}

void read_checks(int32_t first, int16_t checks, LeaveRecord* e) {
  // A next number of 0 ends the chain; the cap of 10000 ends one that runs in a circle.
  for (int32_t c = first, n = 0; c > 0 && n < 10000; ++n) {
    // A link to a record not in use ends the walk without an error, and the checks gathered so far
    // stay.
    if (read_record_in_use(kData, c, checks) != kRecordInUse) return;
    CheckOfEmployee check;
    std::string posted = text(kCheckPostedMark, checks);
    // An empty mark counts as blank too.
    check.counts = posted.find_first_not_of(' ') == std::string::npos;
    const PayrollField hours[3] = {kCheckRegularHours, kCheckOvertimeHours, kCheckOtherHours};
    for (int i = 0; i < 3; ++i) check.hours[i] = number(hours[i], checks);
    check.record = c;
    e->checks.push_back(check);
    c = static_cast<int32_t>(number(kCheckNextCheck, checks));
  }
}

}  // namespace

bool read_leave_records(const std::string& folder, std::vector<LeaveRecord>* out,
                        std::string* why) {
  out->clear();
  kit::CompanySession session;
  if (!session.begin(folder, "QXPY", "01", why) ||
      !session.open({kEmployeeFile, kCheckFile}, why)) {
    return false;
  }
  int16_t employees = session.handle(kEmployeeFile), checks = session.handle(kCheckFile);
  FileHeader h{};
  if (read_file_header(&h, employees) != kOk) {
    *why = "cannot read the employee file's header";
    return false;
  }
  for (int32_t r = 1; r <= h.high_water; ++r) {
    // Numbers up to the high water mark can belong to records not in use, which are skipped.
    if (read_record_in_use(kData, r, employees) != kRecordInUse) continue;
    LeaveRecord e = read_employee(r, employees);
    read_checks(static_cast<int32_t>(number(kEmployeeFirstCheck, employees)), checks, &e);
    out->push_back(e);
  }
  session.close();
  clear_open_file_table();
  return true;
}

int record_length(const std::string& folder, int file) {
  kit::CompanySession session;
  std::string why;
  // No session.open is needed, since the length comes from the session's own entry for the file.
  if (!session.begin(folder, "QXPY", "01", &why) || !session.file(file)) return 0;
  return session.file(file)->record_length;
}

// 1.03125 becomes 10312.5, then 10313, then 1.0313; -1.03125 gives -1.0313.
double round4(double x) { return std::round(x * 10000.0) / 10000.0; }

}  // namespace qx::testing

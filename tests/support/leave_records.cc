#include "tests/support/leave_records.h"

#include <cmath>

#include "data/field_values.h"
#include "data/record_file.h"
#include "qxkit/company_session.h"
#include "services/heap.h"
#include "services/open_file_table.h"

namespace qx::testing {
namespace {

constexpr int16_t kData = 2;

double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kData, field, handle, &v));
  return v;
}

std::string text(int16_t field, int16_t handle) {
  char t[256];
  ignore_status(get_text_field(kData, field, handle, t, sizeof t));
  return t;
}

LeaveRecord read_employee(int32_t record, int16_t employees) {
  LeaveRecord e;
  e.record = record;
  e.number = text(16, employees);
  e.status = text(43, employees)[0];
  e.pay_kind = static_cast<int>(number(41, employees));
  e.department = static_cast<int>(number(50, employees));
  e.division = static_cast<int>(number(51, employees));
  e.job_class = static_cast<int>(number(52, employees));
  e.anniversary = static_cast<int32_t>(number(35, employees));
  for (int k = 0; k < 3; ++k) {
    auto b = static_cast<int16_t>(53 + 5 * k);
    e.leave[k] = {number(b, employees), number(static_cast<int16_t>(b + 1), employees),
                  number(static_cast<int16_t>(b + 2), employees),
                  number(static_cast<int16_t>(b + 3), employees),
                  text(static_cast<int16_t>(b + 4), employees)};
    e.period_hours[k] = number(static_cast<int16_t>(87 + 7 * k), employees);
  }
  return e;
}

void read_checks(int32_t first, int16_t checks, LeaveRecord* e) {
  for (int32_t c = first, n = 0; c > 0 && n < 10000; ++n) {
    if (read_record_in_use(kData, c, checks) != kRecordInUse) return;
    CheckOfEmployee check;
    std::string posted = text(278, checks);
    check.counts = posted.find_first_not_of(' ') == std::string::npos;
    for (int i = 0; i < 3; ++i) check.hours[i] = number(static_cast<int16_t>(264 + i), checks);
    check.record = c;
    e->checks.push_back(check);
    c = static_cast<int32_t>(number(6, checks));
  }
}

}  // namespace

bool read_leave_records(const std::string& folder, std::vector<LeaveRecord>* out,
                        std::string* why) {
  out->clear();
  kit::CompanySession session;
  if (!session.begin(folder, "QXPY", "01", why) || !session.open({1, 13}, why)) return false;
  int16_t employees = session.handle(1), checks = session.handle(13);
  FileHeader h{};
  if (read_file_header(&h, employees) != kOk) {
    *why = "cannot read the employee file's header";
    return false;
  }
  for (int32_t r = 1; r <= h.high_water; ++r) {
    if (read_record_in_use(kData, r, employees) != kRecordInUse) continue;
    LeaveRecord e = read_employee(r, employees);
    read_checks(static_cast<int32_t>(number(334, employees)), checks, &e);
    out->push_back(e);
  }
  session.close();
  clear_open_file_table();
  return true;
}

int record_length(const std::string& folder, int file) {
  kit::CompanySession session;
  std::string why;
  if (!session.begin(folder, "QXPY", "01", &why) || !session.file(file)) return 0;
  return session.file(file)->record_length;
}

double round4(double x) { return std::round(x * 10000.0) / 10000.0; }

}  // namespace qx::testing

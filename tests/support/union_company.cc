/*
 * Writes test records into company 01 of module QXPY, each call in a CompanySession of its own
 * that it closes after the work. write_payroll adds a whole payroll through the kit's writer;
 * set_record_field then changes single fields by reading a record, altering it and putting it
 * back.
 */
#include "tests/support/union_company.h"

#include <vector>

#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/payroll_fields.h"
#include "qxkit/company_session.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_sample.h"
#include "qxkit/kit_source.h"
#include "qxkit/payroll_writer.h"

namespace qx::testing {
namespace {

bool open_session(kit::CompanySession* s, const std::string& folder, const std::vector<int>& files,
                  std::string* why) {
  return s->begin(folder, "QXPY", "01", why) && s->open(files, why);
}

}  // namespace

// Stops at the first record refused; nothing here takes back those added before it.
bool write_payroll(const std::string& folder, const kit::Payroll& payroll, std::string* why) {
  kit::CompanySession s;
  if (!s.begin(folder, "QXPY", "01", why)) return false;
  // The list of files is worked out from the session, so begin must come first; open_session,
  // which takes a ready list, does not fit here.
  if (!s.open(kit::payroll_files_with_indexes(s), why)) return false;
  kit::PayrollWriter w(&s);
  for (const kit::PayType& p : payroll.pay_types) {
    if (!w.add_pay_type(p, why)) return false;
  }
  for (const kit::DeductionType& d : payroll.deduction_types) {
    if (!w.add_deduction_type(d, why)) return false;
  }
  for (const kit::Union& u : payroll.unions) {
    if (!w.add_union(u, why)) return false;
  }
  for (const kit::Employee& e : payroll.employees) {
    // Filled by add_employee and passed to add_check, which ties each check to its employee's
    // record.
    int32_t record = 0;
    if (!w.add_employee(e, &record, why)) return false;
    for (const kit::Check& c : e.checks) {
      if (!w.add_check(record, e.number, c, why)) return false;
    }
  }
  s.close();
  return true;
}

bool set_record_field(const std::string& folder, int file, int32_t record, int field, double value,
                      std::string* why, int16_t record_type) {
  kit::CompanySession s;
  if (!open_session(&s, folder, {file}, why)) return false;
  int16_t h = s.handle(file);
  // The record is read first so that the put keeps its other fields. Each step runs only after
  // kOk: a failed read writes nothing.
  Status st = record_op(record_type, &record, h, kRecordGet);
  if (st == kOk) st = put_number_field(record_type, static_cast<int16_t>(field), value, h);
  if (st == kOk) st = record_op(record_type, &record, h, kRecordPut);
  if (st != kOk) *why = fmt::format("record {} of file {}: status {}", record, file, st);
  s.close();
  return st == kOk;
}

}  // namespace qx::testing

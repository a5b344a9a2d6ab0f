// Records of a union report company for tests and benchmarks: a kit::Payroll (pay and
// deduction types, unions, employees with their period-to-date records, checks and
// their lines) written into an installed company (PayrollCompany) through the kit's own
// writer, so that every file and index is as the stations keep it.
//
//   PayrollCompany company(dir.path() + "inst/");
//   kit::Payroll p;  ... p.unions.push_back({1, "Alpha", 5, 'M', 1}); ...
//   write_payroll(company.folder(), p, &why);
#ifndef QX_TESTS_SUPPORT_UNION_COMPANY_H_
#define QX_TESTS_SUPPORT_UNION_COMPANY_H_

#include <cstdint>
#include <string>

#include "qxkit/payroll_records.h"

namespace qx::testing {

// Writes every record of `payroll` into the empty company 01 of the installation in
// `folder` (module QXPY). False with *why set when a record cannot be written. The
// writer sets the environment of the installation, the program context and the
// message-line flag; the caller sets its own afterwards, and the files are closed.
bool write_payroll(const std::string& folder, const kit::Payroll& payroll, std::string* why);

// Sets field `field` of record `record` of file `file` to `value`, through the record
// layer (for the fields the writer leaves alone, such as detail field 279); record
// type 1 for a control record.
bool set_record_field(const std::string& folder, int file, int32_t record, int field, double value,
                      std::string* why, int16_t record_type = 2);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_UNION_COMPANY_H_

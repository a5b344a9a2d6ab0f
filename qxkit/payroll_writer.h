// Writing payroll records (qxkit/payroll_records.h) into a company through the record
// layer: every record is filled field by field in its record buffer (put_field) and
// added with record_op, which keeps the file header and every key index current.
//
// Chains are linked as the programs walk them: a check's pay and deduction lines (check
// fields 8 and 10, detail field 6), an employee's checks (employee fields 334 and 335,
// check field 6) and period-to-date records (employee fields 8 and 10, field 6 of files
// 16 and 17). Detail and period-to-date chains are written back to front, so every
// record is added with its link already known.
#ifndef QX_QXKIT_PAYROLL_WRITER_H_
#define QX_QXKIT_PAYROLL_WRITER_H_

#include <cstdint>
#include <string>

#include "payroll/payroll_fields.h"
#include "qxkit/company_session.h"
#include "qxkit/payroll_records.h"

namespace qx::kit {

// The files written, by their names in the kit's tools.
inline constexpr int16_t kDetailFile = kCheckDetailFile;
inline constexpr int16_t kPeriodDeductionFile = kPtdDeductionFile;
inline constexpr int16_t kPeriodPayFile = kPtdPayFile;

class PayrollWriter {
 public:
  // REQUIRES: the session has the files written to open (with their indexes).
  explicit PayrollWriter(CompanySession* session) : s_(session) {}

  // Code tables: the record number is the type's (or the union's table position's)
  // number; a record of that number in use is refused.
  bool add_pay_type(const PayType& p, std::string* why);
  bool add_deduction_type(const DeductionType& d, std::string* why);
  bool add_union(const Union& u, std::string* why);

  // The employee and its period-to-date records; *record receives its record number.
  // Its checks are added with add_check.
  bool add_employee(const Employee& e, int32_t* record, std::string* why);
  // The check and its detail lines, at the end of the employee's chain of checks.
  bool add_check(int32_t employee_record, const std::string& employee_number, const Check& c,
                 std::string* why);

 private:
  int16_t handle(int file) const { return s_->handle(file); }
  bool put_text(const PayrollField& field, const std::string& text);
  bool put_number(const PayrollField& field, double value);
  bool put_union(const PayrollField& field, uint8_t union_number);
  bool add(int file, int32_t* record, std::string* why);
  bool add_at(int file, int32_t wanted, const char* what, std::string* why);
  bool put(int file, int32_t record, std::string* why);
  bool get(int file, int32_t record, std::string* why);
  bool failed_field(std::string* why);

  CompanySession* s_;
  int bad_file_ = 0;  // the file and field of the first put that failed
  int bad_field_ = 0;
};

}  // namespace qx::kit

#endif  // QX_QXKIT_PAYROLL_WRITER_H_

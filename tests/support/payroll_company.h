// An installed payroll company for the tests and benchmarks of the payroll reports:
// the installation kit installed into a folder (qxkit install, with a fixed working
// date), and records added to it through the system's own record layer, so that the
// files and their indexes are what the programs keep.
//
//   PayrollCompany company(dir.path() + "inst/");
//   fp.set_env("AUSER", company.auser().c_str());  ... (or setenv)
//   company.open();
//   int32_t e = company.add_employee("000101", "DOE,JANE");
//   company.put_pay_type(1, "Regular");
//   company.add_check({.employee = e, .employee_number = "000101", .date = d, ...});
#ifndef QX_TESTS_SUPPORT_PAYROLL_COMPANY_H_
#define QX_TESTS_SUPPORT_PAYROLL_COMPANY_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::testing {

struct PayLine {
  int16_t type = 1;
  double hours[3] = {};     // detail fields 283, 284, 285
  double rate_or_amount = 0;  // 286
  bool rate = false;          // 287 Y: 286 is a rate for the hours of 285
  double extra_hours = 0;     // 288
  double extra_rate = 0;      // 289
};

struct DeductionLine {
  int16_t type = 1;
  double amount = 0;  // detail field 291
};

struct CheckSpec {
  int32_t employee = 0;             // record number in the employee file (field 5)
  std::string employee_number;      // field 16, the check index's first key field
  int32_t date = 0;                 // field 275, a day number
  std::string number;               // field 262
  bool manual = false;              // field 263 Y
  double hours[3] = {};             // fields 264, 265, 266
  double direct_deposit = 0;        // field 270
  double net_pay = 0;               // field 271
  double gross_pay = 0;             // field 272
  double total_deductions = 0;      // field 273
  uint8_t status = 1;               // field 277
  std::vector<PayLine> pay;
  std::vector<DeductionLine> deductions;
};

// Capacities (data records) of the employee, check, detail and period-to-date files,
// when the kit's are too small; the kit's own when 0.
struct CompanySize {
  int32_t checks = 0;
  int32_t details = 0;
  int32_t employees = 0;
  int32_t period_deductions = 0;
  int32_t period_pay = 0;
};

class PayrollCompany {
 public:
  // Installs the kit into `folder` (made afresh) with the working date `date`
  // ("MM.DD.YY"); ok() tells whether it worked (error() says why not).
  explicit PayrollCompany(const std::string& folder, const CompanySize& size = {},
                          const std::string& date = "03.15.26");
  ~PayrollCompany();
  PayrollCompany(const PayrollCompany&) = delete;
  PayrollCompany& operator=(const PayrollCompany&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& folder() const { return folder_; }
  std::string auser() const { return folder_ + "AUSER/"; }
  std::string afiles() const { return folder_ + "AFILES/"; }
  std::string aprogs() const { return folder_ + "APROGS/"; }
  std::string work() const { return folder_ + "AUSER/WORK/"; }

  // Opens files 1 to 6 and 13 to 15 of company 01 (AUSER must name auser()); the
  // records below are added through them. close() closes every file again.
  bool open();
  void close();

  // The payroll control record's fields 26, 27 and 29.
  void set_control(bool hours_minutes, bool clock, int decimals);
  int32_t add_employee(const std::string& number, const std::string& name);
  // Field `field` of employee record `employee` set to the number `value` (a group
  // code, a date's day number, an amount).
  void set_employee_field(int32_t employee, int16_t field, double value);
  // Pay type and deduction type records at record number `type`; memo (116) and
  // paid_on_check (146) are the pay type's one-letter flags.
  void put_pay_type(int16_t type, const std::string& name, char memo = ' ',
                    char paid_on_check = ' ');
  void put_deduction_type(int16_t type, const std::string& name);
  // The check and its detail chains (pay lines from field 8, deductions from field
  // 10, each linked by field 6 in the order given); returns its record number.
  int32_t add_check(const CheckSpec& check);
  // The detail record `detail`'s next link (field 6) set to `next`.
  void link_detail(int32_t detail, int32_t next);
  // The first pay detail record of check `check` (field 8).
  int32_t first_pay_detail(int32_t check);

 private:
  int32_t add_details(int32_t check, const CheckSpec& spec, bool pay);

  std::string folder_;
  std::string error_;
  int16_t handles_[16];
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_PAYROLL_COMPANY_H_

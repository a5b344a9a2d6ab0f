/*
 * Makes payroll data for tests and reads back what a check run produced, from two sides: the check
 * file, record by record through the data services, and the print file, cut into forms by line and
 * column. The builders return plain values whose totals follow from their lines. The file readers
 * give an empty list when the files can't be opened or the header can't be read, so a caller can't
 * tell that from a company without checks.
 */
#include "tests/support/check_company.h"

#include "data/dictionary.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/payroll_fields.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx::testing {
namespace {

constexpr int16_t kData = 2;
constexpr int kFormLines = 33;

double number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kData, field, handle, &v));
  return v;
}

std::string text(int16_t field, int16_t handle) {
  char t[64];
  ignore_status(get_text_field(kData, field, handle, t, sizeof t));
  return t;
}

// Printed lines may end before a column, and substr throws when its start lies past the end; a
// field that is only partly there comes back short.
std::string part(const std::string& line, size_t at, size_t width) {
  return at < line.size() ? line.substr(at, width) : "";
}

// An all-blank text becomes empty: find_last_not_of gives npos, npos + 1 wraps to 0, and the erase
// takes everything. The min then keeps the second erase in range, as npos is no valid count of
// leading blanks to rely on here.
std::string trim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return s;
}

std::string trim_right(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

kit::Employee employee(const std::string& number, const std::string& name) {
  kit::Employee e;
  e.number = number;
  e.name = name;
  e.street = "1 Main Street";
  e.city = "Springfield, IL 62701";
  e.pay_kind = 1;
  return e;
}

// The amount follows from the other two values: 40 hours at 12.50 pass 500.00 through to_cents.
kit::PayLine hours_line(int16_t type, double hours, double rate) {
  kit::PayLine p;
  p.type = type;
  p.hours = p.regular_hours = hours;
  p.rate_or_amount = rate;
  p.rate_flag = 'Y';
  p.amount = kit::to_cents(hours * rate);
  return p;
}

kit::PayLine amount_line(int16_t type, double amount) {
  kit::PayLine p;
  p.type = type;
  p.rate_or_amount = amount;
  p.rate_flag = ' ';
  p.amount = kit::to_cents(amount);
  return p;
}

// Gross adds each line's amount and its extra hours times extra rate, converted by to_cents line
// by line. A line of 400.00 with 5 extra hours at 15.00 gives 475.00; deductions of 50.00 leave a
// net of 425.00. Net isn't held at zero when deductions are larger.
kit::Check ready_check(int32_t period_date, std::vector<kit::PayLine> pay,
                       std::vector<kit::DeductionLine> deductions) {
  kit::Check c;
  c.period_date = period_date;
  c.pay = std::move(pay);
  c.deduction_lines = std::move(deductions);
  // The loops must read c.pay and c.deduction_lines, because the parameters have been moved from.
  for (const kit::PayLine& p : c.pay) {
    c.gross += p.amount + kit::to_cents(p.extra_hours * p.extra_rate);
  }
  for (const kit::DeductionLine& d : c.deduction_lines) c.deductions += d.amount;
  c.taxable = c.gross;
  c.net = c.gross - c.deductions;
  return c;
}

std::vector<CheckRecord> read_check_records(int16_t checks) {
  std::vector<CheckRecord> out;
  FileHeader header;
  if (read_file_header(&header, checks) != kOk) return out;
  for (int32_t r = 1; r <= header.high_water; ++r) {
    // Records count from 1 up to and including the high-water mark, and those not in use are
    // skipped. The field reads below name no record, so they depend on this call having read
    // record r first.
    if (read_record_in_use(kData, r, checks) != kRecordInUse) continue;
    CheckRecord c;
    c.record = r;
    c.employee = trim(text(kCheckEmployeeNumber.number, checks));
    c.period = static_cast<int32_t>(number(kCheckPeriodDate.number, checks));
    c.number = text(kCheckNumber.number, checks);
    c.manual = text(kCheckManual.number, checks) == "Y";
    c.check_date = static_cast<int32_t>(number(kCheckDate.number, checks));
    c.gross = number(kCheckGrossPay.number, checks);
    c.deductions = number(kCheckTotalDeductions.number, checks);
    c.net = number(kCheckNetAmount.number, checks);
    c.ready = number(kCheckReady.number, checks) != 0;
    c.printed = number(kCheckPrinted.number, checks) != 0;
    out.push_back(c);
  }
  return out;
}

std::vector<CheckRecord> read_company_checks() {
  // Stays -1 unless the open sets it, which is how the code below knows whether there is a file to
  // read and close.
  int16_t checks = -1;
  // Optional (a negative number), inquiry only: a company without it gives no checks.
  FileOpenEntry list[] = {{-kCheckFile, 1, 0, &checks}, {0, 0, 0, nullptr}};
  std::vector<CheckRecord> out;
  if (open_company_files("QXPY", "01", list) == kOk && checks >= 0)
    out = read_check_records(checks);
  // Tests the handle and not the open's status, so a handle that was set is released even if the
  // open reported an error. The table entry is reset only after the close.
  if (checks >= 0) {
    ignore_status(svc_close_file(checks));
    open_file_entry(checks) = OpenFileEntry{};
  }
  return out;
}

std::vector<PrintedForm> read_check_forms(const std::string& text) {
  std::vector<std::string> lines;
  // A last line without "\r\n" still counts, while a closing "\r\n" adds no empty line.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  std::vector<PrintedForm> forms;
  // Only whole forms are taken: 70 lines give two forms, and the last 4 lines are dropped.
  for (size_t first = 0; first + kFormLines <= lines.size(); first += kFormLines) {
    PrintedForm f;
    f.lines.assign(lines.begin() + static_cast<long>(first),
                   lines.begin() + static_cast<long>(first + kFormLines));
    // Takes line numbers from 1 as on the form, while the columns given to part count from 0: (72,
    // 8) means columns 73 to 80.
    auto line = [&](int n) { return f.lines[static_cast<size_t>(n - 1)]; };
    f.number = trim(part(line(2), 72, 8));
    f.date = trim(part(line(3), 72, 8));
    f.words = trim(part(line(5), 6, 72));
    f.protected_amount = trim(part(line(7), 40, 40));
    f.payee = trim(part(line(8), 7, 25));
    f.deposit_note = trim(part(line(11), 55, 25));
    f.employee = trim(part(line(17), 0, 6));
    for (int k = 1; k <= 12; ++k) f.stub.push_back(trim_right(part(line(19 + k), 0, 30)));
    for (int r = 1; r <= 11; ++r) {
      f.current.push_back(trim_right(part(line(19 + r), 31, 22)));
      f.summary.push_back(trim_right(part(line(19 + r), 54, 22)));
    }
    forms.push_back(f);
  }
  return forms;
}

}  // namespace qx::testing

/*
 * Installs a payroll company into a folder from an adjusted copy of the kit, then adds and changes
 * its records through field and record calls. The constructor installs and leaves a message in
 * error_ on failure; open() has to succeed before the methods that touch records, because they
 * take their file from handles_, indexed by file number. A write clears the file's buffer or loads
 * a record into it, puts the fields, and then runs a record operation. Checks and their detail
 * lines refer to each other by record number, which dictates the order in which they are written.
 */
#include "tests/support/payroll_company.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "payroll/payroll_fields.h"
#include "qxkit/qxkit_cli.h"
#include "services/services.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kData = 2;
constexpr int16_t kControl = 1;

// A file that cannot be opened gives an empty string and no error.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the number of the last "capacity = <number>" in `text` begins, or npos.
size_t last_capacity_value(std::string_view text) {
  // Searches backwards and passes over each "capacity" that is not followed by '=' and a digit. A
  // hit at position 0 has to end the loop explicitly: 0 - 1 would wrap to npos and start the
  // search again from the end.
  for (size_t at = text.rfind("capacity"); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : text.rfind("capacity", at - 1)) {
    // 8 is the length of "capacity". Only blanks are skipped, so a tab or line break before the
    // '=' rules this hit out.
    size_t value = text.find_first_not_of(' ', at + 8);
    if (value == std::string_view::npos || text[value] != '=') continue;
    value = text.find_first_not_of(' ', value + 1);
    if (value != std::string_view::npos && is_digit(text[value])) return value;
  }
  return std::string_view::npos;
}

// The capacity property of section "[file n ...]" set to `capacity`: the last one
// before the next section of the first such section that has one.
std::string with_capacity(const std::string& dictionary, int file, int32_t capacity) {
  // A size of 0 or less keeps the capacity that the kit itself gives.
  if (capacity <= 0) return dictionary;
  // The blank at the end keeps file 1 from matching "[file 13 ".
  const std::string heading = "[file " + std::to_string(file) + " ";
  for (size_t at = dictionary.find(heading); at != std::string::npos;
       at = dictionary.find(heading, at + 1)) {
    size_t body = dictionary.find(']', at + heading.size());
    if (body == std::string::npos) break;
    ++body;
    // Limiting the search to the text before the next '[' keeps the capacity of a following
    // section from being taken for this one.
    size_t next = dictionary.find('[', body);
    if (next == std::string::npos) next = dictionary.size();
    size_t value = last_capacity_value(std::string_view(dictionary).substr(body, next - body));
    // A section without a capacity is passed over, and the search goes on to the next one with the
    // same heading.
    if (value == std::string::npos) continue;
    // The position was relative to the section's body; from here on it counts from the start of
    // the dictionary.
    value += body;
    size_t end = value;
    while (end < dictionary.size() && is_digit(dictionary[end])) ++end;
    // Only the digits are exchanged: "capacity = 50" set to 2000 becomes "capacity = 2000", and
    // the text on both sides stays.
    return dictionary.substr(0, value) + std::to_string(capacity) + dictionary.substr(end);
  }
  return dictionary;
}

void put_text(int16_t field, const std::string& text, int16_t handle) {
  ignore_status(put_field(kData, field, text.c_str(), handle));
}

void put_number(int16_t field, double value, int16_t handle) {
  ignore_status(put_number_field(kData, field, value, handle));
}

double get_number(int16_t field, int16_t handle) {
  double v = 0;
  ignore_status(get_number_field(kData, field, handle, &v));
  return v;
}

}  // namespace

PayrollCompany::PayrollCompany(const std::string& folder, const CompanySize& size,
                               const std::string& date)
    : folder_(folder) {
  // -1 marks a file that is not open. Places whose number is not in the list of open() keep it for
  // good.
  for (int16_t& h : handles_) h = -1;
  if (folder_.empty() || folder_.back() != '/') folder_ += '/';
  std::error_code ec;
  // Deletes all that the folder holds, so the caller must name one whose contents may go.
  fs::remove_all(folder_, ec);
  fs::create_directories(folder_, ec);
  std::string kit = kit::default_kit_folder();
  if (kit.empty()) {
    error_ = "the kit sources are not found";
    return;
  }
  // The capacities are changed in this copy, so the kit sources stay untouched.
  std::string kit_copy = folder_ + "kit";
  fs::copy(kit, kit_copy, fs::copy_options::recursive, ec);
  std::string dictionary = read_text(kit_copy + "/dictionary.kit");
  dictionary = with_capacity(dictionary, 1, size.employees);
  dictionary = with_capacity(dictionary, 13, size.checks);
  dictionary = with_capacity(dictionary, 14, size.details);
  dictionary = with_capacity(dictionary, 16, size.period_deductions);
  dictionary = with_capacity(dictionary, 17, size.period_pay);
  // The unnamed stream is closed at the end of this statement, so the text is written out before
  // the installation reads it.
  std::ofstream(kit_copy + "/dictionary.kit") << dictionary;
  std::string out, err;
  if (kit::run_qxkit({"install", "--kit", kit_copy, "--date", date, folder_}, &out, &err) != 0) {
    error_ = "qxkit install: " + out + err;
  }
}

PayrollCompany::~PayrollCompany() { close(); }

bool PayrollCompany::open() {
  // Each handle is stored under its own file number, so handles_[14] is file 14. The entry with
  // number 0 ends the list.
  FileOpenEntry list[] = {
      {1, 0, 0, &handles_[1]},   {2, 0, 0, &handles_[2]},   {3, 0, 0, &handles_[3]},
      {4, 0, 0, &handles_[4]},   {5, 0, 0, &handles_[5]},   {6, 0, 0, &handles_[6]},
      {13, 0, 0, &handles_[13]}, {14, 0, 0, &handles_[14]}, {15, 0, 0, &handles_[15]},
      {0, 0, 0, nullptr},
  };
  return open_company_files("QXPY", "01", list) == kOk;
}

void PayrollCompany::close() {
  for (int16_t& h : handles_) {
    if (h >= 0) ignore_status(svc_close_file(h));
    // Resetting the handle lets the destructor run after an explicit close() without closing a
    // file twice.
    h = -1;
  }
}

void PayrollCompany::set_control(bool hours_minutes, bool clock, int decimals) {
  int16_t employees = handles_[1];
  int32_t record = 0;
  // Loads the control record first, so that the put below changes fields 26, 27 and 29 and keeps
  // the others.
  ignore_status(record_op(kControl, &record, employees, kRecordGet));
  ignore_status(put_number_field(kControl, 26, hours_minutes ? 1 : 0, employees));
  ignore_status(put_number_field(kControl, 27, clock ? 1 : 0, employees));
  ignore_status(put_number_field(kControl, 29, decimals, employees));
  ignore_status(record_op(kControl, &record, employees, kRecordPut));
}

int32_t PayrollCompany::add_employee(const std::string& number, const std::string& name) {
  int16_t employees = handles_[1];
  // Without this, fields that are not set below would carry over from the record last held in the
  // buffer.
  ignore_status(clear_record_buffer(kData, employees));
  put_text(16, number, employees);
  put_text(17, name, employees);
  put_text(43, "A", employees);
  int32_t record = 0;
  // The add stores the number of the new record in `record`.
  return record_op(kData, &record, employees, kRecordAdd) == kOk ? record : -1;
}

void PayrollCompany::set_employee_field(int32_t employee, int16_t field, double value) {
  int16_t employees = handles_[1];
  int32_t record = employee;
  // The record is read before the put because the whole buffer is written back, not just the one
  // field.
  ignore_status(record_op(kData, &record, employees, kRecordGet));
  put_number(field, value, employees);
  ignore_status(record_op(kData, &record, employees, kRecordPut));
}

void PayrollCompany::put_pay_type(int16_t type, const std::string& name, char memo,
                                  char paid_on_check) {
  int16_t pay_types = handles_[5];
  ignore_status(clear_record_buffer(kData, pay_types));
  put_text(108, name, pay_types);
  put_text(116, std::string(1, memo), pay_types);
  put_text(146, std::string(1, paid_on_check), pay_types);
  // The type is the record number itself, so putting the same type again goes to the same record.
  int32_t record = type;
  ignore_status(record_op(kData, &record, pay_types, kRecordPutAllKeys));
}

void PayrollCompany::put_deduction_type(int16_t type, const std::string& name) {
  int16_t deduction_types = handles_[6];
  ignore_status(clear_record_buffer(kData, deduction_types));
  put_text(147, name, deduction_types);
  int32_t record = type;
  ignore_status(record_op(kData, &record, deduction_types, kRecordPutAllKeys));
}

// Adds the chain from its last detail to its first, so that each knows the next.
int32_t PayrollCompany::add_details(int32_t check, const CheckSpec& spec, bool pay) {
  int16_t details = handles_[14];
  int32_t next = 0;
  size_t count = pay ? spec.pay.size() : spec.deductions.size();
  // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0, and
  // an empty list returns 0. If three lines are added as records 7, 8 and 9, the last line is 7
  // with next 0, the middle one is 8 with next 7, and the first is 9 with next 8; 9 is returned.
  for (size_t i = count; i-- > 0;) {
    ignore_status(clear_record_buffer(kData, details));
    // Each detail points back to its check as well as on to the next detail.
    put_number(5, check, details);
    put_number(6, next, details);
    if (pay) {
      const PayLine& p = spec.pay[i];
      put_number(280, p.type, details);
      put_number(283, p.hours[0], details);
      put_number(284, p.hours[1], details);
      put_number(285, p.hours[2], details);
      put_number(286, p.rate_or_amount, details);
      put_text(287, p.rate ? "Y" : " ", details);
      put_number(288, p.extra_hours, details);
      put_number(289, p.extra_rate, details);
    } else {
      put_number(280, spec.deductions[i].type, details);
      put_number(291, spec.deductions[i].amount, details);
    }
    int32_t record = 0;
    if (record_op(kData, &record, details, kRecordAdd) != kOk) return -1;
    next = record;
  }
  return next;
}

int32_t PayrollCompany::add_check(const CheckSpec& spec) {
  int16_t checks = handles_[13];
  ignore_status(clear_record_buffer(kData, checks));
  put_text(16, spec.employee_number, checks);
  put_number(275, spec.date, checks);
  put_number(5, spec.employee, checks);
  // Right-aligned in its 8 characters, as the check printing writes it.
  std::string number = spec.number;
  // "1234" gets four blanks in front; a number of 8 characters or more is passed on as it is.
  if (number.size() < 8) number = std::string(8 - number.size(), ' ') + number;
  put_text(262, number, checks);
  put_text(263, spec.manual ? "Y" : "N", checks);
  // Fills fields 264, 265 and 266.
  for (int i = 0; i < 3; ++i) put_number(static_cast<int16_t>(264 + i), spec.hours[i], checks);
  put_number(270, spec.direct_deposit, checks);
  put_number(271, spec.net_pay, checks);
  put_number(kCheckGrossPay.number, spec.gross_pay, checks);
  put_number(kCheckTotalDeductions.number, spec.total_deductions, checks);
  put_number(276, 1, checks);
  put_number(277, spec.status, checks);
  int32_t record = 0;
  // The check has to be added before its details, because they store its record number, which is
  // not known until now.
  if (record_op(kData, &record, checks, kRecordAdd) != kOk) return -1;
  int32_t first_pay = add_details(record, spec, true);
  int32_t first_deduction = add_details(record, spec, false);
  // Only now are both chain heads known. The check is loaded again so that the put writes back its
  // full contents with fields 8 and 10 filled in.
  if (record_op(kData, &record, checks, kRecordGet) != kOk) return -1;
  put_number(8, first_pay, checks);
  put_number(10, first_deduction, checks);
  if (record_op(kData, &record, checks, kRecordPut) != kOk) return -1;
  return record;
}

void PayrollCompany::link_detail(int32_t detail, int32_t next) {
  int16_t details = handles_[14];
  // `detail` is a copy, so the caller's number stays as it is whatever the call does with it.
  if (record_op(kData, &detail, details, kRecordGet) != kOk) return;
  // The new link is not checked: 0 cuts the chain here, and the number of an earlier detail closes
  // it into a circle.
  put_number(6, next, details);
  ignore_status(record_op(kData, &detail, details, kRecordPut));
}

int32_t PayrollCompany::first_pay_detail(int32_t check) {
  int16_t checks = handles_[13];
  // A check that cannot be read gives 0, the same as a check without pay lines.
  if (record_op(kData, &check, checks, kRecordGet) != kOk) return 0;
  return static_cast<int32_t>(get_number(8, checks));
}

}  // namespace qx::testing

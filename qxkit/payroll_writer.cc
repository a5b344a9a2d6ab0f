#include "qxkit/payroll_writer.h"

#include <array>
#include <cstring>
#include <vector>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

namespace {

constexpr int16_t kData = 2;
constexpr Status kInUse = kRecordInUse;

std::string union_key(int number) { return text_of("~~~%03d", number); }

}  // namespace

bool PayrollWriter::put_text(int file, int field, const std::string& text) {
  // A buffer wider than any field, so that a dictionary that gives the field another
  // type can never make put_field read past the text.
  std::array<char, 260> buffer{};
  std::strncpy(buffer.data(), text.c_str(), buffer.size() - 1);
  Status st = put_field(kData, static_cast<int16_t>(field), buffer.data(), handle(file));
  if (st != kOk && bad_field_ == 0) bad_file_ = file, bad_field_ = field;
  return st == kOk;
}

bool PayrollWriter::put_number(int file, int field, double value) {
  Status st = put_number_field(kData, static_cast<int16_t>(field), value, handle(file));
  if (st != kOk && bad_field_ == 0) bad_file_ = file, bad_field_ = field;
  return st == kOk;
}

// Field 290: the union number and a flag byte, stored as they are.
bool PayrollWriter::put_union(int file, uint8_t union_number) {
  std::array<uint8_t, 260> buffer{};
  buffer[0] = union_number;
  Status st = put_field(kData, 290, buffer.data(), handle(file));
  if (st != kOk && bad_field_ == 0) bad_file_ = file, bad_field_ = 290;
  return st == kOk;
}

bool PayrollWriter::failed_field(std::string* why) {
  if (bad_field_ == 0) return false;
  *why = text_of("the installation's dictionary has no field %d in file %d", bad_field_, bad_file_);
  return true;
}

bool PayrollWriter::add(int file, int32_t* record, std::string* why) {
  if (failed_field(why)) return false;
  Status st = record_op(kData, record, handle(file), kRecordAdd);
  if (st != kOk) {
    *why = st == 31 ? text_of("file %d (%s) is full", file, s_->file(file)->path.c_str())
                    : status_text(st, text_of("adding a record to file %d", file));
    return false;
  }
  return true;
}

bool PayrollWriter::put(int file, int32_t record, std::string* why) {
  if (failed_field(why)) return false;
  Status st = record_op(kData, &record, handle(file), kRecordPut);
  if (st != kOk) *why = status_text(st, text_of("writing record %ld of file %d", record, file));
  return st == kOk;
}

bool PayrollWriter::get(int file, int32_t record, std::string* why) {
  Status st = record_op(kData, &record, handle(file), kRecordGet);
  if (st != kOk) *why = status_text(st, text_of("reading record %ld of file %d", record, file));
  return st == kOk;
}

// Adds the record in the buffer as record `wanted`: the file's next-free hint is set to
// it first, so the add takes it when it is free.
bool PayrollWriter::add_at(int file, int32_t wanted, const char* what, std::string* why) {
  if (failed_field(why)) return false;
  const int16_t h = handle(file);
  FileHeader header;
  if (Status st = read_file_header(&header, h); st != kOk) {
    *why = status_text(st, text_of("reading the header of file %d", file));
    return false;
  }
  if (wanted < 1 || wanted > header.capacity) {
    *why = text_of("%s %ld does not fit file %d, which holds records 1 to %ld", what, wanted, file,
                   header.capacity);
    return false;
  }
  if (record_in_use(wanted, h) == kInUse) {
    *why = text_of("%s %ld is in the company already", what, wanted);
    return false;
  }
  if (Status st = lock_record_wait(0, h); st != kOk) {
    *why = status_text(st, text_of("locking the header of file %d", file));
    return false;
  }
  if (Status st = read_file_header(&header, h); st != kOk) {
    ignore_status(unlock_record(0, h));
    *why = status_text(st, text_of("reading the header of file %d", file));
    return false;
  }
  header.next_free = wanted;
  if (Status st = write_file_header(&header, h); st != kOk) {
    ignore_status(unlock_record(0, h));
    *why = status_text(st, text_of("writing the header of file %d", file));
    return false;
  }
  int32_t got = 0;
  if (!add(file, &got, why)) return false;
  if (got != wanted) {
    ignore_status(record_op(kData, &got, h, kRecordDelete));
    *why = text_of("%s %ld could not be given its own record in file %d", what, wanted, file);
    return false;
  }
  return true;
}

bool PayrollWriter::add_pay_type(const PayType& p, std::string* why) {
  ignore_status(clear_record_buffer(kData, handle(kPayTypeFile)));
  put_text(kPayTypeFile, 108, p.name);
  put_text(kPayTypeFile, 113, std::string(1, p.class_letter));
  put_text(kPayTypeFile, 116, std::string(1, p.memo));
  put_text(kPayTypeFile, 146, std::string(1, p.memo_paid));
  put_number(kPayTypeFile, 358, p.union_class);
  put_number(kPayTypeFile, 109, p.standard_rate);
  return add_at(kPayTypeFile, p.number, "pay type", why);
}

bool PayrollWriter::add_deduction_type(const DeductionType& d, std::string* why) {
  ignore_status(clear_record_buffer(kData, handle(kDeductionTypeFile)));
  put_text(kDeductionTypeFile, 147, d.name);
  put_text(kDeductionTypeFile, 148, std::string(1, d.kind));
  put_number(kDeductionTypeFile, 149, d.standard_percent);
  return add_at(kDeductionTypeFile, d.number, "deduction type", why);
}

bool PayrollWriter::add_union(const Union& u, std::string* why) {
  ignore_status(clear_record_buffer(kData, handle(kUnionFile)));
  put_text(kUnionFile, 241, union_key(u.number));
  put_text(kUnionFile, 242, u.name);
  put_number(kUnionFile, 259, u.deduction_type);
  put_text(kUnionFile, 350, std::string(1, u.code));
  put_number(kUnionFile, 351, u.union_class);
  int32_t record = 0;
  return add(kUnionFile, &record, why);
}

bool PayrollWriter::add_employee(const Employee& e, int32_t* record, std::string* why) {
  const int f = kEmployeeFile;
  ignore_status(clear_record_buffer(kData, handle(f)));
  put_text(f, 16, e.number);
  put_text(f, 17, e.name);
  put_text(f, 19, e.street);
  put_text(f, 20, e.city);
  put_number(f, 35, e.hire_date);
  put_number(f, 37, e.last_pay_date);
  put_number(f, 41, e.pay_kind);
  put_text(f, 43, std::string(1, e.status));
  put_number(f, 50, e.department);
  put_number(f, 51, e.division);
  put_number(f, 52, e.job_class);
  put_number(f, 68, e.deposit_group);
  const Leave* leaves[] = {&e.sick, &e.vacation, &e.other};
  for (int k = 0; k < 3; ++k) {
    const int b = 53 + 5 * k;  // balance, used, rate, maximum, class
    put_number(f, b, leaves[k]->balance);
    put_number(f, b + 1, leaves[k]->used);
    put_number(f, b + 2, leaves[k]->rate);
    put_number(f, b + 3, leaves[k]->maximum);
    put_text(f, b + 4, leaves[k]->class_code);
  }
  // Month, quarter and year: hours (accrual bases), gross, direct deposit, taxable.
  const double hours[] = {e.hours.month, e.hours.quarter, e.hours.year};
  const Cents* money[][3] = {
      {&e.gross.month, &e.gross.quarter, &e.gross.year},
      {&e.direct_deposit.month, &e.direct_deposit.quarter, &e.direct_deposit.year},
      {&e.taxable.month, &e.taxable.quarter, &e.taxable.year}};
  for (int p = 0; p < 3; ++p) {
    const int b = 87 + 7 * p;  // 87, 94, 101
    put_number(f, b, hours[p]);
    for (int m = 0; m < 3; ++m) put_number(f, b + 2 + 2 * m, from_cents(*money[m][p]));
  }
  if (!add(f, record, why)) return false;

  // The period-to-date chains, each written from its end.
  int32_t next = 0;
  for (auto it = e.period_deductions.rbegin(); it != e.period_deductions.rend(); ++it) {
    const int g = kPeriodDeductionFile;
    ignore_status(clear_record_buffer(kData, handle(g)));
    put_number(g, 5, *record);
    put_number(g, 6, next);
    put_union(g, it->union_number);
    put_number(g, 294, it->type);
    put_number(g, 295, from_cents(it->amount.month));
    put_number(g, 296, from_cents(it->employer.month));
    put_number(g, 297, from_cents(it->amount.quarter));
    put_number(g, 298, from_cents(it->employer.quarter));
    put_number(g, 299, from_cents(it->amount.year));
    put_number(g, 300, from_cents(it->employer.year));
    if (!add(g, &next, why)) return false;
  }
  const int32_t first_deduction = next;
  next = 0;
  for (auto it = e.period_pay.rbegin(); it != e.period_pay.rend(); ++it) {
    const int g = kPeriodPayFile;
    ignore_status(clear_record_buffer(kData, handle(g)));
    put_number(g, 5, *record);
    put_number(g, 6, next);
    put_union(g, it->union_number);
    put_number(g, 309, it->type);
    const double quantity[] = {it->quantity.month, it->quantity.quarter, it->quantity.year};
    const Cents amount[] = {it->amount.month, it->amount.quarter, it->amount.year};
    const double other[] = {it->other_quantity.month, it->other_quantity.quarter,
                            it->other_quantity.year};
    for (int p = 0; p < 3; ++p) {
      const int b = 310 + 5 * p;  // quantity, -, -, amount, class-T quantity
      put_number(g, b, quantity[p]);
      put_number(g, b + 3, from_cents(amount[p]));
      put_number(g, b + 4, other[p]);
    }
    if (!add(g, &next, why)) return false;
  }
  const int32_t first_pay = next;
  if (first_deduction == 0 && first_pay == 0) return true;
  // The employee's buffer still holds the record just added.
  put_number(f, 8, first_deduction);
  put_number(f, 10, first_pay);
  return put(f, *record, why);
}

bool PayrollWriter::add_check(int32_t employee_record, const std::string& employee_number,
                              const Check& c, std::string* why) {
  if (!get(kEmployeeFile, employee_record, why)) return false;
  double last_check = 0;
  ignore_status(get_number_field(kData, 335, handle(kEmployeeFile), &last_check));

  const int f = kCheckFile;
  ignore_status(clear_record_buffer(kData, handle(f)));
  put_text(f, 16, employee_number);
  put_number(f, 275, c.period_date);
  put_number(f, 5, employee_record);
  put_text(f, 262, c.number);
  put_text(f, 263, c.manual ? "Y" : "N");
  put_number(f, 264, c.regular_hours);
  put_number(f, 265, c.overtime_hours);
  put_number(f, 266, c.other_hours);
  put_number(f, 267, c.check_date);
  put_number(f, 268, from_cents(c.taxable));
  put_number(f, 270, from_cents(c.direct_deposit));
  put_number(f, 271, from_cents(c.net));
  put_number(f, 272, from_cents(c.gross));
  put_number(f, 273, from_cents(c.deductions));
  put_number(f, 274, from_cents(c.memo));
  put_number(f, 276, c.ready ? 1 : 0);
  put_number(f, 277, c.printed ? 1 : 0);
  put_text(f, 278, std::string(1, c.posted));
  int32_t check = 0;
  if (!add(f, &check, why)) return false;

  const int d = kDetailFile;
  int32_t next = 0;
  for (auto it = c.deduction_lines.rbegin(); it != c.deduction_lines.rend(); ++it) {
    ignore_status(clear_record_buffer(kData, handle(d)));
    put_number(d, 5, check);
    put_number(d, 6, next);
    put_number(d, 280, it->type);
    put_union(d, it->union_number);
    put_number(d, 291, from_cents(it->amount));
    put_number(d, 292, from_cents(it->employer));
    put_text(d, 48, it->work_code);
    if (!add(d, &next, why)) return false;
  }
  const int32_t first_deduction = next;
  next = 0;
  for (auto it = c.pay.rbegin(); it != c.pay.rend(); ++it) {
    ignore_status(clear_record_buffer(kData, handle(d)));
    put_number(d, 5, check);
    put_number(d, 6, next);
    put_number(d, 280, it->type);
    put_number(d, 283, it->regular_hours);
    put_number(d, 284, it->overtime_hours);
    put_number(d, 285, it->hours);
    put_number(d, 286, it->rate_or_amount);
    put_text(d, 287, std::string(1, it->rate_flag));
    put_number(d, 288, it->extra_hours);
    put_number(d, 289, it->extra_rate);
    put_union(d, it->union_number);
    put_number(d, 325, it->job);
    put_number(d, 400, it->merge);
    put_text(d, 48, it->work_code);
    if (!add(d, &next, why)) return false;
  }
  const int32_t first_pay = next;
  // The check's buffer still holds the check just added.
  put_number(f, 8, first_pay);
  put_number(f, 10, first_deduction);
  if (!put(f, check, why)) return false;

  // At the end of the employee's chain.
  const auto previous = static_cast<int32_t>(last_check);
  if (previous > 0) {
    if (!get(f, previous, why)) return false;
    put_number(f, 6, check);
    if (!put(f, previous, why)) return false;
  }
  if (!get(kEmployeeFile, employee_record, why)) return false;
  if (previous <= 0) put_number(kEmployeeFile, 334, check);
  put_number(kEmployeeFile, 335, check);
  return put(kEmployeeFile, employee_record, why);
}

}  // namespace qx::kit

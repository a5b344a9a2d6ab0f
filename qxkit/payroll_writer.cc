/*
 * Turns payroll structs into records of the company's data files through the record layer. An add
 * method clears the target file's buffer, fills it field by field and hands it to add or add_at.
 * The field puts do not stop it: the first failure is kept in bad_file_ and bad_field_, and the
 * next add or put is refused because of it. Pay and deduction types go in at a wanted record
 * number; the other records take the number the add returns, and chains are linked through it. An
 * employee must be added before its checks, since add_check reads and rewrites the employee's
 * record.
 */
#include "qxkit/payroll_writer.h"

#include <array>
#include <cstring>
#include <vector>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

namespace {

constexpr int16_t kData = kDataRecordType;
constexpr Status kInUse = kRecordInUse;

// Pads the number to three digits: 7 gives "~~~007", while 1234 keeps its four digits as
// "~~~1234".
std::string union_key(int number) { return fmt::format("~~~{:03}", number); }

}  // namespace

bool PayrollWriter::put_text(const PayrollField& field, const std::string& text) {
  // A buffer wider than any field, so that a dictionary that gives the field another
  // type can never make put_field read past the text.
  std::array<char, 260> buffer{};
  // At most 259 characters are copied into a buffer of zeros, so the last byte stays a terminator
  // whatever the length. Copying from c_str() also ends the text at an embedded zero: a
  // one-character string holding '\0' is written as an empty text.
  std::strncpy(buffer.data(), text.c_str(), buffer.size() - 1);
  Status st = put_field(kDataRecordType, field.number, buffer.data(), handle(field.file));
  // A later failure does not replace the first, so the message names the field that went wrong
  // first.
  if (st != kOk && bad_field_ == 0) bad_file_ = field.file, bad_field_ = field.number;
  return st == kOk;
}

// Dates, flags and record links pass through here as doubles too. A 32-bit record number fits a
// double exactly, so a link loses nothing on the way.
bool PayrollWriter::put_number(const PayrollField& field, double value) {
  Status st = put_number_field(kDataRecordType, field.number, value, handle(field.file));
  if (st != kOk && bad_field_ == 0) bad_file_ = field.file, bad_field_ = field.number;
  return st == kOk;
}

// The union number and a flag byte, stored as they are.
bool PayrollWriter::put_union(const PayrollField& field, uint8_t union_number) {
  std::array<uint8_t, 260> buffer{};
  // The byte is the number itself, not its digits: union 12 is stored as the byte 12. The flag
  // byte after it stays 0 from the buffer's zeros.
  buffer[0] = union_number;
  Status st = put_field(kDataRecordType, field.number, buffer.data(), handle(field.file));
  if (st != kOk && bad_field_ == 0) bad_file_ = field.file, bad_field_ = field.number;
  return st == kOk;
}

// True once a put has failed in this writer's life. Nothing sets bad_field_ back to 0, so from
// then on add, add_at and put all refuse, and *why is written only in that case.
bool PayrollWriter::failed_field(std::string* why) {
  if (bad_field_ == 0) return false;
  *why = fmt::format("the installation's dictionary has no field {} in file {}", bad_field_,
                     bad_file_);
  return true;
}

bool PayrollWriter::add(int file, int32_t* record, std::string* why) {
  if (failed_field(why)) return false;
  // The add leaves the new record's number in *record, and the callers build their links from it.
  // A link held in the same variable must therefore be in the record buffer before this call.
  Status st = record_op(kData, record, handle(file), kRecordAdd);
  if (st != kOk) {
    *why = st == kFileFull ? fmt::format("file {} ({}) is full", file, s_->file(file)->path)
                           : status_text(st, fmt::format("adding a record to file {}", file));
    return false;
  }
  return true;
}

// Writes whatever the file's buffer holds now, so the buffer must hold this very record: either
// just added or just read with get, with only the changed fields put since.
bool PayrollWriter::put(int file, int32_t record, std::string* why) {
  if (failed_field(why)) return false;
  Status st = record_op(kData, &record, handle(file), kRecordPut);
  if (st != kOk) *why = status_text(st, fmt::format("writing record {} of file {}", record, file));
  return st == kOk;
}

// Replaces the contents of the file's buffer, so a record being filled there must be added or put
// first. A failed field does not stop the reading; it stops the put that follows.
bool PayrollWriter::get(int file, int32_t record, std::string* why) {
  Status st = record_op(kData, &record, handle(file), kRecordGet);
  if (st != kOk) *why = status_text(st, fmt::format("reading record {} of file {}", record, file));
  return st == kOk;
}

// Adds the record in the buffer as record `wanted`: the file's next-free hint is set to
// it first, so the add takes it when it is free.
bool PayrollWriter::add_at(int file, int32_t wanted, const char* what, std::string* why) {
  // Checked before the lock is taken. No field is put between here and the add, so the same check
  // inside add cannot fail while the header is locked.
  if (failed_field(why)) return false;
  const int16_t h = handle(file);
  FileHeader header;
  if (Status st = read_file_header(&header, h); st != kOk) {
    *why = status_text(st, fmt::format("reading the header of file {}", file));
    return false;
  }
  // Records count from 1, as 0 is the header. With a capacity of 50, the numbers 1 and 50 pass,
  // and 0 and 51 are refused before anything is locked or written.
  if (wanted < 1 || wanted > header.capacity) {
    *why = fmt::format("{} {} does not fit file {}, which holds records 1 to {}", what, wanted,
                       file, header.capacity);
    return false;
  }
  if (record_in_use(wanted, h) == kInUse) {
    *why = fmt::format("{} {} is in the company already", what, wanted);
    return false;
  }
  // Record 0 stands for the header in the lock calls. The lock is waited for, since stations may
  // be changing the same header.
  if (Status st = lock_record_wait(0, h); st != kOk) {
    *why = status_text(st, fmt::format("locking the header of file {}", file));
    return false;
  }
  // Read again under the lock: another station may have changed the header since the first
  // reading, and writing that older copy back would undo its change.
  if (Status st = read_file_header(&header, h); st != kOk) {
    ignore_status(unlock_record(0, h));
    *why = status_text(st, fmt::format("reading the header of file {}", file));
    return false;
  }
  header.next_free = wanted;
  if (Status st = write_file_header(&header, h); st != kOk) {
    ignore_status(unlock_record(0, h));
    *why = status_text(st, fmt::format("writing the header of file {}", file));
    return false;
  }
  int32_t got = 0;
  if (!add(file, &got, why)) return false;
  // The hint is only a hint. If the add took record 12 where 7 was wanted, record 12 is deleted
  // again, because the record number is the type's number and a type in the wrong record would
  // answer to another number.
  if (got != wanted) {
    ignore_status(record_op(kData, &got, h, kRecordDelete));
    *why = fmt::format("{} {} could not be given its own record in file {}", what, wanted, file);
    return false;
  }
  return true;
}

bool PayrollWriter::add_pay_type(const PayType& p, std::string* why) {
  // Without the clearing, a field not put below would keep its value from the record that was in
  // the buffer before. The puts' results are not looked at here, as add_at refuses after a failed
  // one.
  ignore_status(clear_record_buffer(kData, handle(kPayTypeFile)));
  put_text(kPayTypeName, p.name);
  put_text(kPayTypeClass, std::string(1, p.class_letter));
  put_text(kPayTypeMemoPay, std::string(1, p.memo));
  put_text(kPayTypeMemoPaidOnCheck, std::string(1, p.memo_paid));
  put_number(kPayTypeUnionClass, p.union_class);
  put_number(kPayTypeStandardRate, p.standard_rate);
  // The type's number is in none of the fields above; only the record's place in the file tells
  // it.
  return add_at(kPayTypeFile, p.number, "pay type", why);
}

bool PayrollWriter::add_deduction_type(const DeductionType& d, std::string* why) {
  ignore_status(clear_record_buffer(kData, handle(kDeductionTypeFile)));
  put_text(kDeductionTypeName, d.name);
  put_text(kDeductionTypeKind, std::string(1, d.kind));
  put_number(kDeductionTypeStandardPercent, d.standard_percent);
  return add_at(kDeductionTypeFile, d.number, "deduction type", why);
}

bool PayrollWriter::add_union(const Union& u, std::string* why) {
  ignore_status(clear_record_buffer(kData, handle(kUnionFile)));
  // The union's number is kept in this key text, so the record itself may land wherever the add
  // puts it, unlike the pay and deduction types.
  put_text(kUnionKey, union_key(u.number));
  put_text(kUnionName, u.name);
  put_number(kUnionDeductionType, u.deduction_type);
  put_text(kUnionCode, std::string(1, u.code));
  put_number(kUnionClass, u.union_class);
  int32_t record = 0;
  return add(kUnionFile, &record, why);
}

bool PayrollWriter::add_employee(const Employee& e, int32_t* record, std::string* why) {
  const int f = kEmployeeFile;
  ignore_status(clear_record_buffer(kData, handle(f)));
  put_text(kEmployeeNumber, e.number);
  put_text(kEmployeeName, e.name);
  put_text(kEmployeeStreet, e.street);
  put_text(kEmployeeCityStateZip, e.city);
  put_number(kEmployeeAnniversaryDate, e.hire_date);
  put_number(kEmployeeLastPayDate, e.last_pay_date);
  put_number(kEmployeePayKind, e.pay_kind);
  put_text(kEmployeeStatus, std::string(1, e.status));
  put_number(kEmployeeDepartment, e.department);
  put_number(kEmployeeDivision, e.division);
  put_number(kEmployeeJobClass, e.job_class);
  put_number(kEmployeeDepositGroup, e.deposit_group);
  // The loop pairs leaves[k] with kLeaveFields[k], so the order here must stay the order of that
  // table.
  const Leave* leaves[] = {&e.sick, &e.vacation, &e.other};
  for (int k = 0; k < 3; ++k) {
    const LeaveFields& l = kLeaveFields[k];
    put_number(l.balance, leaves[k]->balance);
    put_number(l.used, leaves[k]->used);
    put_number(l.rate, leaves[k]->rate);
    put_number(l.maximum, leaves[k]->maximum);
    put_text(l.class_code, leaves[k]->class_code);
  }
  // Month, quarter and year: hours (accrual bases), gross, direct deposit, taxable.
  constexpr PayrollField kHours[] = {kEmployeeMonthHours, kEmployeeQuarterHours,
                                     kEmployeeYearHours};
  // A row is one kind of amount and a column one period, and money below must have the same shape:
  // kMoney[1][2] and money[1][2] are both the direct deposit of the year.
  constexpr PayrollField kMoney[][3] = {
      {kEmployeeMonthGross, kEmployeeQuarterGross, kEmployeeYearGross},
      {kEmployeeMonthDirectDeposit, kEmployeeQuarterDirectDeposit, kEmployeeYearDirectDeposit},
      {kEmployeeMonthTaxable, kEmployeeQuarterTaxable, kEmployeeYearTaxable}};
  const double hours[] = {e.hours.month, e.hours.quarter, e.hours.year};
  const Cents* money[][3] = {
      {&e.gross.month, &e.gross.quarter, &e.gross.year},
      {&e.direct_deposit.month, &e.direct_deposit.quarter, &e.direct_deposit.year},
      {&e.taxable.month, &e.taxable.quarter, &e.taxable.year}};
  for (int p = 0; p < 3; ++p) {
    put_number(kHours[p], hours[p]);
    for (int m = 0; m < 3; ++m) put_number(kMoney[m][p], from_cents(*money[m][p]));
  }
  // The employee goes in before its chains, because *record is written into each of their records.
  if (!add(f, record, why)) return false;

  // The period-to-date chains, each written from its end.
  int32_t next = 0;
  // Take three deductions A, B and C, and adds that return 7, 8 and 9. C goes in first with link 0
  // and becomes 7, B links to 7 and becomes 8, A links to 8 and becomes 9. The chain then starts
  // at 9 and runs in the list's order.
  for (auto it = e.period_deductions.rbegin(); it != e.period_deductions.rend(); ++it) {
    const int g = kPeriodDeductionFile;
    ignore_status(clear_record_buffer(kData, handle(g)));
    put_number(kPtdDeductionEmployeeRecord, *record);
    // Put before the add, which overwrites next with this record's own number for the following
    // turn.
    put_number(kPtdDeductionNext, next);
    put_union(kPtdDeductionUnion, it->union_number);
    put_number(kPtdDeductionType, it->type);
    // In each period's pair of fields the first holds the amount and the second the employer's
    // part.
    put_number(kPtdDeductionMonth1, from_cents(it->amount.month));
    put_number(kPtdDeductionMonth2, from_cents(it->employer.month));
    put_number(kPtdDeductionQuarter1, from_cents(it->amount.quarter));
    put_number(kPtdDeductionQuarter2, from_cents(it->employer.quarter));
    put_number(kPtdDeductionYear1, from_cents(it->amount.year));
    put_number(kPtdDeductionYear2, from_cents(it->employer.year));
    if (!add(g, &next, why)) return false;
  }
  const int32_t first_deduction = next;
  // Starting from 0 again ends the pay chain by itself; otherwise its last record would lead on
  // into the deductions.
  next = 0;
  for (auto it = e.period_pay.rbegin(); it != e.period_pay.rend(); ++it) {
    const int g = kPeriodPayFile;
    ignore_status(clear_record_buffer(kData, handle(g)));
    put_number(kPtdPayEmployeeRecord, *record);
    put_number(kPtdPayNext, next);
    put_union(kPtdPayUnion, it->union_number);
    put_number(kPtdPayType, it->type);
    const double quantity[] = {it->quantity.month, it->quantity.quarter, it->quantity.year};
    const Cents amount[] = {it->amount.month, it->amount.quarter, it->amount.year};
    const double other[] = {it->other_quantity.month, it->other_quantity.quarter,
                            it->other_quantity.year};
    constexpr PayrollField kQuantity[] = {kPtdPayMonthQuantity, kPtdPayQuarterQuantity,
                                          kPtdPayYearQuantity};
    constexpr PayrollField kAmount[] = {kPtdPayMonthAmount, kPtdPayQuarterAmount,
                                        kPtdPayYearAmount};
    constexpr PayrollField kOther[] = {kPtdPayMonthOtherQuantity, kPtdPayQuarterOtherQuantity,
                                       kPtdPayYearOtherQuantity};
    for (int p = 0; p < 3; ++p) {
      put_number(kQuantity[p], quantity[p]);
      put_number(kAmount[p], from_cents(amount[p]));
      put_number(kOther[p], other[p]);
    }
    if (!add(g, &next, why)) return false;
  }
  const int32_t first_pay = next;
  // With no chain there is no link to store, and the employee's record is complete as it was
  // added.
  if (first_deduction == 0 && first_pay == 0) return true;
  // The employee's buffer still holds the record just added.
  put_number(kEmployeeFirstPtdDeduction, first_deduction);
  put_number(kEmployeeFirstPtdPay, first_pay);
  return put(f, *record, why);
}

bool PayrollWriter::add_check(int32_t employee_record, const std::string& employee_number,
                              const Check& c, std::string* why) {
  // Brings the employee into its buffer for the number of its last check. A wrong employee record
  // thus fails here, before any check is added.
  if (!get(kEmployeeFile, employee_record, why)) return false;
  double last_check = 0;
  ignore_status(
      get_number_field(kData, kEmployeeLastCheck.number, handle(kEmployeeFile), &last_check));

  const int f = kCheckFile;
  ignore_status(clear_record_buffer(kData, handle(f)));
  put_text(kCheckEmployeeNumber, employee_number);
  put_number(kCheckPeriodDate, c.period_date);
  put_number(kCheckEmployeeRecord, employee_record);
  put_text(kCheckNumber, c.number);
  put_text(kCheckManual, c.manual ? "Y" : "N");
  put_number(kCheckRegularHours, c.regular_hours);
  put_number(kCheckOvertimeHours, c.overtime_hours);
  put_number(kCheckOtherHours, c.other_hours);
  put_number(kCheckDate, c.check_date);
  put_number(kCheckTaxablePay, from_cents(c.taxable));
  put_number(kCheckDirectDeposit, from_cents(c.direct_deposit));
  put_number(kCheckNetAmount, from_cents(c.net));
  put_number(kCheckGrossPay, from_cents(c.gross));
  put_number(kCheckTotalDeductions, from_cents(c.deductions));
  put_number(kCheckMemoAmount, from_cents(c.memo));
  put_number(kCheckReady, c.ready ? 1 : 0);
  put_number(kCheckPrinted, c.printed ? 1 : 0);
  put_text(kCheckPostedMark, std::string(1, c.posted));
  int32_t check = 0;
  // The check is added without its links, because the lines below need its record number. They are
  // filled in by the put further down.
  if (!add(f, &check, why)) return false;

  const int d = kDetailFile;
  int32_t next = 0;
  // Deduction and pay lines share one file and one buffer but form two chains, built back to front
  // like the period-to-date records.
  for (auto it = c.deduction_lines.rbegin(); it != c.deduction_lines.rend(); ++it) {
    ignore_status(clear_record_buffer(kData, handle(d)));
    put_number(kDetailCheckRecord, check);
    put_number(kDetailNext, next);
    put_number(kDetailTypeNumber, it->type);
    put_union(kDetailUnion, it->union_number);
    put_number(kDetailDeductionAmount, from_cents(it->amount));
    put_number(kDetailEmployerAmount, from_cents(it->employer));
    put_text(kDetailUnionWorkCode, it->work_code);
    if (!add(d, &next, why)) return false;
  }
  const int32_t first_deduction = next;
  next = 0;
  for (auto it = c.pay.rbegin(); it != c.pay.rend(); ++it) {
    ignore_status(clear_record_buffer(kData, handle(d)));
    put_number(kDetailCheckRecord, check);
    put_number(kDetailNext, next);
    put_number(kDetailTypeNumber, it->type);
    put_number(kDetailHours1, it->regular_hours);
    put_number(kDetailHours2, it->overtime_hours);
    put_number(kDetailHours, it->hours);
    put_number(kDetailRateOrAmount, it->rate_or_amount);
    put_text(kDetailRateFlag, std::string(1, it->rate_flag));
    put_number(kDetailExtraHours, it->extra_hours);
    put_number(kDetailExtraRate, it->extra_rate);
    put_union(kDetailUnion, it->union_number);
    put_number(kDetailJobNumber, it->job);
    put_number(kDetailMergeFlag, it->merge);
    put_text(kDetailUnionWorkCode, it->work_code);
    if (!add(d, &next, why)) return false;
  }
  const int32_t first_pay = next;
  // The check's buffer still holds the check just added.
  put_number(kCheckFirstPayDetail, first_pay);
  put_number(kCheckFirstDeductionDetail, first_deduction);
  // Must come before the previous check is read, as that reading replaces the new check in the
  // same buffer.
  if (!put(f, check, why)) return false;

  // At the end of the employee's chain.
  const auto previous = static_cast<int32_t>(last_check);
  // If the employee's last check is 9 and the new one became 12, check 9 gets 12 as its next. For
  // a first check previous is 0 and there is nothing to link from.
  if (previous > 0) {
    if (!get(f, previous, why)) return false;
    put_number(kCheckNextCheck, check);
    if (!put(f, previous, why)) return false;
  }
  // Read afresh, so that the put below changes just the link fields of the record as it now
  // stands.
  if (!get(kEmployeeFile, employee_record, why)) return false;
  // Only a first check becomes the head of the chain; later ones move the tail alone.
  if (previous <= 0) put_number(kEmployeeFirstCheck, check);
  put_number(kEmployeeLastCheck, check);
  return put(kEmployeeFile, employee_record, why);
}

}  // namespace qx::kit

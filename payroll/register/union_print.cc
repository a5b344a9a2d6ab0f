#include "payroll/register/union_print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/decimal_rounding.h"
#include "data/field_access.h"
#include "data/field_values.h"
#include "data/path_table.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/data_field_numbers.h"
#include "payroll/payroll_bytes.h"
#include "payroll/register/first_equal_key.h"
#include "payroll/register/union_fields.h"
#include "payroll/register/union_lookup.h"
#include "payroll/register/union_pages.h"
#include "payroll/register/work_file.h"
#include "payroll/type_record.h"
#include "report/print_destination.h"
#include "report/print_device.h"
#include "report/print_failure.h"
#include "services/program_context.h"
#include "services/services.h"
#include "values/hours.h"

namespace qx {
namespace {

namespace uf = union_fields;

constexpr int16_t kWorkFileNameKind = 3;  // report_name_error: the work file's name

// The printing of one work file.
struct Walk {
  UnionState& state;
  int16_t work;
  UnionHeader header;
  UnionPages& pages;
  char employee[kUnionEmployeeBytes] = {};  // the current employee number
};

// One group of lines (a union code letter, an employee and a union number) and where
// its pay lines and its deduction lines stand; 0 when none is left.
struct Group {
  uint8_t first[kUnionRecordSize] = {};
  int32_t pay = 0;
  int32_t deduction = 0;
  int32_t last = 0;  // the highest record of the group taken so far
  uint8_t pay_line[kUnionRecordSize] = {};
  uint8_t deduction_line[kUnionRecordSize] = {};
};

UnionPages& union_pages() {
  static UnionPages pages;
  return pages;
}

bool audit(const Walk& w) { return w.header.mode == UnionMode::kAudit; }
bool hours_minutes(const Walk& w) { return w.header.hours_minutes != 0; }

char letter(int16_t field, int16_t handle) {
  char text[4];
  ignore_status(get_text_field(uf::kDataRecord, field, handle, text, sizeof text));
  return text[0];
}

double rounded(const Walk& w, double amount) {
  return decimal_rounded(amount, w.state.control.decimals, kRoundHalfAway);
}

// Reads a record into the file's buffer; one that cannot be read leaves the buffer
// cleared, so that its fields print blank rather than those of the record before.
void read_record(int16_t handle, int32_t record) {
  if (record >= 1 && record_op(uf::kDataRecord, &record, handle, kRecordGet) == kOk) return;
  ignore_status(clear_record_buffer(uf::kDataRecord, handle));
}

// Record k of the work file; 34 zero bytes at or beyond the header's count, for the
// end record and for a record that cannot be read (shown with the work file's name).
void read_work_line(const Walk& w, int32_t k, uint8_t* record) {
  if (k >= 1 && k < w.header.count) {
    Status s = svc_read_block(record, k, kUnionRecordSize, w.work);
    if (s == kOk && !is_end_record(record)) return;
    if (s != kOk) ignore_status(report_name_error(kWorkFileNameKind, s));
  }
  fill_bytes(record, kUnionRecordSize, 0);
}

bool zero_record(const uint8_t* record) { return all_equal(record, kUnionRecordSize, 0); }

// The line's employee, through its check in Audit mode.
void read_line_employee(const Walk& w, const UnionLine& l) {
  const UnionFiles& f = w.state.files;
  int32_t employee = 0;
  if (audit(w)) {
    read_record(f.details, l.record);
    read_record(f.checks, data_whole(uf::kDetailCheckRecord, f.details));
    employee = data_whole(uf::kCheckEmployeeRecord, f.checks);
  } else {
    int16_t file = l.kind == LineKind::kPay ? f.period_pay : f.period_deductions;
    read_record(file, l.record);
    employee = data_whole(uf::kPeriodEmployeeRecord, file);
  }
  read_record(f.employees, employee);
}

void take_union(Walk& w, uint8_t union_number) {
  UnionPageValues& v = w.pages.page;
  v.union_number = union_number;
  ignore_status(read_union(w.state.files, union_number, nullptr));  // blank when missing
}

// ---- The line values ----------------------------------------------------------

int period_index(const Walk& w) { return static_cast<int>(w.header.period) - 1; }

// Line variables 1 to 4 of a pay line and what it adds to the totals.
PayLineTotal take_pay_line(Walk& w, const UnionLine& l) {
  const UnionFiles& f = w.state.files;
  UnionLineValues& v = w.pages.line;
  bool hm = hours_minutes(w);
  PayLineTotal t;
  if (audit(w)) {
    int16_t d = f.details;
    read_line_employee(w, l);  // the detail, its check and the check's employee
    v.job = data_whole16(uf::kJobNumber, d);
    v.pay_type = data_whole16(uf::kDetailType, d);
    read_type_record(f.pay_types, v.pay_type);
    double hours = data_number(uf::kHours, d);
    double decimal_hours = hm ? to_decimal_hours_rounded(hours) : hours;
    char flag = letter(uf::kRateFlag, d);
    double amount = rounded(w, data_number(uf::kExtraHours, d) * data_number(uf::kExtraRate, d));
    double rate_or_amount = data_number(uf::kRateOrAmount, d);
    t.amount = rounded(w, amount + (flag == 'Y' ? decimal_hours * rate_or_amount : rate_or_amount));
    if (hm) hours = to_hours_minutes(decimal_hours);
    t.class_t = flag == 'T';
    double extra = data_number(uf::kExtraHours, d);
    t.quantity = t.class_t ? (hm ? to_hours_minutes(extra) : extra) : hours;
  } else {
    int16_t p = f.period_pay;
    read_line_employee(w, l);  // the period-to-date record and its employee
    v.job = 0;
    v.pay_type = data_whole16(uf::kPeriodPayType, p);
    read_type_record(f.pay_types, v.pay_type);
    int16_t first = uf::kPeriodPayValues[period_index(w)];
    t.amount = data_number(static_cast<int16_t>(first + uf::kPayAmountValue), p);
    t.class_t = letter(uf::kPayClassLetter, f.pay_types) == 'T';
    t.quantity = data_number(
        static_cast<int16_t>(t.class_t ? first + uf::kPayClassTQuantityValue : first), p);
  }
  t.pay_class = data_whole16(uf::kUnionPayClass, f.pay_types);
  v.amount = t.amount;
  format_union_hours(v.quantity, t.quantity, hm, w.header.clock != 0);
  return t;
}

// Line variables 5 to 7 of a deduction line.
void take_deduction_line(Walk& w, const UnionLine& l) {
  const UnionFiles& f = w.state.files;
  UnionLineValues& v = w.pages.line;
  if (audit(w)) {
    read_record(f.details, l.record);
    v.deduction_type = data_whole16(uf::kDetailType, f.details);
    v.first_value = data_number(uf::kDeductionValue1, f.details);
    v.second_value = data_number(uf::kDeductionValue2, f.details);
  } else {
    int16_t p = f.period_deductions;
    read_record(p, l.record);
    v.deduction_type = data_whole16(uf::kPeriodDeductionType, p);
    int16_t first = uf::kPeriodDeductionValues[period_index(w)];
    v.first_value = data_number(first, p);
    v.second_value = data_number(static_cast<int16_t>(first + 1), p);
  }
  read_type_record(f.deduction_types, v.deduction_type);
}

// ---- Totals and breaks --------------------------------------------------------

void make_texts(Walk& w) {
  make_hours_texts(w.pages.totals, hours_minutes(w), w.header.clock != 0);
}

void print_union_number_totals(Walk& w) {
  make_texts(w);
  print_union_set(w.pages, UnionRole::kUnionTotals);
  zero_union_number_totals(w.pages.totals);
}

void print_employee_totals(Walk& w) {
  make_texts(w);
  print_union_set(w.pages, UnionRole::kEmployeeTotals);
}

// The headings of the line's employee and union number.
void print_group_headings(Walk& w, const UnionLine& l) {
  read_line_employee(w, l);
  print_union_set(w.pages, UnionRole::kEmployeeHeading);
  take_union(w, l.union_number);
  print_union_set(w.pages, UnionRole::kUnionHeading);
  std::memcpy(w.employee, l.employee, sizeof w.employee);
}

void take_code(Walk& w, const UnionLine& l) {
  UnionPageValues& v = w.pages.page;
  v.code[0] = l.code;
  v.code[1] = '\0';
  union_name(w.state.files, l.union_number, v.union_name, sizeof v.union_name);
}

// A new union code letter: the totals of the one before, and a new page numbered 1.
void code_break(Walk& w, const UnionLine& l) {
  if (l.code == w.pages.page.code[0]) return;
  print_union_number_totals(w);
  print_employee_totals(w);
  print_union_set(w.pages, UnionRole::kCodeTotals);
  zero_all_totals(w.pages.totals);
  w.pages.page.page_number = 0;
  take_code(w, l);
  start_union_page(w.pages);
  print_group_headings(w, l);
}

void employee_and_union_breaks(Walk& w, const UnionLine& l) {
  if (std::memcmp(l.employee, w.employee, sizeof w.employee) != 0) {
    print_union_number_totals(w);
    print_employee_totals(w);
    zero_employee_totals(w.pages.totals);
    print_group_headings(w, l);
    return;
  }
  if (l.union_number == w.pages.page.union_number) return;
  if (w.pages.page.union_number != -1) {
    make_texts(w);
    print_union_set(w.pages, UnionRole::kUnionTotals);
  }
  zero_union_number_totals(w.pages.totals);
  take_union(w, l.union_number);
  print_union_set(w.pages, UnionRole::kUnionHeading);
}

// ---- The walk -----------------------------------------------------------------

// The group's first deduction line from record `low` on, found by its key.
int32_t first_deduction(const Walk& w, int32_t low, const uint8_t* line) {
  int32_t high = w.header.count - 1;  // the last line; the end record is no line
  if (low > high) return 0;
  uint8_t key[kGroupKeySize];
  deduction_group_key(line, key);
  uint8_t buffer[kUnionRecordSize];
  int32_t found = 0;
  ignore_status(find_first_equal_key(low, high, key, kGroupKeySize, buffer, kUnionRecordSize, 0,
                                     w.work, 0, 0, &found));  // a failure finds no line
  return found;
}

// The group that begins at record `start`, whose record is `line`.
void start_group(const Walk& w, int32_t start, const uint8_t* line, Group* g) {
  *g = Group{};
  copy_bytes(line, g->first, kUnionRecordSize);
  g->last = start;
  if (line_kind(line) == LineKind::kPay) {
    g->pay = start;
    copy_bytes(line, g->pay_line, kUnionRecordSize);
    g->deduction = first_deduction(w, start, line);
    if (g->deduction != 0) read_work_line(w, g->deduction, g->deduction_line);
  } else {
    g->deduction = start;
    copy_bytes(line, g->deduction_line, kUnionRecordSize);
  }
}

// The position after `position` when its record is a line of the group of that kind,
// otherwise 0 (another group, a line of the other kind, the end).
int32_t step(const Walk& w, const Group& g, int32_t position, LineKind kind, uint8_t* line) {
  if (position == 0) return 0;
  read_work_line(w, position + 1, line);
  if (zero_record(line) || !same_group(line, g.first) || line_kind(line) != kind) return 0;
  return position + 1;
}

void print_line(Walk& w, const Group& g) {
  bool pay = g.pay != 0;
  bool deduction = g.deduction != 0;
  UnionLine p = decode_union_line(g.pay_line);
  UnionLine d = decode_union_line(g.deduction_line);
  code_break(w, pay ? p : d);
  if (pay) {
    PayLineTotal t = take_pay_line(w, p);
    employee_and_union_breaks(w, p);
    add_pay_line(w.pages.totals, t, w.header.mode, hours_minutes(w));
  }
  if (deduction) {
    take_deduction_line(w, d);
    // A deduction line alone opens its employee and union number before its value is
    // added, so that it counts in its own employee's columns.
    if (!pay) employee_and_union_breaks(w, d);
    add_deduction_columns(w.pages.totals, w.header.union_list, d.union_number,
                          w.pages.line.second_value);
  }
  UnionRole role = pay && deduction ? UnionRole::kPayAndDeduction
                   : pay            ? UnionRole::kPayAlone
                                    : UnionRole::kDeductionAlone;
  print_union_set(w.pages, role);
}

void set_up(Walk& w, const uint8_t* first) {
  UnionPages& p = w.pages;
  UnionLine l = decode_union_line(first);
  p = UnionPages{};
  p.mode = w.header.mode;
  std::snprintf(p.page.subject, sizeof p.page.subject, "%s",
                union_report_subject(w.header.mode, w.header.period));
  describe_deduction_columns(w.header.union_list, p.page.columns, sizeof p.page.columns);
  take_code(w, l);
  start_print();
  bind_union_layout(p);
  p.page.union_number = -1;
  p.first_page = true;
  start_union_page(p);
  p.first_page = false;
  print_group_headings(w, l);
}

// A report that stopped at a failed write (shown) prints no totals: they would count
// lines it could not list.
void finish(Walk& w) {
  if (print_failure() == kOk) {
    print_union_number_totals(w);
    print_employee_totals(w);
    zero_employee_totals(w.pages.totals);
    make_texts(w);
    print_union_set(w.pages, UnionRole::kCodeTotals);
    zero_all_totals(w.pages.totals);
  }
  finish_report();
  stop_print();
}

void discard_work_file(int16_t work) {
  ignore_status(svc_close_file(work));
  ignore_status(delete_work_file());
}

}  // namespace

void print_union_lines(UnionState& state, int16_t work, const UnionHeader& header) {
  Walk w{state, work, header, union_pages()};
  uint8_t line[kUnionRecordSize];
  read_work_line(w, 1, line);
  if (!zero_record(line)) {
    set_up(w, line);
    Group g;
    start_group(w, 1, line, &g);
    for (;;) {
      while (g.pay != 0 || g.deduction != 0) {
        print_line(w, g);
        g.last = std::max({g.last, g.pay, g.deduction});
        g.pay = step(w, g, g.pay, LineKind::kPay, g.pay_line);
        g.deduction = step(w, g, g.deduction, LineKind::kDeduction, g.deduction_line);
      }
      if (print_failure() != kOk) break;  // the report has stopped at a failed write
      int32_t next = g.last + 1;
      read_work_line(w, next, line);
      if (zero_record(line)) break;
      start_group(w, next, line, &g);
    }
    finish(w);
  }
  release_print_layout();
  discard_work_file(work);
}

void print_union_report(UnionState& state, int16_t work, const UnionHeader& header) {
  program_context().report_number = header.report;
  if (load_print_layout() != kOk || select_destination() == kSelectionCancelled) {
    release_print_layout();
    discard_work_file(work);
    return;
  }
  print_union_lines(state, work, header);
}

}  // namespace qx

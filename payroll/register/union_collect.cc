#include "payroll/register/union_collect.h"

#include <cstring>

#include "data/field_values.h"
#include "data/path_table.h"
#include "data/record_file.h"
#include "payroll/chain_guard.h"
#include "payroll/data_field_numbers.h"
#include "payroll/payroll_bytes.h"
#include "payroll/register/screen_row.h"
#include "payroll/register/union_fields.h"
#include "payroll/register/union_lookup.h"
#include "payroll/register/union_work_file.h"
#include "payroll/register/work_file.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"
#include "sort/sort_memory.h"
#include "sort/start_sort.h"

namespace qx {
namespace {

namespace uf = union_fields;

constexpr int16_t kCollectLocation = 0;
constexpr int16_t kSortCursorRow = 19;
constexpr int16_t kPromptRow = 22;

// One collection into the open work file.
struct Collector {
  UnionState& state;
  int16_t work = -1;
  int32_t lines = 0;
  Status failure = kOk;  // a failed write or union lookup (shown) ends the collection
  UnionCache unions;
  char employee[kUnionEmployeeBytes] = {};
};

// The work file's failure, shown with its name at location 0.
Status show_work_file_failure(Status s) { return report_work_file_status(kCollectLocation, s); }

void take_employee_number(Collector& c, int16_t handle) {
  char text[256];
  ignore_status(get_text_field(uf::kDataRecord, uf::kEmployeeNumber, handle, text, sizeof text));
  std::memset(c.employee, 0, sizeof c.employee);
  std::memcpy(c.employee, text, strnlen(text, kUnionEmployeeBytes - 1));
}

bool code_in_range(const UnionOptions& o, char code) {
  auto letter = static_cast<uint8_t>(code);
  return letter >= static_cast<uint8_t>(o.lowest_code[0]) &&
         letter <= static_cast<uint8_t>(o.highest_code[0]);
}

// Reads the record that a key of `index` gave. False for a record to pass over: a free
// one (deleted after its key was found) or one that cannot be read (shown); a key
// naming a record past the data file marks the index damaged (message 32) and ends
// the collection with *failure set.
bool read_keyed_record(int32_t record, int16_t handle, int16_t index, Status* failure) {
  Status s = read_indexed_record(uf::kDataRecord, record, handle, index);
  if (s == kIndexDamaged) *failure = s;
  return s == kRecordInUse;
}

// Rules 1, 2, 4 and 5 for a line whose own values count (rule 3), and the line written
// when it passes them.
void take_line(Collector& c, UnionLine l) {
  if (c.failure != kOk || l.union_number == 0) return;
  const UnionOptions& o = c.state.options;
  const UnionInfo& u = c.unions.get(c.state.files, l.union_number);
  if (u.status != kOk && u.status != kKeyNotFound) {
    c.failure = u.status;  // the union index or file failed (shown): the report would miss lines
    return;
  }
  if (u.status != kOk || u.union_class < o.lowest_class || u.union_class > o.highest_class) return;
  l.code = u.code;
  if (!code_in_range(o, l.code)) return;
  if (l.kind == LineKind::kDeduction && u.deduction_type != l.type) return;
  uint8_t record[kUnionRecordSize];
  encode_union_line(l, record);
  Status s = svc_write_block(record, c.lines + 1, kUnionRecordSize, c.work);
  if (s != kOk) {
    c.failure = show_work_file_failure(s);
    return;
  }
  ++c.lines;
}

UnionLine line_of(const Collector& c, LineKind kind, int16_t type, int32_t record, int16_t handle) {
  UnionLine l;
  std::memcpy(l.employee, c.employee, sizeof l.employee);
  l.kind = kind;
  l.type = type;
  l.record = record;
  l.union_number = static_cast<uint8_t>(data_number(uf::kUnion, handle));  // its first byte
  return l;
}

// Reads record `record` of a chain into the file's buffer: false at the end of the
// chain, for a record that cannot be read (the record layer has shown it) and at a
// link back into the chain (shown here).
bool read_chain_record(ChainGuard& guard, int32_t record, int16_t handle) {
  if (record == 0) return false;
  if (!guard.first_visit(record)) {
    report_file_error(kShortTransfer, handle);
    return false;
  }
  return record_op(uf::kDataRecord, &record, handle, kRecordGet) == kOk;
}

// ---- Audit mode ---------------------------------------------------------------

// Rule 3 for a check's detail line: a work code (field 48), and with field 279 1 a
// value in 291 or 292.
bool detail_counts(int16_t details) {
  char code[256];
  ignore_status(get_text_field(uf::kDataRecord, uf::kWorkCode, details, code, sizeof code));
  if (all_spaces(code)) return false;
  return data_number(uf::kUnionFlag, details) != 1 ||
         data_number(uf::kDeductionValue1, details) != 0 ||
         data_number(uf::kDeductionValue2, details) != 0;
}

void collect_details(Collector& c, int32_t first, LineKind kind) {
  int16_t details = c.state.files.details;
  ChainGuard guard;
  guard.start();
  for (int32_t d = first; c.failure == kOk && read_chain_record(guard, d, details);
       d = data_whole(uf::kNextRecord, details)) {
    if (!detail_counts(details)) continue;
    take_line(c, line_of(c, kind, data_whole16(uf::kDetailType, details), d, details));
  }
}

Status collect_audit(Collector& c) {
  const UnionFiles& f = c.state.files;
  const UnionOptions& o = c.state.options;
  // Only the keys of the options' dates: the lines of other checks are all left out.
  IndexWalk checks(f.checks, f.check_index, o.first_date, o.last_date);
  for (;;) {
    int32_t check = 0;
    if (Status s = checks.next(&check); s != kOk || check == 0) return s;
    if (!read_keyed_record(check, f.checks, f.check_index, &c.failure)) {
      if (c.failure != kOk) return c.failure;
      continue;
    }
    double date = data_number(uf::kCheckDate, f.checks);
    if (date < o.first_date || date > o.last_date) continue;
    take_employee_number(c, f.checks);
    int32_t first_deduction = data_whole(uf::kFirstDeductionDetail, f.checks);
    int32_t first_pay = data_whole(uf::kFirstPayDetail, f.checks);
    collect_details(c, first_deduction, LineKind::kDeduction);
    collect_details(c, first_pay, LineKind::kPay);
    if (c.failure != kOk) return c.failure;
  }
}

// ---- Report mode --------------------------------------------------------------

// Rule 3 for a period-to-date record: a value of the period other than 0.
bool period_values_count(const Collector& c, LineKind kind, int16_t handle) {
  int p = static_cast<int>(c.state.period) - 1;
  int16_t first = kind == LineKind::kPay ? uf::kPeriodPayValues[p] : uf::kPeriodDeductionValues[p];
  int values = kind == LineKind::kPay ? 5 : 2;
  for (int i = 0; i < values; ++i) {
    if (data_number(static_cast<int16_t>(first + i), handle) != 0) return true;
  }
  return false;
}

void collect_period_records(Collector& c, int32_t first, LineKind kind) {
  const UnionFiles& f = c.state.files;
  int16_t file = kind == LineKind::kPay ? f.period_pay : f.period_deductions;
  int16_t type_field = kind == LineKind::kPay ? uf::kPeriodPayType : uf::kPeriodDeductionType;
  ChainGuard guard;
  guard.start();
  for (int32_t r = first; c.failure == kOk && read_chain_record(guard, r, file);
       r = data_whole(uf::kNextRecord, file)) {
    if (!period_values_count(c, kind, file)) continue;
    take_line(c, line_of(c, kind, data_whole16(type_field, file), r, file));
  }
}

Status collect_report(Collector& c) {
  const UnionFiles& f = c.state.files;
  IndexWalk employees(f.employees, f.employee_index);
  for (;;) {
    int32_t employee = 0;
    if (Status s = employees.next(&employee); s != kOk || employee == 0) return s;
    if (!read_keyed_record(employee, f.employees, f.employee_index, &c.failure)) {
      if (c.failure != kOk) return c.failure;
      continue;
    }
    take_employee_number(c, f.employees);
    int32_t first_deduction = data_whole(uf::kFirstPeriodDeduction, f.employees);
    int32_t first_pay = data_whole(uf::kFirstPeriodPay, f.employees);
    collect_period_records(c, first_deduction, LineKind::kDeduction);
    collect_period_records(c, first_pay, LineKind::kPay);
    if (c.failure != kOk) return c.failure;
  }
}

// ---- The file -----------------------------------------------------------------

UnionHeader header_of(const UnionState& state, int32_t count) {
  UnionHeader h;
  h.count = count;
  h.report = program_context().report_number;
  h.period = state.period;
  h.hours_minutes = state.control.hours_minutes;
  h.clock = state.control.clock;
  h.mode = state.mode;
  std::memcpy(h.union_list, state.union_list, sizeof h.union_list);
  return h;
}

// The end record after the last line and the header with the count.
Status close_collection(Collector& c) {
  uint8_t record[kUnionRecordSize];
  make_end_record(record);
  Status s = svc_write_block(record, c.lines + 1, kUnionRecordSize, c.work);
  if (s == kOk) {
    encode_union_header(header_of(c.state, c.lines + 1), record);
    s = svc_write_block(record, 0, kUnionRecordSize, c.work);
  }
  if (s != kOk) return show_work_file_failure(s);
  return kOk;
}

// The sort of the work file's `count` records: its lines and the end record.
Status start_union_sort(int32_t count) {
  char name[kWorkFileNameSize];
  Status s = work_file_name(name);
  if (s != kOk) return s;
  SortSpec spec{};
  if (!work_file_sort_spec(name, kUnionChainName, count, kUnionRecordSize, kUnionRecordSize,
                           &spec)) {
    return show_work_file_failure(kNotFound);
  }
  const SortSpec* specs[] = {&spec, nullptr};
  hand_work_file_to_sort(kUnionProgram);
  clear_screen_row(kPromptRow);
  print_at(kSortCursorRow, 0, 0, "");
  print_at(kPromptRow, 0, 0, "");
  return start_sort(specs);
}

}  // namespace

int32_t collect_union_lines(UnionState& state) {
  Collector c{state};
  uint8_t header[kUnionRecordSize];
  encode_union_header(header_of(state, 0), header);
  Status s = create_work_file(header, kUnionRecordSize, &c.work);
  if (s != kOk) return -s;
  s = state.mode == UnionMode::kAudit ? collect_audit(c) : collect_report(c);
  if (s == kOk && c.lines > 0) s = close_collection(c);
  // A close that fails may have lost what was written: the file is not sorted.
  const Status closed = svc_close_file(c.work);
  if (s == kOk && c.lines > 0 && closed != kOk) s = show_work_file_failure(closed);
  if (s != kOk || c.lines == 0) {
    ignore_status(delete_work_file());
    return -s;
  }
  return c.lines;
}

void collect_and_sort(UnionState& state) {
  int32_t lines = collect_union_lines(state);
  if (lines <= 0) return;
  Status s = start_union_sort(lines + 1);  // returns only after a failure
  // A request file that could not be made has been shown; one that could not be
  // written is shown here.
  show_message(kSortLocation, s, sort_request_display_name());
  ignore_status(delete_work_file());
}

}  // namespace qx

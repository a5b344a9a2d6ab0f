#include "payroll/register/direct_deposit_collect.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "data/path_table.h"
#include "data/record_file.h"
#include "payroll/check_date_skip.h"
#include "payroll/data_field_numbers.h"
#include "payroll/index_key_room.h"
#include "payroll/payroll_bytes.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/direct_deposit_print.h"
#include "payroll/register/work_file.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"
#include "sort/sort_memory.h"
#include "sort/start_sort.h"

namespace qx {
namespace {


constexpr int16_t kSortCursorRow = 19;

// The index walked and the data file it indexes.
struct IndexWalk {
  int16_t data;
  int16_t index;
};

IndexWalk walk_of(const DepositState& state) {
  const DepositFiles& f = state.files;
  return state.mode == DepositMode::kAudit ? IndexWalk{f.checks, f.check_index}
                                           : IndexWalk{f.employees, f.employee_index};
}

// A record number held in a field: a whole number within 32 bits (NaN gives 0).
int32_t record_number(int16_t field, int16_t handle) {
  double v = std::trunc(data_number(field, handle));
  if (!(v > 0)) return 0;
  return v < INT32_MAX ? static_cast<int32_t>(v) : INT32_MAX;
}

// The options' bounds in the record buffer of the walked file: the employee number,
// and in Audit mode the check date.
void put_bounds(const DepositState& state, const char* number_bound, double date_bound) {
  IndexWalk w = walk_of(state);
  int16_t number_field = state.mode == DepositMode::kAudit ? kCheckEmployeeNumber.number
                                                           : kEmployeeNumber.number;
  ignore_status(put_field(kDataRecordType, number_field, number_bound, w.data));
  if (state.mode == DepositMode::kAudit) {
    ignore_status(
        put_number_field(kDataRecordType, kCheckPeriodDate.number, date_bound, w.data));
  }
}

// The low key (the first number and date, the rest at its lowest) and the high key
// (the last number and date, the rest at its highest).
Status build_key_range(const DepositState& state, uint8_t* low, uint8_t* high,
                       int16_t* key_length) {
  IndexWalk w = walk_of(state);
  const DepositOptions& o = state.options;
  fill_record_buffer(w.data);
  put_bounds(state, o.last_number, o.last_date);
  Status s = build_key(high, INT32_MAX, w.data, w.index, key_length);
  if (s != kOk) return s;
  ignore_status(clear_record_buffer(kDataRecordType, w.data));
  put_bounds(state, o.first_number, o.first_date);
  return build_key(low, 0, w.data, w.index, key_length);
}

// A find that gives no record: the end of the index, or a failure to show.
Status end_of_walk(Status found, int16_t index) {
  if (found == kKeyNotFound) return kOk;
  report_file_error(found, index);
  return found;
}

// The text of a field as the selection compares it: zero-filled past its end, so that
// a comparison over a bound's length never reads what another record left.
void field_text(int16_t field, int16_t handle, char (&text)[kDepositTextSize]) {
  fill_bytes(text, sizeof text, 0);
  ignore_status(get_text_field(kDataRecordType, field, handle, text, sizeof text));
}

// Reads the record that a key of `index` gave into the buffer of `data`. False for an
// entry to pass over: a free record (deleted after its key was found) or one that
// cannot be read (shown); a key naming a record past the data file marks the index
// damaged (message 32) and sets *failure, which ends the collection.
bool read_keyed_record(int32_t record, int16_t data, int16_t index, Status* failure) {
  Status s = read_indexed_record(kDataRecordType, record, data, index);
  if (s == kIndexDamaged) *failure = s;
  return s == kRecordInUse;
}

// The records of one index entry read and the work record filled; false when the entry
// is not selected or its records cannot be read (the record layer has shown why; an
// index found damaged is also in *failure).
bool take_entry(const DepositState& state, int32_t found, DepositRecord* r, Status* failure) {
  const DepositFiles& f = state.files;
  const DepositOptions& o = state.options;
  int32_t employee = found;
  if (state.mode == DepositMode::kAudit) {
    if (!read_keyed_record(found, f.checks, f.check_index, failure)) return false;
    double date = data_number(kCheckPeriodDate.number, f.checks);
    if (date < o.first_date || date > o.last_date) return false;
    r->check = found;
    employee = record_number(kCheckEmployeeRecord.number, f.checks);
    if (record_op(kDataRecordType, &employee, f.employees, kRecordGet) != kOk) return false;
  } else if (!read_keyed_record(found, f.employees, f.employee_index, failure)) {
    return false;
  }
  char number_text[kDepositTextSize], name[kDepositTextSize];
  field_text(kEmployeeNumber.number, f.employees, number_text);
  field_text(kEmployeeName.number, f.employees, name);
  double group = data_number(kEmployeeDepositGroup.number, f.employees);
  if (!(group >= 0 && group <= UINT8_MAX)) return false;  // no group code: one byte
  if (!employee_selected(o, number_text, name, group)) return false;
  r->group = static_cast<uint8_t>(group);
  copy_bytes(number_text, r->employee_number, kEmployeeNumberBytes - 1);
  r->employee = employee;
  return true;
}

// The work file of a collection given up: closed and deleted, so that no entry takes
// it for a report. The failure that gave it up has been shown; a close or delete on
// the way out adds nothing the clerk can act on, and a file that stays is refused at
// the next entry (its header counts no record).
Status discard_work_file(int16_t work, Status s) {
  ignore_status(svc_close_file(work));
  ignore_status(delete_work_file());
  return s;
}

// Writes every selected entry of the walk as records 1, 2, ... of the work file. A
// failure has been shown.
Status collect_records(const DepositState& state, int16_t work, int32_t* count) {
  IndexWalk w = walk_of(state);
  std::vector<uint8_t> key(index_key_room(w.data, w.index)), high(key.size());
  int16_t length = 0;
  Status s = build_key_range(state, key.data(), high.data(), &length);
  if (s != kOk) return s;
  // Audit: only the keys of the options' dates, whose checks alone can be selected (the
  // employee index of the Report has no date: every key).
  const CheckDateSkip dates(w.data, w.index, state.options.first_date, state.options.last_date);
  for (;;) {
    int32_t found = 0;
    if (Status st = dates.find_next(key.data(), length, &found); st != kOk) {
      return end_of_walk(st, w.index);
    }
    if (compare_bytes(key.data(), high.data(), static_cast<size_t>(length)) > 0) return kOk;
    DepositRecord r;
    Status failure = kOk;
    bool taken = take_entry(state, found, &r, &failure);
    if (failure != kOk) return failure;
    if (!taken) continue;
    uint8_t bytes[kDepositRecordSize];
    encode_deposit_record(r, bytes);
    s = svc_write_block(bytes, *count + 1, kDepositRecordSize, work);
    if (s != kOk) return report_work_file_status(kDepositLocation, s);
    ++*count;
  }
}

DepositHeader header_of(const DepositState& state, int32_t count) {
  DepositHeader h;
  h.count = count;
  h.report = program_context().report_number;
  h.period = state.mode == DepositMode::kReport ? state.options.period[0] : '\0';
  h.mode = state.mode;
  return h;
}

Status start_deposit_sort(int32_t count) {
  char name[kWorkFileNameSize];
  Status s = work_file_name(name);
  if (s != kOk) return s;
  SortSpec spec{};
  if (!work_file_sort_spec(name, kDepositChainName, count, kDepositRecordSize, kDepositKeyLength,
                           &spec)) {
    return kNotFound;
  }
  const SortSpec* specs[] = {&spec, nullptr};
  print_at(kSortCursorRow, 0, 0, "");
  hand_work_file_to_sort(kDepositProgram);
  s = start_sort(specs);  // returns only after a failure
  hand_work_file_to_sort(0);
  return s;
}

}  // namespace

bool employee_selected(const DepositOptions& o, const char* number, const char* name,
                       double group) {
  auto number_compare = [number](const char* bound) {
    return compare_bytes(number, bound, std::strlen(bound) + 1);
  };
  auto name_compare = [name](const char* bound) {
    return compare_bytes(name, bound, std::strlen(bound));
  };
  if (number_compare(o.first_number) < 0 || number_compare(o.last_number) > 0) return false;
  if (name_compare(o.first_name) < 0 || name_compare(o.last_name) > 0) return false;
  return group >= o.lowest_group && group <= o.highest_group;
}

Status collect_deposits(DepositState& state) {
  uint8_t header[kDepositRecordSize];
  encode_deposit_header(header_of(state, 0), header);
  int16_t work = -1;
  Status s = create_work_file(header, kDepositRecordSize, &work);
  if (s != kOk) return s;
  int32_t count = 0;
  s = collect_records(state, work, &count);
  if (s != kOk) return discard_work_file(work, s);
  encode_deposit_header(header_of(state, count), header);
  s = svc_write_block(header, 0, kDepositRecordSize, work);
  if (s != kOk) return discard_work_file(work, report_work_file_status(kDepositLocation, s));
  if (state.options.lowest_group == state.options.highest_group) {
    print_deposit_work_file(state, work);
    return kOk;
  }
  // A close that fails may have lost what was written: the file is not sorted.
  s = svc_close_file(work);
  if (s != kOk) {
    ignore_status(delete_work_file());
    return report_work_file_status(kDepositLocation, s);
  }
  s = start_deposit_sort(count);
  // A request file that could not be made has been shown; one that could not be
  // written is shown here (the message line shows only the first of the two). The
  // work file goes: no later entry is to take it for a sorted one.
  show_message(kSortLocation, s, sort_request_display_name());
  ignore_status(delete_work_file());
  return s;
}

}  // namespace qx

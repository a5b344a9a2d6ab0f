#include "payroll/register/register_run.h"

#include "base/byte_order.h"
#include "data/field_values.h"
#include "data/path_table.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/register_check.h"
#include "payroll/register/register_pages.h"
#include "payroll/register/register_selection.h"
#include "payroll/register/register_summary.h"
#include "payroll/register/register_work.h"
#include "payroll/register/work_file.h"
#include "payroll/work_directory.h"
#include "report/print_destination.h"
#include "report/print_device.h"
#include "report/print_failure.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"
#include "sort/sort_memory.h"
#include "sort/start_sort.h"

namespace qx {
namespace {

constexpr int16_t kWorkFileNameKind = 3;
constexpr int16_t kSortCursorRow = 19;

// A report that stopped at a failed write (shown) lists no further check.
void print_visited(RegisterState& state, int32_t check) {
  print_check(state, check);
  if (print_failure() != kOk) state.walk_ended = true;
}

void collect_visited(RegisterState& state, int32_t check) {
  uint8_t record[kWorkRecordSize];
  encode_register_work_record(state.files.checks, check, record);
  Status s = svc_write_block(record, state.work_records, kWorkRecordSize, state.work_file);
  if (s != kOk) {
    ignore_status(report_name_error(kWorkFileNameKind, s));
    ignore_status(svc_close_file(state.work_file));
    state.work_file = -1;
    state.walk_ended = true;  // the run is given up
    return;
  }
  ++state.work_records;
}

// The work file closed and deleted.
void discard_work_file(int16_t* handle) {
  ignore_status(svc_close_file(*handle));
  *handle = -1;
  ignore_status(delete_work_file());
}

Status start_register_sort(int32_t count) {
  char name[kWorkFileNameSize];
  Status s = work_file_name(name);
  if (s != kOk) return s;
  SortSpec spec{};
  if (!work_file_sort_spec(name, kRegisterChainName, count, kWorkRecordSize, kWorkRecordSize,
                           &spec)) {
    return report_name_error(kWorkFileNameKind, kNotFound);
  }
  const SortSpec* specs[] = {&spec, nullptr};
  print_at(kSortCursorRow, 0, 0, "");
  hand_work_file_to_sort(kRegisterProgram);
  s = start_sort(specs);  // returns only after a failure
  hand_work_file_to_sort(0);
  return s;
}

// Prints the checks of the work file in its (sorted) order.
void print_work_file_checks(RegisterState& state, int16_t work, int32_t count) {
  for (int32_t k = 1; k <= count && print_failure() == kOk; ++k) {
    uint8_t record[kWorkRecordSize];
    Status s = svc_read_block(record, k, kWorkRecordSize, work);
    if (s != kOk) {
      ignore_status(report_name_error(kWorkFileNameKind, s));
      return;
    }
    int32_t check = register_work_check(record);
    if (check <= 0) continue;
    if (record_op(kDataRecordType, &check, state.files.checks, kRecordGet) != kOk) continue;
    print_check(state, check);
  }
}

}  // namespace

void prepare_report(RegisterState& state) {
  start_print();
  state.vars = RegisterVariables{};
  state.totals = RegisterTotals{};
  bind_register_layout(state);
  char directory[kPathEntrySize];
  state.pay_distribution = DistributionFile{};
  state.deduction_distribution = DistributionFile{};
  if (company_work_directory(directory) == kOk) {
    ignore_status(create_distribution_file(Distribution::kPay, directory, &state.pay_distribution));
    ignore_status(create_distribution_file(Distribution::kDeduction, directory,
                                           &state.deduction_distribution));
  }
}

void finish_register(RegisterState& state) {
  finish_report();
  stop_print();
  release_print_layout();
  remove_distribution_file(&state.pay_distribution);
  remove_distribution_file(&state.deduction_distribution);
}

// A report that stopped at a failed write gets no summary: its totals would be those
// of the checks it could not list as well.
void print_register(RegisterState& state) {
  prepare_report(state);
  ignore_status(walk_selected_checks(state, print_visited));
  if (print_failure() == kOk) print_summary(state);
  finish_register(state);
}

void print_sorted_register(RegisterState& state, int16_t work, int32_t count) {
  prepare_report(state);
  print_work_file_checks(state, work, count);
  if (print_failure() == kOk) print_summary(state);
  finish_register(state);
}

Status collect_for_sort(RegisterState& state) {
  uint8_t header[kWorkHeaderSize];
  uint8_t report = program_context().report_number;
  encode_register_work_header(0, report, header);
  Status s = create_work_file(header, kWorkHeaderSize, &state.work_file);
  if (s != kOk) return s;
  state.work_records = 1;
  ignore_status(walk_selected_checks(state, collect_visited));
  if (state.work_file < 0) {
    ignore_status(delete_work_file());
    return kDiskFull;
  }
  int32_t count = state.work_records - 1;
  encode_register_work_header(count, report, header);
  s = svc_write_block(header, 0, kWorkHeaderSize, state.work_file);
  if (s != kOk) {
    ignore_status(report_name_error(kWorkFileNameKind, s));
    discard_work_file(&state.work_file);
    return s;
  }
  // A close that fails may have lost what was written: the file is not sorted.
  s = svc_close_file(state.work_file);
  state.work_file = -1;
  if (s != kOk) {
    ignore_status(report_name_error(kWorkFileNameKind, s));
    ignore_status(delete_work_file());
    return s;
  }
  if (count < 1) {
    ignore_status(delete_work_file());
    return kOk;
  }
  s = start_register_sort(count);  // returns only after a failure
  // A request file that could not be made has been shown; one that could not be
  // written is shown here (the message line shows only the first of the two).
  show_message(kSortLocation, s, sort_request_display_name());
  ignore_status(delete_work_file());
  return s;
}

bool resume_after_sort(RegisterState& state) {
  uint8_t header[kWorkHeaderSize];
  int16_t work = -1;
  int32_t count = 0;
  FileHeader checks{};
  if (read_file_header(&checks, state.files.checks) != kOk) checks.high_water = 0;
  if (take_leftover_work_file(kRegisterWorkForm, register_record_check(checks.high_water), header,
                              &work, &count) != LeftoverWorkFile::kOwn) {
    return false;
  }
  program_context().report_number = register_work_report(header);
  ignore_status(load_print_layout());
  if (select_destination() == kSelectionCancelled) {
    release_print_layout();
    discard_work_file(&work);
    return true;
  }
  print_sorted_register(state, work, count);
  discard_work_file(&work);
  return true;
}

}  // namespace qx

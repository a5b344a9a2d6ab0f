#include "payroll/register/direct_deposit_print.h"

#include <cstdio>
#include <cstring>

#include "base/decimal_rounding.h"
#include "data/field_access.h"
#include "data/path_table.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/data_field_numbers.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/work_file.h"
#include "program/program_start_up.h"
#include "report/print_destination.h"
#include "report/print_device.h"
#include "report/print_failure.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {
namespace {


constexpr uint8_t kLayoutListScreen = 2;
constexpr int16_t kLayoutListPositions = 20;
constexpr uint8_t kFirstOptionScreen = 3;
constexpr uint8_t kLastOptionScreen = 6;
// No group code has it: the first record always starts a group.
constexpr int kNoGroup = -1;

// The work file done with: closed and deleted. A file that cannot be deleted would be
// printed again at the next entry, so that failure is shown with its name.
void discard_work_file(int16_t work) {
  ignore_status(svc_close_file(work));
  Status s = delete_work_file();
  if (s != kOk && s != kNotFound) ignore_status(report_work_file_status(kDepositLocation, s));
}

double rounded(const DepositState& state, double amount) {
  return decimal_rounded(amount, state.decimals, kRoundHalfAway);
}

const char* mode_word(DepositMode mode) { return mode == DepositMode::kAudit ? "Audit" : "Report"; }

// The period of Report mode's amounts by the header's letter: M the month's, Q the
// quarter's, any other (blank, m and q too) the year's.
int16_t period_field(char letter) {
  if (letter == 'M') return kEmployeeMonthDirectDeposit.number;
  if (letter == 'Q') return kEmployeeQuarterDirectDeposit.number;
  return kEmployeeYearDirectDeposit.number;
}

const char* period_words(const DepositHeader& h) {
  if (h.mode == DepositMode::kAudit) return "";
  if (h.period == 'M') return "Month to date";
  if (h.period == 'Q') return "Quarter to date";
  return "Year to date";
}

void bind(uint8_t set, uint16_t variable, void* address) {
  ignore_status(bind_variable(kBindPrint, set, variable, address));
}

void bind_deposit_layout(DepositState& state, const DepositHeader& header) {
  DepositVariables& v = state.vars;
  v = DepositVariables{};
  std::memcpy(v.working_date, station_text(kStationWorkingDate), kDateTextSize - 1);
  std::memcpy(v.company_code, program_context().company, sizeof v.company_code);
  std::strncpy(v.company_name, company_name(), sizeof v.company_name - 1);
  std::snprintf(v.mode_word, sizeof v.mode_word, "%s", mode_word(header.mode));
  std::snprintf(v.period_words, sizeof v.period_words, "%s", period_words(header));
  bind(kDepositPageSet, 1, v.working_date);
  bind(kDepositPageSet, 2, &v.page_number);
  bind(kDepositPageSet, 3, v.company_code);
  bind(kDepositPageSet, 4, v.company_name);
  bind(kDepositPageSet, 5, v.mode_word);
  bind(kDepositPageSet, 6, v.period_words);
  bind(kDepositGroupSet, 1, &v.group);
  bind(kDepositLineSet, 1, &v.amount);
  bind(kDepositLineSet, 2, &v.date);
  bind(kDepositGroupTotalSet, 1, &v.group_total);
  bind(kDepositGroupTotalSet, 2, &v.group);
  bind(kDepositGrandTotalSet, 1, &v.grand_total);
  for (int16_t s = 1; s <= kLastDepositSet; ++s) {
    SetInfo info{};
    ignore_status(set_info(s, &info));
    state.usable_lines = info.usable_lines;
    state.set_lines[s] = info.line_count;
  }
}

// Starting a page: the page before ended (when one has been printed), the page number
// counted up, the page heading.
void start_page(DepositState& state) {
  if (state.vars.page_number != 0) end_page();
  state.vars.page_number = decimal_rounded(state.vars.page_number + 1, 0, kRoundHalfAway);
  print_set(kDepositPageSet, 0, kStyleNormal);
}

// Set s on the page, or on a new one when it does not fit in the lines left.
void print_on_page(DepositState& state, int16_t s) {
  if (state.usable_lines - print_state().line_on_page < state.set_lines[s]) start_page(state);
  print_set(s, 0, kStyleNormal);
}

// The group's total, when the group had more than one detail line.
void close_group(DepositState& state) {
  if (state.group_lines > 1) print_on_page(state, kDepositGroupTotalSet);
}

void open_group(DepositState& state, uint8_t group) {
  state.vars.group = group;
  print_on_page(state, kDepositGroupSet);
  state.vars.group_total = 0;
  state.group_lines = 0;
}

// Reads the record into its file's buffer; false when it cannot be read (the record
// layer has shown why).
bool read_record(int32_t record, int16_t handle) {
  return record_op(kDataRecordType, &record, handle, kRecordGet) == kOk;
}

// The detail line of one work record, with its amount added to the totals. A record
// whose check or employee cannot be read is passed over.
void print_detail(DepositState& state, const DepositHeader& header, const DepositRecord& r) {
  const DepositFiles& f = state.files;
  DepositVariables& v = state.vars;
  if (header.mode == DepositMode::kAudit) {
    if (!read_record(r.check, f.checks)) return;
    if (!read_record(r.employee, f.employees)) return;
    v.amount = data_number(kCheckDirectDeposit.number, f.checks);
    v.date = data_number(kCheckPeriodDate.number, f.checks);
  } else {
    if (!read_record(r.employee, f.employees)) return;
    v.amount = data_number(period_field(header.period), f.employees);
    v.date = data_number(kEmployeeLastPayDate.number, f.employees);
  }
  print_on_page(state, kDepositLineSet);
  ++state.group_lines;
  v.group_total = rounded(state, v.group_total + v.amount);
  v.grand_total = rounded(state, v.grand_total + v.amount);
}

// The groups, their lines and totals, from work records 1 to the header's count. A
// report that stopped at a failed write (shown) prints no further line and no total,
// which would count the lines it could not print.
void print_groups(DepositState& state, const DepositHeader& header, int16_t work) {
  state.group_lines = 0;
  int previous = kNoGroup;
  for (int32_t k = 1; k <= header.count && print_failure() == kOk; ++k) {
    uint8_t bytes[kDepositRecordSize];
    Status s = svc_read_block(bytes, k, kDepositRecordSize, work);
    if (s != kOk) {
      ignore_status(report_work_file_status(kDepositLocation, s));
      break;
    }
    DepositRecord r = decode_deposit_record(bytes);
    if (r.group != previous) {
      if (previous != kNoGroup) close_group(state);
      open_group(state, r.group);
      previous = r.group;
    }
    print_detail(state, header, r);
  }
  if (print_failure() != kOk) return;
  if (previous != kNoGroup) close_group(state);
  print_on_page(state, kDepositGrandTotalSet);
}

void print_report(DepositState& state, const DepositHeader& header, int16_t work) {
  bind_deposit_layout(state, header);
  state.vars.page_number = 0;
  start_print();
  start_page(state);
  print_groups(state, header, work);
  state.shown_on_screen = print_destination() == kToScreen;
  finish_report();
  stop_print();
}

DepositRecordLimits record_limits(const DepositFiles& f) {
  DepositRecordLimits limits;
  FileHeader h{};
  if (read_file_header(&h, f.employees) == kOk) limits.employees = h.high_water;
  if (read_file_header(&h, f.checks) == kOk) limits.checks = h.high_water;
  return limits;
}

}  // namespace

void blank_deposit_screens() {
  for (int16_t p = 0; p < kLayoutListPositions; ++p) blank_screen_fields(kLayoutListScreen, p);
  for (uint8_t s = kFirstOptionScreen; s <= kLastOptionScreen; ++s) blank_screen_fields(s, 0);
}

void print_deposit_work_file(DepositState& state, int16_t work) {
  state.vars.page_number = 0;
  state.shown_on_screen = false;
  uint8_t bytes[kDepositRecordSize];
  Status s = svc_read_block(bytes, 0, kDepositRecordSize, work);
  if (s != kOk) {
    ignore_status(report_work_file_status(kDepositLocation, s));
    discard_work_file(work);
    return;
  }
  DepositHeader header;
  if (!decode_deposit_header(bytes, &header)) {
    char name[kWorkFileNameSize];
    ignore_status(work_file_name(name));
    show_message(kWorkFileLocation, kForeignWorkFile, name);
    discard_work_file(work);
    return;
  }
  if (header.count > 0) {
    program_context().report_number = header.report;
    if (load_print_layout() == kOk) {
      if (select_destination() == kSelectionCancelled) {
        blank_deposit_screens();
      } else {
        print_report(state, header, work);
      }
    }
    release_print_layout();
  }
  discard_work_file(work);
}

bool print_leftover_deposits(DepositState& state) {
  uint8_t header[kDepositRecordSize];
  int16_t work = -1;
  int32_t count = 0;
  LeftoverWorkFile found =
      take_leftover_work_file(kDepositWorkForm, deposit_record_check(record_limits(state.files)),
                              header, &work, &count);
  if (found != LeftoverWorkFile::kOwn) return false;
  print_deposit_work_file(state, work);
  return true;
}

}  // namespace qx

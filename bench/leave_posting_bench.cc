// Post sick/vacation (QXPY51) over a company of 1,000 employees with six checks each
// (four posted, two not yet), the accrual on the hours of the unposted checks: the run
// as the program posts it, every employee noted in the posting journal before its
// record is written and marked after; and beside it the same walk, reads, arithmetic
// and record writes without the journal (what the run would cost if it kept none).
//
// Counters: employees_per_second of each; journal_ratio = run / without journal; the
// platform calls per employee of the run.
//
//   build/release/bench/leave_posting_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/field_values.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "payroll/checks/leave_employee.h"
#include "payroll/checks/leave_journal.h"
#include "payroll/checks/leave_run.h"
#include "payroll/checks/leave_state.h"
#include "payroll/payroll_fields.h"
#include "platform/fault_platform.h"
#include "program/program_start_up.h"
#include "qxkit/company_session.h"
#include "qxkit/payroll_writer.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "tests/support/payroll_company.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

constexpr int kEmployees = 1000;
constexpr int kChecksEach = 6;

struct Company {
  testing::TempDir dir;
  FaultPlatform fp;
  std::unique_ptr<testing::PayrollCompany> company;

  Company() {
    fp.capture_console(true);
    fp.script_console("", true);
    testing::CompanySize size{kEmployees * kChecksEach, kEmployees, kEmployees};
    company = std::make_unique<testing::PayrollCompany>(dir.path() + "inst/", size);
    if (!company->ok()) {
      std::fprintf(stderr, "%s\n", company->error().c_str());
      std::exit(1);
    }
    fill();
  }

  void fill() {
    kit::CompanySession session;
    std::string why;
    if (!session.begin(company->folder(), "QXPY", "01", &why) ||
        !session.open(
            {kEmployeeFile, kEmployeeNumberIndex, kEmployeeNameIndex, kEmployeeDepartmentIndex,
             kCheckFile, kCheckDetailFile, kCheckIndex, kPtdDeductionFile, kPtdPayFile},
            &why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      std::exit(1);
    }
    kit::PayrollWriter writer(&session);
    for (int i = 0; i < kEmployees; ++i) {
      kit::Employee e;
      char number[8];
      std::snprintf(number, sizeof number, "%06d", 100 + i);
      e.number = number;
      e.name = "EMPLOYEE," + e.number;
      e.hire_date = parse_date("04.01.15");
      e.pay_kind = 1;
      e.department = 10;
      e.sick = {40, 8, 0.0385, 480, "FT"};
      int32_t record = 0;
      bool ok = writer.add_employee(e, &record, &why);
      for (int k = 0; ok && k < kChecksEach; ++k) {
        kit::Check c;
        c.period_date = parse_date("01.02.26") + 14 * k;
        c.posted = k < 4 ? 'P' : ' ';
        c.regular_hours = 80;
        c.overtime_hours = k % 3;
        ok = writer.add_check(record, e.number, c, &why);
      }
      if (!ok) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(1);
      }
    }
    session.close();
    clear_open_file_table();
    heap_reset();
  }
};

Company& company() {
  static Company c;
  return c;
}

// The program's files open and its options set, as the dialogue leaves them: every
// employee, the accrual of the check hours added, the maximum on the balance.
LeaveState& start_program(Company& c) {
  clear_open_file_table();
  heap_reset();
  message_line_flag() = 1;  // nothing waits for a key
  c.fp.set_env("AUSER", c.company->auser().c_str());
  c.fp.set_env("AFILES", c.company->afiles().c_str());
  set_program_context("Post Sick/Vacation", "QXPY", "02.00", kLeaveProgram);
  std::memcpy(program_context().company, "01", 3);
  ignore_status(load_company_descriptor("QXPY", "01"));
  std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
  LeaveState& state = leave_state();
  state = LeaveState{};
  open_leave_files(state);
  LeaveOptions& o = state.options;
  set_default_options(&o);
  std::strcpy(o.status, "B");
  for (auto& flag : o.pay_kinds) std::strcpy(flag, "Y");
  std::strcpy(o.subtract, "N");
  std::strcpy(o.method, "A");
  std::strcpy(o.maximum, "E");
  o.basis = 1;
  return state;
}

void close_all() {
  for (int16_t h = 3; h < kHandleCount; ++h) {
    if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
  }
  clear_open_file_table();
  heap_reset();
}

std::map<std::string, double>& seconds_per_run() {
  static std::map<std::string, double> m;
  return m;
}

template <typename Run>
void time_runs(benchmark::State& st, const std::string& name, Run run) {
  Company& c = company();
  double total = 0;
  for (auto _ : st) {
    LeaveState& state = start_program(c);
    auto t0 = std::chrono::steady_clock::now();
    int32_t posted = run(state);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    close_all();
    if (posted != kEmployees) st.SkipWithError("not every employee was posted");
  }
  double per_run = total / static_cast<double>(st.iterations());
  seconds_per_run()[name] = per_run;
  st.counters["employees_per_second"] = kEmployees / per_run;
}

void BM_PostingRun(benchmark::State& st) {
  Company& c = company();
  c.fp.reset_counts();
  time_runs(st, "run", [](LeaveState& state) {
    LeaveJournal journal;
    if (open_journal(&journal) != kOk) return 0;
    RunOutcome outcome = post_new_run(state, kSickLeave, &journal);
    if (close_journal(&journal) != kOk) return 0;
    return outcome.posted;
  });
  double employees = static_cast<double>(st.iterations()) * kEmployees;
  st.counters["reads_per_employee"] = c.fp.count(Call::kReadAt) / employees;
  st.counters["writes_per_employee"] = c.fp.count(Call::kWriteAt) / employees;
  auto& s = seconds_per_run();
  if (s.count("bare")) st.counters["journal_ratio"] = s["run"] / s["bare"];
}

// The same employees walked, read, worked out and written, without the journal.
void BM_PostingWithoutJournal(benchmark::State& st) {
  time_runs(st, "bare", [](LeaveState& state) {
    LeaveRun run{&state, kSickLeave};
    prepare_leave_run(&run);
    std::vector<uint8_t> key(512);
    int32_t posted = 0;
    for (;;) {
      int32_t record = 0;
      if (index_find(key.data(), 10, kFindGreater, state.files.number_index, &record) != kOk) break;
      if (record_op(2, &record, state.files.employees, kRecordGet) != kOk) break;
      if (!employee_selected(read_leave_employee(run), state.options, run.anniversaries)) continue;
      double basis = 0;
      if (check_hours(run, &basis) != kOk) break;
      LeaveHours stored;
      if (read_leave_hours(run, &stored) != kOk) break;
      PostedHours h = post_leave_hours(stored, basis, run.rule);
      ignore_status(put_number_field(2, run.fields.balance, h.balance, state.files.employees));
      ignore_status(put_number_field(2, run.fields.used, h.used, state.files.employees));
      if (record_op(2, &record, state.files.employees, kRecordPut) != kOk) break;
      ++posted;
    }
    return posted;
  });
}

// The yardstick first, so that the run's ratio can be given.
BENCHMARK(BM_PostingWithoutJournal)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PostingRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

// Print checks (QXPY17): a check run of 100,000 ready checks (1,000 employees with a
// hundred checks each, three earnings lines, three or four deductions and six
// period-to-date records) printed on the kit's check form to a print file, every check
// written out, stamped and marked printed. Beside it the parts of the run measured
// alone, each doing exactly the work it does in the run:
//
//   walk          the employee index, each employee, its chain of checks, each check
//                 locked, read again and judged
//   reads         the walk and every read of a check's details, their pay and
//                 deduction types and the employee's period-to-date records
//   stub          the walk and the check forms built: reads, stub tables and texts
//   no_output     the walk and the forms built and assembled line by line to no
//                 destination: everything but the print file and the check file's writes
//
// Counters: checks_per_second of each; for the run the shares of its time (reads:
// walk and record reads; stub: stub building; formatting: the lines assembled;
// output: the print file written out check by check and the check records written),
// and the platform calls per check. The check file is put back between runs.
//
//   build/release/bench/print_checks_bench [--benchmark_filter=...]
//   QX_PRINT_CHECKS=20000 build/release/bench/print_checks_bench   (a smaller company)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "data/field_values.h"
#include "data/print_layout.h"
#include "payroll/checks/check_dialogue.h"
#include "payroll/checks/check_fields.h"
#include "payroll/checks/check_form.h"
#include "payroll/checks/check_passes.h"
#include "payroll/checks/check_run_state.h"
#include "payroll/checks/check_selection.h"
#include "payroll/checks/check_traversal.h"
#include "payroll/checks/print_checks.h"
#include "payroll/checks/record_chain.h"
#include "payroll/type_record.h"
#include "platform/fault_platform.h"
#include "program/program_start_up.h"
#include "report/print_device.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "tests/support/check_company.h"
#include "tests/support/payroll_company.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

namespace f = check_fields;

constexpr int kEmployees = 1000;
constexpr int kPeriodRecords = 6;

int32_t check_count() {
  const char* v = std::getenv("QX_PRINT_CHECKS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 100000;
}

kit::DeductionLine deduction(int16_t type, kit::Cents amount) {
  kit::DeductionLine d;
  d.type = type;
  d.amount = amount;
  return d;
}

// The company, built once per process, and a copy of its check file to put back.
struct Company {
  testing::TempDir dir;
  FaultPlatform fp;
  std::unique_ptr<testing::PayrollCompany> company;
  std::string check_file, pristine;
  int32_t checks = 0;

  Company() {
    fp.capture_console(true);
    fp.script_console("", true);  // no keys typed: the report's key check finds none
    const int32_t n = check_count();
    testing::CompanySize size{.checks = n,
                              .details = n * 7,
                              .employees = kEmployees,
                              .period_deductions = kEmployees * kPeriodRecords};
    company = std::make_unique<testing::PayrollCompany>(dir.path() + "inst/", size);
    std::string why;
    if (!company->ok() || !testing::write_payroll(company->folder(), payroll(n), &why)) {
      std::fprintf(stderr, "%s%s\n", company->error().c_str(), why.c_str());
      std::exit(1);
    }
    checks = n;
    fp.set_env("AUSER", company->auser().c_str());
    fp.set_env("AFILES", company->afiles().c_str());
    check_file = company->auser() + "QXPY0113.DAT";
    pristine = dir.file("CHECKS.KEEP");
    std::filesystem::copy_file(check_file, pristine);
  }

  // Employees with checks of the weeks from 01.02.25 on, all ready and not printed.
  static kit::Payroll payroll(int32_t n) {
    kit::Payroll p;
    const char* pay[] = {"Regular", "Overtime", "Mileage"};
    for (int i = 0; i < 3; ++i) {
      kit::PayType t;
      t.number = i + 1;
      t.name = pay[i];
      if (i == 2) t.class_letter = 'T';
      p.pay_types.push_back(t);
    }
    const char* deductions[] = {"Federal W/H", "State W/H", "Social Sec.",
                                "Union Dues",  "401(k)",    "Health"};
    for (int i = 0; i < 6; ++i) {
      kit::DeductionType t;
      t.number = i + 1;
      t.name = deductions[i];
      p.deduction_types.push_back(t);
    }
    const int32_t first_period = parse_date("01.02.25");
    for (int e = 0; e < kEmployees; ++e) {
      kit::Employee employee =
          testing::employee(std::to_string(100000 + e).substr(1), "EMPLOYEE,NUMBER");
      for (int k = 0; k < kPeriodRecords; ++k) {
        kit::PeriodDeduction d;
        d.type = static_cast<int16_t>(k + 1);
        d.amount.year = 100000 + 100 * e + k;
        employee.period_deductions.push_back(d);
      }
      p.employees.push_back(employee);
    }
    for (int32_t i = 0; i < n; ++i) {
      const int e = i % kEmployees;
      kit::PayLine overtime = testing::hours_line(2, 2 + i % 5, 27.75);
      kit::PayLine mileage;
      mileage.type = 3;
      mileage.rate_flag = 'T';
      mileage.extra_hours = 40 + i % 60;
      mileage.extra_rate = 0.7;
      mileage.amount = kit::to_cents(mileage.extra_hours * 0.7);
      std::vector<kit::DeductionLine> d = {deduction(1, 15000 + e), deduction(2, 4000),
                                           deduction(3, 9000)};
      if (i % 2 == 0) d.push_back(deduction(4, 2500));
      kit::Check c = testing::ready_check(first_period + 7 * (i / kEmployees),
                                          {testing::hours_line(1, 40, 18.5), overtime, mileage}, d);
      c.direct_deposit = i % 3 == 0 ? c.net : 0;
      p.employees[static_cast<size_t>(e)].checks.push_back(c);
    }
    return p;
  }
};

Company& company() {
  static Company c;
  return c;
}

void close_all() {
  for (int16_t h = 5; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
  release_all_held_locks();
  clear_open_file_table();
  heap_reset();
}

// The run's files opened, the selection at its defaults, the check form loaded, the
// destination set as the dialogue leaves them, and the selection range built.
CheckRun& open_run(uint8_t destination, const std::string& file) {
  close_all();
  message_line_flag() = 0;
  set_program_context("Print Checks", "QXPY", "02.02", kPrintChecksProgram);
  std::memcpy(program_context().company, "01", 3);
  ignore_status(load_company_descriptor("QXPY", "01"));
  std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
  CheckRun& run = check_run();
  run = CheckRun{};
  run.texts = static_cast<FormTexts*>(heap_allocate(sizeof(FormTexts)));
  open_check_files(run);
  set_default_selection(&run.selection);
  std::strcpy(run.selection.check_number, "  100001");
  run.choice = CheckChoice::kPrint;
  program_context().report_number = 1;
  take_layout_kind(run);
  ignore_status(load_print_layout());
  print_destination() = destination;
  std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", file.c_str());
  print_file_handle() = kNoPrintFile;
  if (destination == kToFile) testing::write_file(file, "");
  ignore_status(build_selection_range(run));
  return run;
}

// A stage of the run: the walk with `visit` for each check, the form bound as the run
// binds it.
void run_stage(CheckVisitor visit, uint8_t destination, const std::string& file) {
  CheckRun& run = open_run(destination, file);
  start_print();
  bind_check_form(run);
  traverse_selection(run, visit);
  finish_report();
  stop_print();
  release_print_layout();
  close_all();
}

void walk_only(CheckRun&) {}

// Every read the run makes of a check's records, without the tables.
void reads_only(CheckRun& run) {
  const CheckFiles& h = run.files;
  RecordChain earnings(h.details, f::kNextDetail, [&] {
    double v = 0;
    ignore_status(get_number_field(kDataRecordType, f::kFirstEarnings, h.checks, &v));
    return static_cast<int32_t>(v);
  }());
  while (earnings.next()) look_up_pay_type(run, detail_type(run));
  double first = 0, periods = 0;
  ignore_status(get_number_field(kDataRecordType, f::kFirstDeduction, h.checks, &first));
  ignore_status(get_number_field(kDataRecordType, f::kFirstPeriodDeduction, h.employees, &periods));
  RecordChain deductions(h.details, f::kNextDetail, static_cast<int32_t>(first));
  while (deductions.next()) {
    read_type_record(h.deduction_types, detail_type(run));
  }
  RecordChain period(h.period_deductions, f::kNextPeriodDeduction, static_cast<int32_t>(periods));
  while (period.next()) {
    double type = 0;
    ignore_status(
        get_number_field(kDataRecordType, f::kPeriodDeductionType, h.period_deductions, &type));
    read_type_record(h.deduction_types, static_cast<int32_t>(type));
  }
}

void stub_only(CheckRun& run) { build_check_form(run); }

void lines_without_output(CheckRun& run) {
  if (build_check_form(run)) print_form_lines(run);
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
    close_all();
    std::filesystem::copy_file(c.pristine, c.check_file,
                               std::filesystem::copy_options::overwrite_existing);
    auto t0 = std::chrono::steady_clock::now();
    run(c);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double per_run = total / static_cast<double>(st.iterations());
  seconds_per_run()[name] = per_run;
  st.counters["checks_per_second"] = c.checks / per_run;
  st.counters["checks"] = c.checks;
}

void BM_Walk(benchmark::State& st) {
  time_runs(st, "walk", [](Company& c) { run_stage(walk_only, 0, c.dir.file("NONE.TXT")); });
}

void BM_Reads(benchmark::State& st) {
  time_runs(st, "reads", [](Company& c) { run_stage(reads_only, 0, c.dir.file("NONE.TXT")); });
}

void BM_Stub(benchmark::State& st) {
  time_runs(st, "stub", [](Company& c) { run_stage(stub_only, 0, c.dir.file("NONE.TXT")); });
}

void BM_NoOutput(benchmark::State& st) {
  time_runs(st, "no_output",
            [](Company& c) { run_stage(lines_without_output, 0, c.dir.file("NONE.TXT")); });
}

void BM_PrintRun(benchmark::State& st) {
  Company& c = company();
  c.fp.reset_counts();
  time_runs(st, "run", [](Company& company_run) {
    CheckRun& run = open_run(kToFile, company_run.dir.file("CHECKS.PRN"));
    print_selection(run);
    close_all();
  });
  // The calls through the platform seam, per check.
  double checks = static_cast<double>(st.iterations()) * c.checks;
  st.counters["reads_per_check"] = c.fp.count(Call::kReadAt) / checks;
  st.counters["writes_per_check"] = c.fp.count(Call::kWriteAt) / checks;
  st.counters["lock_tests_per_check"] = c.fp.count(Call::kTestLock) / checks;
  st.counters["locks_per_check"] = c.fp.count(Call::kLock) / checks;
  auto& s = seconds_per_run();
  if (s.count("reads") && s.count("stub") && s.count("no_output")) {
    double whole = s["run"];
    st.counters["share_reads"] = s["reads"] / whole;
    st.counters["share_stub"] = (s["stub"] - s["reads"]) / whole;
    st.counters["share_formatting"] = (s["no_output"] - s["stub"]) / whole;
    st.counters["share_output"] = (whole - s["no_output"]) / whole;
  }
  std::string printed = testing::read_file(c.dir.file("CHECKS.PRN"));
  st.counters["forms"] = static_cast<double>(testing::read_check_forms(printed).size());
}

BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Reads)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Stub)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NoOutput)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrintRun)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

// The direct deposit report (QXPY23) in Audit mode over a company with 100,000 checks
// of 1,000 employees in four deposit groups, printed to a print file through the sort
// utility as a clerk runs it: the checks collected in the work file, the work file
// sorted by SORT00, the program entered again and the report printed from the sorted
// file. Beside it the bare walk of the check index, the yardstick of the collection,
// which reads every check and its employee on top of it.
//
// Counters: checks_per_second of each run; for the whole run the shares of its time
// (collect, sort, print) and collect_to_walk = collect / bare index walk.
//
//   build/release/bench/direct_deposit_bench
//   QX_DEPOSIT_CHECKS=20000 build/release/bench/direct_deposit_bench   (a smaller company)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "data/field_access.h"
#include "data/key_index.h"
#include "payroll/payroll_fields.h"
#include "payroll/register/direct_deposit_collect.h"
#include "payroll/register/direct_deposit_print.h"
#include "payroll/register/direct_deposit_state.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "sort/sort_utility.h"
#include "tests/support/payroll_company.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::CheckSpec;
using testing::PayrollCompany;

constexpr int kEmployees = 1000;
constexpr int kGroups = 4;

int32_t check_count() {
  const char* v = std::getenv("QX_DEPOSIT_CHECKS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 100000;
}

// The company, built once per process: employees in deposit groups 1 to 4 at random,
// a hundred checks each over a year and a half, two in three with a direct deposit.
struct Company {
  testing::TempDir dir;
  FaultPlatform fp;
  std::unique_ptr<PayrollCompany> company;
  int32_t checks = 0;

  Company() {
    fp.capture_console(true);
    fp.script_console("", true);
    int32_t n = check_count();
    testing::CompanySize size{n, 1, kEmployees};
    company = std::make_unique<PayrollCompany>(dir.path() + "inst/", size);
    if (!company->ok()) {
      std::fprintf(stderr, "%s\n", company->error().c_str());
      std::exit(1);
    }
    fp.set_env("AUSER", company->auser().c_str());
    fp.set_env("AFILES", company->afiles().c_str());
    set_context();
    company->open();
    fill(n);
    company->close();
    clear_open_file_table();
    heap_reset();
  }

  static void set_context() {
    set_program_context("Direct Deposit", "QXPY", "02.00", kDepositProgram);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
  }

  void fill(int32_t n) {
    std::mt19937 rng(23);
    std::vector<int32_t> employees;
    for (int e = 0; e < kEmployees; ++e) {
      char number[8], name[32];
      std::snprintf(number, sizeof number, "%06d", 100 + e);
      std::snprintf(name, sizeof name, "EMPLOYEE,NUMBER %d", e);
      int32_t r = company->add_employee(number, name);
      company->set_employee_field(r, kEmployeeDepositGroup.number, 1 + rng() % kGroups);
      employees.push_back(r);
    }
    int32_t first_day = parse_date("01.01.25");
    for (int32_t i = 0; i < n; ++i) {
      int e = i % kEmployees;
      CheckSpec c;
      c.employee = employees[static_cast<size_t>(e)];
      char number[8];
      std::snprintf(number, sizeof number, "%06d", 100 + e);
      c.employee_number = number;
      c.date = first_day + (i / kEmployees) * 5 % 540;
      c.number = std::to_string(100000 + i);
      c.net_pay = 500 + rng() % 1500;
      c.direct_deposit = i % 3 == 0 ? 0 : c.net_pay;
      company->add_check(c);
      ++checks;
    }
  }
};

Company& company() {
  static Company c;
  return c;
}

void close_all() {
  for (int16_t h = 3; h < kHandleCount; ++h) {
    if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
  }
  clear_open_file_table();
  heap_reset();
  print_state() = PrintState{};
}

DepositState& open_deposit() {
  close_all();
  Company::set_context();
  DepositState& state = deposit_state();
  state = DepositState{};
  open_deposit_files(state);
  state.mode = DepositMode::kAudit;
  set_default_options(DepositMode::kAudit, &state.options);
  program_context().report_number = 1;
  return state;
}

std::map<std::string, double>& seconds() {
  static std::map<std::string, double> m;
  return m;
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CheckIndexWalk(benchmark::State& st) {
  Company& c = company();
  double total = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    DepositState& state = open_deposit();
    uint8_t key[256] = {};
    int16_t length = 0;
    ignore_status(clear_record_buffer(2, state.files.checks));
    ignore_status(build_key(key, 0, state.files.checks, state.files.check_index, &length));
    int64_t steps = 0;
    int32_t record = 0;
    while (index_find(key, length, kFindGreater, state.files.check_index, &record) == kOk) ++steps;
    benchmark::DoNotOptimize(steps);
    total += since(t0);
  }
  seconds()["walk"] = total / static_cast<double>(st.iterations());
  st.counters["checks_per_second"] = c.checks / seconds()["walk"];
  close_all();
}

// The whole run: collect (up to the chain to SORT00), sort, and the entry after it.
void BM_AuditThroughTheSort(benchmark::State& st) {
  Company& c = company();
  double collect = 0, sort = 0, print = 0;
  std::string file = c.dir.file("DEPOSIT.PRN");
  for (auto _ : st) {
    DepositState& state = open_deposit();
    auto t0 = std::chrono::steady_clock::now();
    try {
      ignore_status(collect_deposits(state));
    } catch (const ReturnToDispatcher&) {
    }
    collect += since(t0);
    Company::set_context();
    t0 = std::chrono::steady_clock::now();
    run_sort_requests();
    sort += since(t0);
    std::remove(file.c_str());
    c.fp.script_console("F\r" + file + "\r", true);  // the destination: a print file
    t0 = std::chrono::steady_clock::now();
    DepositState& again = open_deposit();
    print_leftover_deposits(again);
    print += since(t0);
  }
  close_all();
  double n = static_cast<double>(st.iterations());
  double whole = (collect + sort + print) / n;
  st.counters["checks_per_second"] = c.checks / whole;
  st.counters["share_collect"] = collect / n / whole;
  st.counters["share_sort"] = sort / n / whole;
  st.counters["share_print"] = print / n / whole;
  if (seconds().count("walk")) st.counters["collect_to_walk"] = collect / n / seconds()["walk"];
}

BENCHMARK(BM_CheckIndexWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AuditThroughTheSort)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

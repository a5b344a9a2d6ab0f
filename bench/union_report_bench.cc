// The union report (QXPY24) over a company of 1,000 employees with 50,000 checks (four
// of every five employees in one of three unions; a check has three pay lines and four
// deductions, the union dues among them) and their period-to-date records, printed to
// a print file through the sort utility as a clerk runs it: the lines collected in the
// work file, the work file sorted by SORT00, the program entered again and the report
// printed from the sorted file. Beside it the yardstick of the Audit collection: the
// walk of the check index reading every check and the chain of its lines, which the
// collection does with the union's rules on top.
//
// Counters: lines_per_second (work-file lines) of each run; for the runs the shares of
// their time (collect, sort, print) and, for the Audit run, collect_to_walk = collect /
// the yardstick and print_to_collect = print / collect.
//
//   build/release/bench/union_report_bench
//   QX_UNION_CHECKS=10000 build/release/bench/union_report_bench   (a smaller company)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "data/field_values.h"
#include "data/path_table.h"
#include "data/record_file.h"
#include "payroll/register/union_collect.h"
#include "payroll/register/union_fields.h"
#include "payroll/register/union_lookup.h"
#include "payroll/register/union_report.h"
#include "payroll/register/union_state.h"
#include "payroll/register/union_work_file.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_state.h"
#include "services/company_file.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "sort/sort_utility.h"
#include "tests/support/payroll_company.h"
#include "tests/support/temp_dir.h"
#include "tests/support/union_company.h"
#include "values/calendar.h"

namespace qx {
namespace {

namespace uf = union_fields;
using testing::PayrollCompany;

constexpr int kEmployees = 1000;

int32_t check_count() {
  const char* v = std::getenv("QX_UNION_CHECKS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 50000;
}

kit::PayLine pay_line(int16_t type, double hours, double rate, uint8_t union_number) {
  kit::PayLine l;
  l.type = type;
  l.hours = hours;
  l.regular_hours = hours;
  l.rate_or_amount = rate;
  l.rate_flag = 'Y';
  l.union_number = union_number;
  l.work_code = union_number != 0 ? "SHOP" : "";
  l.job = static_cast<int16_t>(100 + type);
  return l;
}

kit::DeductionLine deduction(int16_t type, kit::Cents amount, kit::Cents employer,
                             uint8_t union_number) {
  kit::DeductionLine d;
  d.type = type;
  d.amount = amount;
  d.employer = employer;
  d.union_number = union_number;
  d.work_code = union_number != 0 ? "SHOP" : "";
  return d;
}

// The company, built once per process.
struct Company {
  testing::TempDir dir;
  FaultPlatform fp;
  std::unique_ptr<PayrollCompany> company;
  int32_t checks = 0;

  Company() {
    fp.capture_console(true);
    fp.script_console("", true);
    int32_t n = check_count();
    testing::CompanySize size{n, n * 7, kEmployees};
    company = std::make_unique<PayrollCompany>(dir.path() + "inst/", size);
    if (!company->ok()) {
      std::fprintf(stderr, "%s\n", company->error().c_str());
      std::exit(1);
    }
    fp.set_env("AUSER", company->auser().c_str());
    fp.set_env("AFILES", company->afiles().c_str());
    std::string why;
    if (!testing::write_payroll(company->folder(), payroll(n), &why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      std::exit(1);
    }
    checks = n;
  }

  static kit::Payroll payroll(int32_t n) {
    std::mt19937 rng(24);
    kit::Payroll p;
    p.pay_types = {{1, "Regular", ' ', 'N', 'N', 0, 0},
                   {2, "Overtime", ' ', 'N', 'N', 1, 0},
                   {3, "Vacation", ' ', 'N', 'N', 2, 0}};
    p.deduction_types = {
        {1, "Federal", 'F', 0}, {2, "State", 'S', 0}, {3, "Medicare", 'O', 0}, {5, "Dues", 'O', 0}};
    p.unions = {{1, "Machinists", 5, 'M', 1},
                {2, "Teamsters", 5, 'T', 1},
                {3, "Office Workers", 5, 'O', 2}};
    int32_t first_day = parse_date("01.01.25");
    for (int e = 0; e < kEmployees; ++e) {
      kit::Employee em;
      char text[32];
      std::snprintf(text, sizeof text, "%06d", 100 + e);
      em.number = text;
      std::snprintf(text, sizeof text, "EMPLOYEE,NUMBER %d", e);
      em.name = text;
      auto u = static_cast<uint8_t>(e % 5 == 4 ? 0 : 1 + e % 3);
      int per_employee = n / kEmployees + (e < n % kEmployees ? 1 : 0);
      for (int k = 0; k < per_employee; ++k) {
        kit::Check c;
        c.period_date = first_day + k * 14 % 540;
        c.number = std::to_string(100000 + e * 100 + k);
        c.printed = true;
        c.pay = {pay_line(1, 80, 20, u), pay_line(2, rng() % 10, 30, u), pay_line(3, 8, 20, u)};
        c.deduction_lines = {deduction(1, 20000, 0, 0), deduction(2, 8000, 0, 0),
                             deduction(3, 2500, 0, 0), deduction(5, 2800, 10000, u)};
        em.checks.push_back(c);
      }
      em.period_pay = {{1, u, {160, 480, 2000}, {320000, 960000, 4000000}, {}},
                       {2, u, {10, 30, 100}, {30000, 90000, 300000}, {}}};
      em.period_deductions = {{5, u, {5600, 16800, 70000}, {20000, 60000, 250000}},
                              {1, 0, {40000, 120000, 500000}, {}}};
      p.employees.push_back(em);
    }
    return p;
  }

  void set_context() {
    message_line_flag() = 0;
    fp.set_env("AUSER", company->auser().c_str());
    fp.set_env("AFILES", company->afiles().c_str());
    set_program_context("Union Report", "QXPY", "02.00", 24);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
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

UnionState& open_report(UnionMode mode) {
  close_all();
  company().set_context();
  UnionState& state = union_state();
  state = UnionState{};
  open_union_files(state);
  set_union_defaults(state, mode);
  state.union_list[0] = 1;
  state.union_list[3] = 2;
  state.union_list[6] = 3;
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

// The check index walked from its start, each check read with its two chains of lines.
void BM_ChecksAndTheirLines(benchmark::State& st) {
  Company& c = company();
  double total = 0;
  for (auto _ : st) {
    UnionState& s = open_report(UnionMode::kAudit);
    auto t0 = std::chrono::steady_clock::now();
    IndexWalk walk(s.files.checks, s.files.check_index);
    int64_t lines = 0;
    int32_t check = 0;
    while (walk.next(&check) == kOk && check > 0) {
      if (record_op(uf::kDataRecord, &check, s.files.checks, kRecordGet) != kOk) continue;
      for (int16_t first : {uf::kFirstPayDetail, uf::kFirstDeductionDetail}) {
        double link = 0;
        ignore_status(get_number_field(uf::kDataRecord, first, s.files.checks, &link));
        for (auto d = static_cast<int32_t>(link); d > 0; d = static_cast<int32_t>(link)) {
          if (record_op(uf::kDataRecord, &d, s.files.details, kRecordGet) != kOk) break;
          ignore_status(get_number_field(uf::kDataRecord, uf::kNextRecord, s.files.details, &link));
          ++lines;
        }
      }
    }
    benchmark::DoNotOptimize(lines);
    total += since(t0);
  }
  seconds()["walk"] = total / static_cast<double>(st.iterations());
  st.counters["checks_per_second"] = c.checks / seconds()["walk"];
  close_all();
}

// A whole run: collect (up to the chain to SORT00), sort, and the entry after it,
// which prints to a print file.
void run_through_the_sort(benchmark::State& st, UnionMode mode, const char* name) {
  Company& c = company();
  double collect = 0, sort = 0, print = 0;
  int32_t lines = 0;
  std::string file = c.dir.file("UNION.PRN");
  for (auto _ : st) {
    UnionState& state = open_report(mode);
    auto t0 = std::chrono::steady_clock::now();
    try {
      collect_and_sort(state);
    } catch (const ReturnToDispatcher&) {
    }
    collect += since(t0);
    int64_t size = 0;
    {
      char work[kWorkFileNameSize];
      ignore_status(work_file_name(work));
      int16_t h = -1;
      if (svc_open_file(work, 0, &h) == kOk) {
        ignore_status(svc_file_size(h, &size));
        ignore_status(svc_close_file(h));
      }
    }
    lines = static_cast<int32_t>(size / kUnionRecordSize - 2);  // the header, the end
    c.set_context();
    t0 = std::chrono::steady_clock::now();
    run_sort_requests();
    sort += since(t0);
    std::remove(file.c_str());
    c.fp.script_console("F\r" + file + "\r", true);  // the destination: a print file
    t0 = std::chrono::steady_clock::now();
    print_leftover_union_report(open_report(mode));
    print += since(t0);
  }
  close_all();
  double n = static_cast<double>(st.iterations());
  double whole = (collect + sort + print) / n;
  seconds()[name] = whole;
  st.counters["lines"] = lines;
  st.counters["lines_per_second"] = lines / whole;
  st.counters["share_collect"] = collect / n / whole;
  st.counters["share_sort"] = sort / n / whole;
  st.counters["share_print"] = print / n / whole;
  st.counters["print_to_collect"] = print / collect;
  if (mode == UnionMode::kAudit && seconds().count("walk")) {
    st.counters["collect_to_walk"] = collect / n / seconds()["walk"];
  }
}

void BM_AuditThroughTheSort(benchmark::State& st) {
  run_through_the_sort(st, UnionMode::kAudit, "audit");
}
void BM_ReportThroughTheSort(benchmark::State& st) {
  run_through_the_sort(st, UnionMode::kReport, "report");
}

BENCHMARK(BM_ChecksAndTheirLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AuditThroughTheSort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportThroughTheSort)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

// The check register (QXPY18) of a company with 100,000 checks and 500,000 detail lines,
// printed to a print file: in check-index order, and with the sort option (the work
// file written, sorted by the sort utility and printed from). Beside them the parts of
// the plain run measured alone, each doing exactly the work it does in the register:
//
//   index_steps    the walk of the check index from the low key to the end
//   record_reads   reading every check, its employee, its details and their pay and
//                  deduction types, as the register reads them
//   no_output      the whole register printed to no destination: everything but the
//                  writes of the print file
//
// And the plain run on printer 1 in compressed print with the printer set to pdf:DIR:
// the job written as it prints and drawn as a PDF beside it, named at the close.
//
// Counters: checks_per_second of each run; for the plain run the shares of its time
// (index, reads, formatting = no_output - index - reads, output = plain - no_output),
// sort_ratio = sorted / plain, and for the PDF run pages_per_second and
// pdf_ratio = pdf / plain (the target: at most 3).
//
//   build/release/bench/check_register_bench [--benchmark_filter=...]
//   QX_REGISTER_CHECKS=20000 build/release/bench/check_register_bench   (a smaller company)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/register/register_check.h"
#include "payroll/register/register_run.h"
#include "payroll/register/register_selection.h"
#include "payroll/register/work_file.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_device.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "sort/sort_utility.h"
#include "tests/support/payroll_company.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::CheckSpec;
using testing::DeductionLine;
using testing::PayLine;
using testing::PayrollCompany;

constexpr int kEmployees = 1000;

int32_t check_count() {
  const char* v = std::getenv("QX_REGISTER_CHECKS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 100000;
}

// The company, built once per process: employees with a hundred checks each over a
// year and a half, five detail lines to a check (three pay lines, two deductions, a
// third for one check in four), check numbers in an order of their own.
struct Company {
  testing::TempDir dir;
  FaultPlatform fp;
  std::unique_ptr<PayrollCompany> company;
  int32_t checks = 0;
  int64_t details = 0;

  Company() {
    fp.capture_console(true);
    fp.script_console("", true);  // no keys typed: the report's key check finds none
    int32_t n = check_count();
    testing::CompanySize size{n, n * 6, kEmployees};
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
    set_program_context("Check Register", "QXPY", "02.01", 18);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
  }

  void fill(int32_t n) {
    std::mt19937 rng(18);
    const char* pay_names[] = {"", "Regular", "Overtime", "Bonus", "Memo pay"};
    for (int16_t t = 1; t <= 4; ++t) company->put_pay_type(t, pay_names[t], t == 4 ? 'Y' : ' ');
    const char* deduction_names[] = {"", "Federal tax", "State tax", "Union dues"};
    for (int16_t t = 1; t <= 3; ++t) company->put_deduction_type(t, deduction_names[t]);
    std::vector<int32_t> employees;
    for (int e = 0; e < kEmployees; ++e) {
      char number[8], name[32];
      std::snprintf(number, sizeof number, "%06d", 100 + e);
      std::snprintf(name, sizeof name, "EMPLOYEE,NUMBER %d", e);
      employees.push_back(company->add_employee(number, name));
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
      c.number = std::to_string(100000 + static_cast<int32_t>(rng() % 900000));
      double hours = 30 + rng() % 11;
      c.hours[0] = hours;
      c.hours[1] = rng() % 5;
      double regular = hours * 18.5;
      double overtime = c.hours[1] * 27.75;
      double federal = (regular + overtime) * 0.15;
      double state = (regular + overtime) * 0.04;
      c.net_pay = regular + overtime + 25 - federal - state;
      c.direct_deposit = i % 3 == 0 ? c.net_pay : 0;
      c.pay = {PayLine{1, {0, 0, hours}, 18.5, true},
               PayLine{2, {0, 0, c.hours[1]}, 27.75, true, 0.5, 27.75},
               PayLine{3, {}, 25}};
      c.deductions = {DeductionLine{1, federal}, DeductionLine{2, state}};
      if (i % 4 == 0) c.deductions.push_back(DeductionLine{3, 12.5});
      details += static_cast<int64_t>(c.pay.size() + c.deductions.size());
      company->add_check(c);
      ++checks;
    }
  }
};

Company& company() {
  static Company c;
  return c;
}

RegisterState& open_register() {
  clear_open_file_table();
  heap_reset();
  Company::set_context();
  RegisterState& state = register_state();
  state = RegisterState{};
  open_register_files(state);
  set_default_options(&state.options);
  return state;
}

void close_all() {
  for (int16_t h = 3; h < kHandleCount; ++h) {
    if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
  }
  clear_open_file_table();
  heap_reset();
}

// The layout loaded and the destination set as the destination dialogue leaves it.
void choose_destination(uint8_t destination, const std::string& file) {
  program_context().report_number = 1;
  ignore_status(load_print_layout());
  print_destination() = destination;
  std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", file.c_str());
  print_file_handle() = kNoPrintFile;
  if (destination == kToFile) testing::write_file(file, "");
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
    auto t0 = std::chrono::steady_clock::now();
    run(c);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double per_run = total / static_cast<double>(st.iterations());
  seconds_per_run()[name] = per_run;
  st.counters["checks_per_second"] = c.checks / per_run;
  st.counters["checks"] = c.checks;
  st.counters["details"] = static_cast<double>(c.details);
}

void BM_IndexSteps(benchmark::State& st) {
  time_runs(st, "index", [](Company&) {
    RegisterState& state = open_register();
    uint8_t key[256] = {};
    int16_t length = 0;
    ignore_status(clear_record_buffer(2, state.files.checks));
    ignore_status(build_key(key, 0, state.files.checks, state.files.check_index, &length));
    int64_t steps = 0;
    int32_t record = 0;
    while (index_find(key, length, kFindGreater, state.files.check_index, &record) == kOk) ++steps;
    benchmark::DoNotOptimize(steps);
    close_all();
  });
}

// Every read of the plain run: the check, its employee, each detail and its type.
void read_chain(RegisterState& state, int32_t detail, int16_t types) {
  for (int guard = 0; detail > 0 && guard < 1000; ++guard) {
    if (record_op(2, &detail, state.files.details, kRecordGet) != kOk) return;
    double type = 0, next = 0;
    ignore_status(get_number_field(2, 280, state.files.details, &type));
    read_type_record(types, static_cast<int32_t>(type));
    ignore_status(get_number_field(2, 6, state.files.details, &next));
    detail = static_cast<int32_t>(next);
  }
}

void BM_RecordReads(benchmark::State& st) {
  time_runs(st, "reads", [](Company& c) {
    RegisterState& state = open_register();
    for (int32_t check = 1; check <= c.checks; ++check) {
      int32_t r = check;
      if (record_op(2, &r, state.files.checks, kRecordGet) != kOk) continue;
      double employee = 0, pay = 0, deductions = 0;
      ignore_status(get_number_field(2, 5, state.files.checks, &employee));
      ignore_status(get_number_field(2, 8, state.files.checks, &pay));
      ignore_status(get_number_field(2, 10, state.files.checks, &deductions));
      int32_t e = static_cast<int32_t>(employee);
      ignore_status(record_op(2, &e, state.files.employees, kRecordGet));
      read_chain(state, static_cast<int32_t>(pay), state.files.pay_types);
      read_chain(state, static_cast<int32_t>(deductions), state.files.deduction_types);
    }
    close_all();
  });
}

void BM_RegisterNoOutput(benchmark::State& st) {
  time_runs(st, "no_output", [](Company& c) {
    RegisterState& state = open_register();
    choose_destination(0, c.dir.file("NONE.TXT"));
    print_register(state);
    close_all();
  });
}

void BM_RegisterPlain(benchmark::State& st) {
  Company& c = company();
  c.fp.reset_counts();
  time_runs(st, "plain", [](Company& company_run) {
    RegisterState& state = open_register();
    choose_destination(kToFile, company_run.dir.file("REGISTER.TXT"));
    print_register(state);
    close_all();
  });
  // The calls through the platform seam, per check.
  double runs = static_cast<double>(st.iterations()) * c.checks;
  st.counters["reads_per_check"] = c.fp.count(Call::kReadAt) / runs;
  st.counters["writes_per_check"] = c.fp.count(Call::kWriteAt) / runs;
  st.counters["lock_tests_per_check"] = c.fp.count(Call::kTestLock) / runs;
  st.counters["locks_per_check"] = c.fp.count(Call::kLock) / runs;
  auto& s = seconds_per_run();
  if (s.count("index") && s.count("reads") && s.count("no_output")) {
    double plain = s["plain"];
    st.counters["share_index"] = s["index"] / plain;
    st.counters["share_reads"] = s["reads"] / plain;
    st.counters["share_formatting"] = (s["no_output"] - s["index"] - s["reads"]) / plain;
    st.counters["share_output"] = (plain - s["no_output"]) / plain;
  }
}

// The PDF of the plain run: printer 1 opened as the destination dialogue opens it,
// with the kit's compressed print (mode 0 of a PCL printer).
void BM_RegisterPdf(benchmark::State& st) {
  Company& c = company();
  const std::string folder = c.dir.file("pdf");
  std::filesystem::create_directory(folder);
  const std::string setting = "pdf:" + folder;
  c.fp.set_env("QXPRINTER_LPT1", setting.c_str());
  int pages = 0;
  time_runs(st, "pdf", [](Company&) {
    RegisterState& state = open_register();
    choose_destination(kToPrintMode, "");
    print_state().print_mode = 0;
    constexpr char kCompressed[] = "\x1b(s16.67H", kNormal[] = "\x1b(s10H";
    std::memcpy(print_state().printer_record + 25, kCompressed, sizeof kCompressed);
    std::memcpy(print_state().printer_record + 175, kNormal, sizeof kNormal);
    ignore_status(svc_open_printer(1));
    print_register(state);
    close_all();
  });
  for (const auto& pdf : std::filesystem::directory_iterator(folder)) {
    pages = testing::pdf_page_count(pdf.path());
    std::filesystem::remove(pdf.path());
  }
  auto& s = seconds_per_run();
  st.counters["pages"] = pages;
  st.counters["pages_per_second"] = pages / s["pdf"];
  if (s.count("plain")) st.counters["pdf_ratio"] = s["pdf"] / s["plain"];
}

// The sort path: the checks collected in the work file, the sort utility run as the
// dispatcher runs it after start_sort, and the register printed from the sorted file.
void BM_RegisterSorted(benchmark::State& st) {
  time_runs(st, "sorted", [](Company& c) {
    RegisterState& state = open_register();
    state.options.sort[0] = 'Y';
    try {
      ignore_status(collect_for_sort(state));  // chains to SORT00 when there is something to sort
    } catch (const ReturnToDispatcher&) {
    }
    Company::set_context();
    run_sort_requests();
    close_all();
    state = open_register();
    char name[kWorkFileNameSize];
    ignore_status(work_file_name(name));
    int16_t work = -1;
    ignore_status(svc_open_file(name, 0, &work));
    uint8_t header[kWorkHeaderSize] = {};
    ignore_status(svc_read_block(header, 0, kWorkHeaderSize, work));
    int32_t count = header[0] | header[1] << 8 | header[2] << 16 | header[3] << 24;
    choose_destination(kToFile, c.dir.file("SORTED.TXT"));
    print_sorted_register(state, work, count);
    ignore_status(svc_close_file(work));
    ignore_status(delete_work_file());
    close_all();
  });
  auto& s = seconds_per_run();
  if (s.count("plain")) st.counters["sort_ratio"] = s["sorted"] / s["plain"];
}

BENCHMARK(BM_IndexSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterNoOutput)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

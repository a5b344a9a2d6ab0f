// The reports of one pay period on a company with ten years of history (2,000
// employees paid every two weeks: 520,000 checks, about 3 million detail lines; see
// history_company.h), each beside the same report on a company that holds only that
// period's checks. The cost of a report is to follow the period, not the history:
// ratio = ten years / one period, the target at most 2.
//
//   register   the check register (QXPY18) of the last printed period, by its date,
//              to a print file
//   deposit    the direct deposit Audit (QXPY23) of that period through the sort
//   union      the union report Audit (QXPY24) of that period through the sort
//   check_run  the check run (QXPY17) of the period at hand (its 2,000 checks ready,
//              every earlier check printed), every form to a print file, with the
//              default selection (sort order 1: each employee's chain of checks); the
//              check file is put back between runs
//   check_run_by_date  the same run in sort order 4 (the check index) with the
//              period's date as the selection's dates
//   number_look_up  the check run's look-up of its starting number among the numbers
//              of every check (outside the target: it reads the whole check file)
//
// Each report's two print files are compared: same_output = 1 when the two companies
// printed the same text.
//
//   build/release/bench/history_period_bench
//   QX_HISTORY_FOLDER=DIR build/release/bench/history_period_bench
//       (the companies are made in DIR once and reused by later runs)
//   QX_HISTORY_EMPLOYEES=200 ...  (a smaller company, for a quick look)
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/history_company.h"
#include "data/print_layout.h"
#include "payroll/checks/check_dialogue.h"
#include "payroll/checks/check_run_state.h"
#include "payroll/checks/check_selection.h"
#include "payroll/checks/number_in_use.h"
#include "payroll/checks/print_checks.h"
#include "payroll/register/direct_deposit_collect.h"
#include "payroll/register/direct_deposit_print.h"
#include "payroll/register/direct_deposit_state.h"
#include "payroll/register/register_run.h"
#include "payroll/register/register_selection.h"
#include "payroll/register/union_collect.h"
#include "payroll/register/union_report.h"
#include "payroll/register/union_state.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "sort/sort_utility.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using bench::HistoryFacts;
using bench::HistoryShape;

constexpr char kCheckFileName[] = "QXPY0113.DAT";

int employees() {
  const char* v = std::getenv("QX_HISTORY_EMPLOYEES");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 2000;
}

// One company: made in its folder, or taken as it is when a run before made it there
// with the same shape (its facts file says so).
struct Company {
  std::string folder;
  HistoryShape shape;
  HistoryFacts facts;
  std::string pristine_checks;  // the check file as made, put back after a check run

  std::string auser() const { return folder + "AUSER/"; }
  std::string facts_file() const { return folder + "HISTORY.FACTS"; }

  std::string stamp() const {
    char t[160];
    std::snprintf(t, sizeof t, "%d %d %d %d %s", shape.employees, shape.periods, shape.first_kept,
                  shape.last_kept, shape.last_period_date.c_str());
    return t;
  }

  bool reuse() {
    FILE* f = std::fopen(facts_file().c_str(), "r");
    if (!f) return false;
    char line[256] = "", number[32] = "";
    long checks = 0;
    long long details = 0;
    bool ok = std::fgets(line, sizeof line, f) && std::string(line) == stamp() + "\n" &&
              std::fscanf(f, "%ld %lld %d %d %d %31[^\n]", &checks, &details,
                          &facts.first_period_date, &facts.last_period_date,
                          &facts.report_period_date, number) == 6;
    std::fclose(f);
    facts.checks = static_cast<int32_t>(checks);
    facts.details = details;
    facts.next_check_number = number;
    return ok && fs::exists(pristine_checks);
  }

  void make() {
    pristine_checks = folder + "CHECKS.KEEP";
    if (reuse()) {
      std::fprintf(stderr, "%s: reused (%ld checks)\n", folder.c_str(),
                   static_cast<long>(facts.checks));
      return;
    }
    std::string why;
    if (!bench::make_history_company(folder, shape, &facts, &why)) {
      std::fprintf(stderr, "%s: %s\n", folder.c_str(), why.c_str());
      std::exit(1);
    }
    fs::copy_file(auser() + kCheckFileName, pristine_checks, fs::copy_options::overwrite_existing);
    FILE* f = std::fopen(facts_file().c_str(), "w");
    std::fprintf(f, "%s\n%ld %lld %d %d %d %s\n", stamp().c_str(), static_cast<long>(facts.checks),
                 static_cast<long long>(facts.details), facts.first_period_date,
                 facts.last_period_date, facts.report_period_date,
                 facts.next_check_number.c_str());
    std::fclose(f);
    std::fprintf(stderr, "%s: made in %.1f s (%ld checks, %lld detail lines)\n", folder.c_str(),
                 facts.seconds, static_cast<long>(facts.checks),
                 static_cast<long long>(facts.details));
  }

  void restore_checks() const {
    fs::copy_file(pristine_checks, auser() + kCheckFileName, fs::copy_options::overwrite_existing);
  }
};

// The three companies: ten years, and one period each for the reports (the last
// printed period) and for the check run (the period at hand).
struct Companies {
  std::unique_ptr<testing::TempDir> temp;
  FaultPlatform fp;
  Company history, report_period, run_period;

  Companies() {
    fp.capture_console(true);
    fp.script_console("", true);  // no keys typed: a report's key check finds none
    std::string base;
    if (const char* keep = std::getenv("QX_HISTORY_FOLDER")) {
      base = keep;
      if (base.back() != '/') base += '/';
    } else {
      temp = std::make_unique<testing::TempDir>();
      base = temp->path();
    }
    HistoryShape shape;
    shape.employees = employees();
    history = {base + "history/", shape};
    shape.first_kept = shape.last_kept = shape.periods - 1;
    report_period = {base + "report_period/", shape};
    shape.first_kept = shape.last_kept = shape.periods;
    run_period = {base + "run_period/", shape};
    for (Company* c : {&history, &report_period, &run_period}) c->make();
  }
};

Companies& companies() {
  static Companies c;
  return c;
}

void close_all() {
  for (int16_t h = 3; h < kHandleCount; ++h) {
    if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
  }
  release_all_held_locks();
  clear_open_file_table();
  heap_reset();
  print_state() = PrintState{};
}

// The stations' environment of the company and the program's context.
void enter(const Company& c, const char* title, const char* version, int16_t program) {
  close_all();
  message_line_flag() = 0;
  Companies& all = companies();
  all.fp.set_env("AUSER", c.auser().c_str());
  all.fp.set_env("AFILES", (c.folder + "AFILES/").c_str());
  set_program_context(title, "QXPY", version, program);
  std::memcpy(program_context().company, "01", 3);
  ignore_status(load_company_descriptor("QXPY", "01"));
  std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
}

// The print destination as the destination dialogue leaves it: a new print file.
void print_to_file(const std::string& file) {
  print_destination() = kToFile;
  std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", file.c_str());
  print_file_handle() = kNoPrintFile;
  std::remove(file.c_str());
  FILE* f = std::fopen(file.c_str(), "w");
  if (f) std::fclose(f);
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string read_all(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
    std::fclose(f);
  }
  return s;
}

// ---- The reports, each to the print file `file` of the company ----------------

void register_of_period(const Company& c, const std::string& file) {
  enter(c, "Check Register", "02.01", 18);
  RegisterState& state = register_state();
  state = RegisterState{};
  open_register_files(state);
  set_default_options(&state.options);
  state.options.first_date = state.options.last_date = c.facts.report_period_date;
  program_context().report_number = 1;
  ignore_status(load_print_layout());
  print_to_file(file);
  print_register(state);
  close_all();
}

void deposit_audit_of_period(const Company& c, const std::string& file) {
  auto open = [&c]() -> DepositState& {
    enter(c, "Direct Deposit", "02.00", 23);
    DepositState& state = deposit_state();
    state = DepositState{};
    open_deposit_files(state);
    state.mode = DepositMode::kAudit;
    set_default_options(DepositMode::kAudit, &state.options);
    state.options.first_date = state.options.last_date = c.facts.report_period_date;
    program_context().report_number = 1;
    return state;
  };
  try {
    ignore_status(collect_deposits(open()));
  } catch (const ReturnToDispatcher&) {
  }
  run_sort_requests();
  std::remove(file.c_str());
  companies().fp.script_console("F\r" + file + "\r", true);  // the destination: a print file
  print_leftover_deposits(open());
  companies().fp.script_console("", true);
  close_all();
}

void union_audit_of_period(const Company& c, const std::string& file) {
  auto open = [&c]() -> UnionState& {
    enter(c, "Union Report", "02.00", 24);
    UnionState& state = union_state();
    state = UnionState{};
    open_union_files(state);
    set_union_defaults(state, UnionMode::kAudit);
    state.options.first_date = state.options.last_date = c.facts.report_period_date;
    state.union_list[0] = 1;
    state.union_list[3] = 2;
    state.union_list[6] = 3;
    program_context().report_number = 1;
    return state;
  };
  try {
    collect_and_sort(open());
  } catch (const ReturnToDispatcher&) {
  }
  run_sort_requests();
  std::remove(file.c_str());
  companies().fp.script_console("F\r" + file + "\r", true);
  print_leftover_union_report(open());
  companies().fp.script_console("", true);
  close_all();
}

// The run's files opened, the selection at its defaults with the first check number,
// the check form loaded and the destination set as the dialogue leaves them.
CheckRun& open_check_run(const Company& c) {
  enter(c, "Print Checks", "02.02", kPrintChecksProgram);
  CheckRun& run = check_run();
  run = CheckRun{};
  run.texts = static_cast<FormTexts*>(heap_allocate(sizeof(FormTexts)));
  open_check_files(run);
  set_default_selection(&run.selection);
  std::snprintf(run.selection.check_number, sizeof run.selection.check_number, "%s",
                c.facts.next_check_number.c_str());
  run.choice = CheckChoice::kPrint;
  program_context().report_number = 1;
  take_layout_kind(run);
  ignore_status(load_print_layout());
  return run;
}

void check_run_of_period(const Company& c, const std::string& file) {
  CheckRun& run = open_check_run(c);
  print_to_file(file);
  ignore_status(build_selection_range(run));
  print_selection(run);
  close_all();
}

// The same run in the order of the check index (sort order 4), for the period's date.
void check_run_by_date(const Company& c, const std::string& file) {
  CheckRun& run = open_check_run(c);
  run.selection.sort_order = 4;
  run.selection.first_date = run.selection.last_date = c.facts.last_period_date;
  print_to_file(file);
  ignore_status(build_selection_range(run));
  print_selection(run);
  close_all();
}

void number_look_up(const Company& c, const std::string&) {
  CheckRun& run = open_check_run(c);
  bool found = true;
  char number[16];
  std::snprintf(number, sizeof number, "%s", c.facts.next_check_number.c_str());
  Status s = check_number_in_use(run.files.checks, number, &found);
  if (s != kOk || found) {
    std::fprintf(stderr, "the look-up of %s answered %d, found %d\n", number, static_cast<int>(s), found);
  }
  close_all();
}

// ---- Timing -------------------------------------------------------------------

using Report = void (*)(const Company&, const std::string&);

std::map<std::string, double>& seconds() {
  static std::map<std::string, double> m;
  return m;
}

// The report's print file in the company's folder (the open service takes the upper
// case of a file's own name).
std::string print_file(const Company& c, std::string name) {
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return c.folder + name + ".PRN";
}

// Times the report on one company; the check file is put back before every check run.
void time_report(benchmark::State& st, const std::string& name, Report report, bool history,
                 bool one_period_is_the_run) {
  Companies& all = companies();
  const Company& c = history ? all.history
                             : (one_period_is_the_run ? all.run_period : all.report_period);
  const std::string file = print_file(c, name);
  double total = 0;
  for (auto _ : st) {
    if (one_period_is_the_run) c.restore_checks();
    const auto t0 = std::chrono::steady_clock::now();
    report(c, file);
    total += since(t0);
  }
  const std::string key = name + (history ? "/history" : "/period");
  seconds()[key] = total / static_cast<double>(st.iterations());
  st.counters["checks_in_company"] = c.facts.checks;
  st.counters["print_file_bytes"] = static_cast<double>(read_all(file).size());
  if (!history) return;
  const std::string other = name + "/period";
  if (seconds().count(other)) st.counters["ratio"] = seconds()[key] / seconds()[other];
  const Company& small = one_period_is_the_run ? all.run_period : all.report_period;
  st.counters["same_output"] =
      read_all(file) == read_all(print_file(small, name)) && !read_all(file).empty() ? 1 : 0;
}

#define PERIOD_BENCH(NAME, REPORT, RUN)                                                        \
  void BM_##NAME##_OnePeriod(benchmark::State& st) { time_report(st, #NAME, REPORT, false, RUN); } \
  void BM_##NAME##_TenYears(benchmark::State& st) { time_report(st, #NAME, REPORT, true, RUN); }   \
  BENCHMARK(BM_##NAME##_OnePeriod)->Unit(benchmark::kMillisecond)->Iterations(5);             \
  BENCHMARK(BM_##NAME##_TenYears)->Unit(benchmark::kMillisecond)->Iterations(5);

PERIOD_BENCH(Register, register_of_period, false)
PERIOD_BENCH(Deposit, deposit_audit_of_period, false)
PERIOD_BENCH(Union, union_audit_of_period, false)
PERIOD_BENCH(CheckRun, check_run_of_period, true)
PERIOD_BENCH(CheckRunByDate, check_run_by_date, true)

void BM_NumberLookUp_TenYears(benchmark::State& st) {
  time_report(st, "NumberLookUp", number_look_up, true, true);
}
BENCHMARK(BM_NumberLookUp_TenYears)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

// Printing a report to a print file: 10,000 lines of one line set with five value
// items (three amounts, a date and a text) through print_set, against the floor of a
// plain loop of snprintf and fwrite writing the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/print_layout.h"
#include "platform/fault_platform.h"
#include "report/print_device.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/program_context.h"
#include "tests/support/layout_files.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"
#include "values/variable_binding.h"

namespace qx {
namespace {

// Both ways of writing the lines draw on one generator of values, so their files can be compared
// byte for byte. A static setup builds a temporary directory, program context and layout file on
// first use and keeps them for later runs. The report path binds variables once to fields of that
// setup, then overwrites the fields before each line is printed; the floor path formats a local
// copy of the same values. The report benchmark runs the floor once more after its timed loop to
// make the comparison.
constexpr int kLines = 10000;
const char* const kNames[4] = {"SMITH, ANN", "ORTEGA-VILLANUEVA, M", "LEE", "ABERNATHY, JOHN"};

struct LineValues {
  double a, b, c;
  double day;
  // Twenty characters and the terminator: the longest name, "ORTEGA-VILLANUEVA, M", fills all
  // twenty.
  char name[21];
};

void values_of(int i, LineValues* v) {
  v->a = i * 0.25;
  v->b = 1000 + i * 1.5;
  v->c = 99999.75 - i;
  v->day = parse_date("07.01.26") + i % 28;
  std::snprintf(v->name, sizeof v->name, "%s", kNames[i % 4]);
}

// The floor: the same line with snprintf.
int floor_line(int i, const LineValues& v, char* out, size_t size) {
  // The widths and gaps must follow the layout in Setup: amounts start at columns 1, 13 and 25,
  // the date at 37, the name at 46. A line is 65 characters plus CR and LF, 67 bytes.
  return std::snprintf(out, size, "%10.2f  %10.2f  %10.2f  07.%02d.26 %-20s\r\n", v.a, v.b, v.c,
                       1 + i % 28, v.name);
}

struct Setup {
  testing::TempDir dir;
  FaultPlatform platform;
  LineValues values;

  Setup() {
    platform.set_env("AUSER", dir.path().c_str());
    platform.set_env("AFILES", dir.path().c_str());
    platform.script_console("", /*then_timeout=*/true);  // no key is ever waiting
    set_program_context("Bench", "QXPY", "02.01", 18);
    std::snprintf(program_context().company, sizeof program_context().company, "01");
    program_context().report_number = 1;
    using testing::value_item;
    testing::Report r{1,
                      "Bench",
                      65,
                      66,
                      0,
                      {testing::set_header(1, 'N', 1), value_item(1, 1, 1, 1, 12, 'D', 2),
                       value_item(1, 1, 13, 2, 12, 'D', 2), value_item(1, 1, 25, 3, 12, 'D', 2),
                       value_item(1, 1, 37, 4, 8, 'J'), value_item(1, 1, 46, 5, 20, 'T')}};
    testing::write_file(dir.file("QXPY01PL.DAT"), testing::print_layout_file(18, {r}));
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

std::string report_path() { return setup().dir.file("REPORT.PRN"); }
std::string floor_path() { return setup().dir.file("floor.prn"); }

void print_report() {
  Setup& s = setup();
  if (load_print_layout() != 0) std::abort();
  LineValues& v = s.values;
  // The bindings point into the static setup, so they stay valid after this function returns. The
  // last argument but one is the number by which the layout's items pick their value.
  ignore_status(bind_variable('R', 1, 1, &v.a));
  ignore_status(bind_variable('R', 1, 2, &v.b));
  ignore_status(bind_variable('R', 1, 3, &v.c));
  ignore_status(bind_variable('R', 1, 4, &v.day));
  ignore_status(bind_variable('R', 1, 5, v.name));
  // Emptied on each run, so the file compared at the end starts from nothing.
  testing::write_file(report_path(), "");
  std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", report_path().c_str());
  print_destination() = kToFile;
  print_file_handle() = kNoPrintFile;
  start_print();
  for (int i = 0; i < kLines; ++i) {
    // Refills the bound fields in place; no rebinding is needed between lines.
    values_of(i, &v);
    print_set(1, 0, 'N');
    print_state().line_on_page = 0;  // one long page: the report's own page breaks aside
  }
  finish_report();
  stop_print();
  release_print_layout();
}

void print_floor() {
  std::FILE* f = std::fopen(floor_path().c_str(), "wb");
  if (f == nullptr) std::abort();
  LineValues v;
  char line[128];
  for (int i = 0; i < kLines; ++i) {
    values_of(i, &v);
    int n = floor_line(i, v, line, sizeof line);
    std::fwrite(line, 1, static_cast<size_t>(n), f);
  }
  std::fclose(f);
}

void BM_ReportToPrintFile(benchmark::State& state) {
  for (auto _ : state) print_report();
  state.SetItemsProcessed(state.iterations() * kLines);
  // Both ways must have written the same bytes.
  print_floor();
  // This compares the last iteration's report with a floor file written just above, so the check
  // does not depend on the other benchmark having run.
  if (testing::read_file(report_path()) != testing::read_file(floor_path())) {
    state.SkipWithError("the report and the floor differ");
  }
}

void BM_SnprintfFwriteFloor(benchmark::State& state) {
  for (auto _ : state) print_floor();
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_ReportToPrintFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfFwriteFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

// Bytes sent to an ANSI terminal (the "bytes" counter) for a full screen of text and
// for one field edit, which decide how the system feels over a slow line. Cursor
// addresses and attribute strings go out only where the terminal is not already in
// that state.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "console/field_editor.h"
#include "services/console_state.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "tests/support/ansi_station.h"
#include "tests/support/console_harness.h"

namespace {

using qx::testing::ConsoleHarness;

std::string text_line(int row) {
  std::string line;
  for (int c = 0; line.size() < 80; ++c) line += static_cast<char>('A' + (row + c) % 26);
  return line;
}

// 25 rows of 80 characters, each row printed at its place.
void BM_FullScreenOfText(benchmark::State& state) {
  ConsoleHarness h;
  std::string lines[25];
  for (int r = 0; r < 25; ++r) lines[r] = text_line(r);
  size_t bytes = 0;
  for (auto _ : state) {
    h.clear_output();
    qx::forget_terminal_state();
    for (int r = 0; r < 25; ++r) qx::print_at(static_cast<int16_t>(r), 0, 0, "%s", lines[r].c_str());
    bytes = h.output().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The recorded whole screen (rows 0 to 23) painted back.
void BM_RepaintWholeScreen(benchmark::State& state) {
  ConsoleHarness h;
  for (int r = 0; r < 24; ++r) qx::print_at(static_cast<int16_t>(r), 0, 0, "%s", text_line(r).c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    h.clear_output();
    qx::forget_terminal_state();
    qx::repaint_region(0, 0, 23, 79, 0);
    bytes = h.output().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// A 20-character field holding "SMITH, JOHN": shown, typed over with "JONES",
// accepted with Enter.
void BM_UpdateOneField(benchmark::State& state) {
  ConsoleHarness h;
  size_t bytes = 0;
  for (auto _ : state) {
    h.clear_output();
    char text[32] = "SMITH, JOHN";
    h.type("JONES\r");
    qx::edit_field(10, 30, 0, 20, text);
    bytes = h.output().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_FullScreenOfText);
BENCHMARK(BM_RepaintWholeScreen);
BENCHMARK(BM_UpdateOneField);

}  // namespace

BENCHMARK_MAIN();

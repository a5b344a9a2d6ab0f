// The system's formatter against snprintf on the same conversions. The repeat
// conversion "%*r" has no snprintf twin; its snprintf side pads an empty string to
// the same width ("%*s"), the same amount of text.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/format.h"

namespace {

// The integer and amount inputs cycle through this many values, so both sides of a pair format the
// same sequence.
constexpr int kValues = 64;

// The cast wraps values beyond 16 bits, so the inputs mix signs: index 7 gives 25433, while index
// 8 gives 33352, which becomes -32184.
int16_t integer(int i) { return static_cast<int16_t>(i * 7919 - 30000); }
// Grows by 1234.572 per index, from 0 to about 77778.04 at index 63, so the digits before the
// point vary from one to five.
double amount(int i) { return i * 1234.567 + 0.005 * i; }
// Two names are shorter than 25 characters and two are longer (30 and 31), so %-25.25s has to pad
// as well as cut.
const char* name(int i) {
  static const char* const kNames[4] = {"Smith, John", "Ortega-Villanueva, Maria Luisa",
                                        "Lee", "Abernathy Consolidated Holdings"};
  return kNames[i % 4];
}

void BM_Qx_d(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    // DoNotOptimize keeps the result in use, so the compiler can't drop the call as dead work.
    benchmark::DoNotOptimize(qx::format_to_buffer(buf, "%d", integer(i++ % kValues)));
  }
}
void BM_Snprintf_d(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%d", integer(i++ % kValues)));
  }
}

void BM_Qx_s(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qx::format_to_buffer(buf, "%-25.25s", name(i++)));
  }
}
void BM_Snprintf_s(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%-25.25s", name(i++)));
  }
}

void BM_Qx_r(benchmark::State& state) {
  char buf[96];
  // The width 80 comes first, then the character to repeat; the text fits the 96-byte buffer.
  for (auto _ : state) benchmark::DoNotOptimize(qx::format_to_buffer(buf, "%*r", 80, '-'));
}
void BM_Snprintf_r(benchmark::State& state) {
  char buf[96];
  for (auto _ : state) benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%*s", 80, ""));
}

void BM_Qx_f(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qx::format_to_buffer(buf, "%.2lf", amount(i++ % kValues)));
  }
}
void BM_Snprintf_f(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    // Equal to the %.2lf of the other side, since the l has no effect on f in printf.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.2f", amount(i++ % kValues)));
  }
}

// A report line with all four.
void BM_Qx_line(benchmark::State& state) {
  char buf[160];
  int i = 0;
  for (auto _ : state) {
    int k = i++ % kValues;
    // The line takes 56 characters: fields of 6, 25, 10 and 12 and three spaces between them. Even
    // -32184 stays within its six columns.
    benchmark::DoNotOptimize(qx::format_to_buffer(buf, "%6d %-25.25s %*r %12.2lf", integer(k),
                                                  name(k), 10, '.', amount(k)));
  }
}
void BM_Snprintf_line(benchmark::State& state) {
  char buf[160];
  int i = 0;
  for (auto _ : state) {
    int k = i++ % kValues;
    // The empty string padded to 10 gives spaces where the other side repeats dots, so the lengths
    // agree but the text differs.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%6d %-25.25s %*s %12.2f",
                                           integer(k), name(k), 10, "", amount(k)));
  }
}

BENCHMARK(BM_Qx_d);
BENCHMARK(BM_Snprintf_d);
BENCHMARK(BM_Qx_s);
BENCHMARK(BM_Snprintf_s);
BENCHMARK(BM_Qx_r);
BENCHMARK(BM_Snprintf_r);
BENCHMARK(BM_Qx_f);
BENCHMARK(BM_Snprintf_f);
BENCHMARK(BM_Qx_line);
BENCHMARK(BM_Snprintf_line);

}  // namespace

BENCHMARK_MAIN();

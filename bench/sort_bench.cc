// The sort utility against GNU sort, side by side in one run: each iteration sorts a
// fresh copy of a work file with the utility (timed) and the same records, written as
// fixed-width hexadecimal lines, with GNU sort (LC_ALL=C, --parallel=1) by the same
// key. Counters: ours_ms and gnu_ms per sort, ratio = ours / gnu, and the utility's
// calls through the platform seam (reads, writes, all).
//
// Forms: 0 the check register's work records and 1 the union report's (the key is the
// whole record, so the final merge writes the records), 2 the direct deposit report's
// (16-byte records by their first 8 bytes, so placement fetches each record by number).
//
//   build/release/bench/sort_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/program_context.h"
#include "sort/sort_memory.h"
#include "sort/sort_request.h"
#include "sort/sort_utility.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

enum Form { kCheckRegister, kUnionReport, kDirectDeposit };

struct FormSizes {
  int record_length;
  int key_length;
};
constexpr FormSizes kFormSizes[] = {{14, 14}, {34, 34}, {16, 8}};

// Check register work records: check number text (10 bytes), record number high byte
// first. Union report records: union letter, employee number, union number, pay or
// deduction, type number, record number (34 bytes). Direct deposit records: deposit
// group, employee number, employee and check record numbers (16 bytes).
std::string make_records(Form form, int64_t count, std::mt19937_64& rng) {
  const int length = kFormSizes[form].record_length;
  std::string out(static_cast<size_t>(length * (count + 1)), '\0');  // record 0: the header
  for (int64_t i = 1; i <= count; ++i) {
    uint8_t* r = reinterpret_cast<uint8_t*>(&out[static_cast<size_t>(i * length)]);
    if (form == kCheckRegister) {
      char text[16];
      std::snprintf(text, sizeof text, "%09u", static_cast<unsigned>(rng() % 1000000000));
      std::memcpy(r, text, 10);
      put_be32(r + 10, static_cast<uint32_t>(rng() % 2000000));
    } else if (form == kDirectDeposit) {
      r[0] = static_cast<uint8_t>('A' + rng() % 5);
      char employee[8];
      std::snprintf(employee, sizeof employee, "%06u", static_cast<unsigned>(rng() % 100000));
      std::memcpy(r + 1, employee, 7);
      put_le32(r + 8, static_cast<uint32_t>(rng() % 100000));
      put_le32(r + 12, static_cast<uint32_t>(rng() % 5000000));
    } else {
      r[0] = static_cast<uint8_t>('A' + rng() % 12);
      char employee[8];
      std::snprintf(employee, sizeof employee, "%06u", static_cast<unsigned>(rng() % 5000));
      std::memcpy(r + 2, employee, 7);
      r[9] = static_cast<uint8_t>(1 + rng() % 40);
      r[10] = static_cast<uint8_t>(rng() % 2);
      r[12] = static_cast<uint8_t>(rng() % 100);
      put_be32(r + 30, static_cast<uint32_t>(rng() % 5000000));
    }
  }
  return out;
}

std::string hex_lines(const std::string& records, int length) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(records.size() / static_cast<size_t>(length) * (2 * static_cast<size_t>(length) + 1));
  for (size_t at = static_cast<size_t>(length); at < records.size(); at += static_cast<size_t>(length)) {
    for (int k = 0; k < length; ++k) {
      auto b = static_cast<uint8_t>(records[at + static_cast<size_t>(k)]);
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    out += '\n';
  }
  return out;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The records by their keys (the first key_length bytes), and the same records as
// `original` in some order.
bool is_sorted_file(const std::string& path, const std::string& original, FormSizes sizes) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != original.size()) return false;
  const auto length = static_cast<size_t>(sizes.record_length);
  const auto key = static_cast<size_t>(sizes.key_length);
  for (size_t at = 2 * length; at < bytes.size(); at += length) {
    if (bytes.compare(at - length, key, bytes, at, key) > 0) return false;
  }
  auto records = [&](const std::string& b) {
    std::vector<std::string> out;
    for (size_t at = length; at < b.size(); at += length) out.push_back(b.substr(at, length));
    std::sort(out.begin(), out.end());
    return out;
  };
  return records(bytes) == records(original);
}

// Args: form, records, large budget (0 default, else megabytes).
void BM_SortAgainstGnuSort(benchmark::State& state) {
  const Form form = static_cast<Form>(state.range(0));
  const int64_t count = state.range(1);
  const int64_t megabytes = state.range(2);
  const FormSizes sizes = kFormSizes[form];
  const int length = sizes.record_length;

  testing::TempDir dir;
  FaultPlatform fp;
  if (!environment_checked()) environment_check();
  fp.capture_console(true);
  fp.set_env("TERMNO", "3");
  std::string budget = std::to_string(megabytes);
  fp.set_env(kSortMemoryVariable, megabytes > 0 ? budget.c_str() : nullptr);
  std::strcpy(program_context().module, "QXPY");
  std::strcpy(program_context().company, "00");  // the current directory, named in full below

  std::mt19937_64 rng(42);
  const std::string records = make_records(form, count, rng);
  const std::string data = dir.file("QXPY03WK.DAT");
  const std::string hex = dir.file("keys.txt");
  write_file(hex, hex_lines(records, length));

  SortSpec spec{};
  std::snprintf(spec.file, sizeof spec.file, "%s", data.c_str());
  std::snprintf(spec.chain, sizeof spec.chain, "PQXPY18");
  spec.first = 1;
  spec.end = static_cast<int32_t>(count + 1);
  spec.record_length = static_cast<int16_t>(length);
  spec.key_length = static_cast<int16_t>(sizes.key_length);
  uint8_t request[kSortSpecSize];
  encode_sort_spec(spec, request);
  const std::string request_bytes(reinterpret_cast<char*>(request), kSortSpecSize);
  // GNU sort compares whole lines, or the key's hexadecimal digits when the key is
  // shorter than the record.
  std::vector<std::string> gnu_args = {"--parallel=1", "-o", dir.file("sorted.txt"), hex};
  if (sizes.key_length < length) {
    gnu_args.insert(gnu_args.begin(), "--key=1.1,1." + std::to_string(2 * sizes.key_length));
  }

  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  double ours = 0, gnu = 0;
  int64_t reads = 0, writes = 0, calls = 0;
  bool sorted = true;
  for (auto _ : state) {
    write_file(data, records);
    write_file("WORK03.DAT", request_bytes);
    heap_reset();
    fp.reset_counts();
    auto start = std::chrono::steady_clock::now();
    SortOutcome outcome = run_sort_requests();
    double t = seconds_since(start);
    state.SetIterationTime(t);
    ours += t;
    reads += fp.count(Call::kReadAt) + fp.count(Call::kRead);
    writes += fp.count(Call::kWriteAt) + fp.count(Call::kWrite);
    for (int c = 0; c < static_cast<int>(Call::kCount); ++c) calls += fp.count(static_cast<Call>(c));
    fp.clear_console_output();
    if (!outcome.completed || !is_sorted_file(data, records, sizes)) sorted = false;

    start = std::chrono::steady_clock::now();
    testing::ChildProcess gnu_sort("/usr/bin/sort", gnu_args, {"LC_ALL=C"});
    gnu_sort.finish(600000);
    gnu += seconds_since(start);
  }
  std::filesystem::current_path(cwd);
  if (!sorted) state.SkipWithError("the utility did not sort the file");
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1000;
  state.counters["gnu_ms"] = gnu / n * 1000;
  state.counters["ratio"] = ours / gnu;
  state.counters["reads"] = static_cast<double>(reads) / n;
  state.counters["writes"] = static_cast<double>(writes) / n;
  state.counters["seam_calls"] = static_cast<double>(calls) / n;
}

BENCHMARK(BM_SortAgainstGnuSort)
    ->ArgNames({"form", "records", "mb"})
    ->Args({kCheckRegister, 100000, 0})
    ->Args({kCheckRegister, 100000, 256})
    ->Args({kCheckRegister, 1000000, 0})
    ->Args({kCheckRegister, 1000000, 256})
    ->Args({kUnionReport, 1000000, 0})
    ->Args({kUnionReport, 1000000, 256})
    ->Args({kDirectDeposit, 1000000, 0})
    ->Args({kDirectDeposit, 1000000, 256})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace qx

int main(int argc, char** argv) {
  setenv("LC_ALL", "C", 1);  // GNU sort compares bytes
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// qxkit resize of the check detail file of a fresh installation (86-byte records) from
// the kit's 30,000 records to 3,000,000, about 255 MB of free records, beside the write
// floor: the same system work done directly (the room reserved, the same bytes written
// in the same 4 MB transfers, a sync, the 16-byte header, a sync) on a file of the same
// size. The detail file is put back to the kit's before every resize, outside the time.
//
// Counters: megabytes_per_second of each; ratio = resize / floor (the resize's own
// cost: the dictionary and path table read, the exclusive open and its locks).
//
//   build/release/bench/resize_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qxkit/file_resize.h"
#include "qxkit/qxkit_cli.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

constexpr int64_t kNewCapacity = 3000000;
constexpr int64_t kChunkBytes = int64_t{4} << 20;

struct Installation {
  testing::TempDir dir;
  std::string auser, details, floor_file, kit_details;
  int record_length = 0;

  Installation() {
    const std::string folder = dir.path() + "inst/";
    std::string out, err;
    if (kit::run_qxkit({"install", folder}, &out, &err) != 0) {
      std::fprintf(stderr, "qxkit install: %s\n", err.c_str());
      std::exit(1);
    }
    clear_open_file_table();
    heap_reset();
    auser = folder + "AUSER/";
    for (const char* v : {"AUSER", "AFILES", "APROGS"}) setenv(v, (folder + v + "/").c_str(), 1);
    message_line_flag() = 1;
    details = auser + "QXPY0114.DAT";
    floor_file = auser + "FLOOR.DAT";
    kit_details = testing::read_file(details);
    record_length = static_cast<int>(kit_details.size() / 30001);
  }
  int64_t new_bytes() const {
    return (kNewCapacity + 1) * record_length - static_cast<int64_t>(kit_details.size());
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

double& floor_seconds() {
  static double s = 0;
  return s;
}

// The floor: what the resize asks of the system, asked directly.
bool write_floor(const Installation& in) {
  const int fd = ::open(in.floor_file.c_str(), O_RDWR);
  if (fd < 0) return false;
  const auto old_size = static_cast<int64_t>(in.kit_details.size());
  const int64_t end = (kNewCapacity + 1) * in.record_length;
  bool ok = ::posix_fallocate(fd, old_size, end - old_size) == 0;
  const int64_t per_chunk = kChunkBytes / in.record_length * in.record_length;
  const std::vector<char> chunk(static_cast<size_t>(per_chunk), '\xFF');
  for (int64_t at = old_size; ok && at < end; at += per_chunk) {
    const auto n = static_cast<size_t>(std::min(per_chunk, end - at));
    ok = ::pwrite(fd, chunk.data(), n, at) == static_cast<ssize_t>(n);
  }
  ok = ok && ::fsync(fd) == 0 && ::pwrite(fd, in.kit_details.data(), 16, 0) == 16 &&
       ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_WriteFloor(benchmark::State& st) {
  Installation& in = installation();
  double total = 0;
  for (auto _ : st) {
    testing::write_file(in.floor_file, in.kit_details);
    const auto t0 = std::chrono::steady_clock::now();
    if (!write_floor(in)) st.SkipWithError("the floor's writes failed");
    const double s = since(t0);
    st.SetIterationTime(s);
    total += s;
  }
  floor_seconds() = total / static_cast<double>(st.iterations());
  st.counters["megabytes_per_second"] =
      static_cast<double>(in.new_bytes()) / 1e6 / floor_seconds();
  std::remove(in.floor_file.c_str());
}

void BM_Resize(benchmark::State& st) {
  Installation& in = installation();
  double total = 0;
  for (auto _ : st) {
    testing::write_file(in.details, in.kit_details);
    const auto t0 = std::chrono::steady_clock::now();
    ResizeOutcome outcome;
    std::string why;
    if (!resize_file("QXPY0114.DAT", kNewCapacity, &outcome, &why)) st.SkipWithError(why.c_str());
    const double s = since(t0);
    st.SetIterationTime(s);
    total += s;
  }
  const double seconds = total / static_cast<double>(st.iterations());
  st.counters["megabytes_per_second"] = static_cast<double>(in.new_bytes()) / 1e6 / seconds;
  if (floor_seconds() > 0) st.counters["ratio"] = seconds / floor_seconds();
}

BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();

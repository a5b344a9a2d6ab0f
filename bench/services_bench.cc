// The service dispatcher against the raw system calls on the same file, in one run.
//
// Reads and writes outside this process's own locks must ask the system whether
// another station holds the record locked (F_OFD_GETLK) before the transfer, as a DOS
// region lock refused it; the fair raw counterpart is that test plus pread or pwrite.
// Inside a lock this process holds, the own-lock table saves the test, so the
// lock-read-write-unlock cycle is compared with four raw calls. The raw transfer alone
// is measured too, to show what the lock test itself costs.
//
// The raw side calls the system directly (this file, like the platform, includes
// <fcntl.h> and <unistd.h>) on the descriptor behind the dispatcher's handle. At the
// end the ratios dispatcher / raw are printed; the dispatcher's own overhead is to
// stay within 1.3.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "services/environment.h"
#include "services/services.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

constexpr int32_t kRecordLength = 64;
constexpr int32_t kRecords = 1024;

// One file of 1024 records of 64 bytes, open shared through the dispatcher.
struct BenchFile {
  testing::TempDir dir;
  int16_t handle = -1;
  int fd = -1;

  BenchFile() {
    char name[512];
    std::snprintf(name, sizeof name, "%sBENCH.DAT", dir.path().c_str());
    if (svc_create_file(name, 0, &handle) != kOk) std::abort();
    std::vector<char> data(kRecordLength * kRecords, 'r');
    if (svc_write_block(data.data(), 0, static_cast<int32_t>(data.size()), handle) != kOk) {
      std::abort();
    }
    fd = descriptor_of(handle);
  }
  ~BenchFile() { ignore_status(svc_close_file(handle)); }
};

BenchFile& bench_file(int16_t os) {
  set_os_type(os);
  static BenchFile file;
  return file;
}

struct flock record_lock(short type, int32_t record) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(record) * kRecordLength;
  fl.l_len = kRecordLength;
  return fl;
}

// The raw test for another station's lock before a transfer.
bool raw_locked_by_other(int fd, int32_t record, short type) {
  struct flock fl = record_lock(type, record);
  if (fcntl(fd, F_OFD_GETLK, &fl) < 0) std::abort();
  return fl.l_type != F_UNLCK;
}

void raw_lock(int fd, short type, int32_t record) {
  struct flock fl = record_lock(type, record);
  if (fcntl(fd, F_OFD_SETLK, &fl) < 0) std::abort();
}

ServiceArgs transfer_args(BenchFile& f, char* buffer) {
  ServiceArgs a;
  a.buffer = buffer;
  a.length = kRecordLength;
  a.handle = f.handle;
  return a;
}

void BM_ServiceReadBlock(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength];
  ServiceArgs a = transfer_args(f, buf);
  int32_t r = 0;
  for (auto _ : state) {
    a.record = r++ % kRecords;
    if (service(kServiceReadBlock, a) != kOk) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_ServiceReadBlock);

void BM_RawTestAndPread(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength];
  int32_t r = 0;
  for (auto _ : state) {
    int32_t record = r++ % kRecords;
    if (raw_locked_by_other(f.fd, record, F_RDLCK)) state.SkipWithError("locked");
    if (pread(f.fd, buf, kRecordLength, off_t{record} * kRecordLength) != kRecordLength) {
      state.SkipWithError("pread failed");
    }
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_RawTestAndPread);

void BM_RawPread(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength];
  int32_t r = 0;
  for (auto _ : state) {
    int32_t record = r++ % kRecords;
    if (pread(f.fd, buf, kRecordLength, off_t{record} * kRecordLength) != kRecordLength) {
      state.SkipWithError("pread failed");
    }
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_RawPread);

void BM_ServiceWriteBlock(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength] = {'w'};
  ServiceArgs a = transfer_args(f, buf);
  int32_t r = 0;
  for (auto _ : state) {
    a.record = r++ % kRecords;
    if (service(kServiceWriteBlock, a) != kOk) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_ServiceWriteBlock);

void BM_RawTestAndPwrite(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength] = {'w'};
  int32_t r = 0;
  for (auto _ : state) {
    int32_t record = r++ % kRecords;
    if (raw_locked_by_other(f.fd, record, F_WRLCK)) state.SkipWithError("locked");
    if (pwrite(f.fd, buf, kRecordLength, off_t{record} * kRecordLength) != kRecordLength) {
      state.SkipWithError("pwrite failed");
    }
  }
}
BENCHMARK(BM_RawTestAndPwrite);

void BM_RawPwrite(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength] = {'w'};
  int32_t r = 0;
  for (auto _ : state) {
    int32_t record = r++ % kRecords;
    if (pwrite(f.fd, buf, kRecordLength, off_t{record} * kRecordLength) != kRecordLength) {
      state.SkipWithError("pwrite failed");
    }
  }
}
BENCHMARK(BM_RawPwrite);

// Lock and unlock one record; os 5 takes region locks, 23 the held-lock procedure.
void service_lock_unlock(benchmark::State& state, int16_t os) {
  BenchFile& f = bench_file(os);
  ServiceArgs a;
  a.length = kRecordLength;
  a.handle = f.handle;
  int32_t r = 0;
  for (auto _ : state) {
    a.record = r++ % kRecords;
    if (service(kServiceLockRecord, a) != kOk) state.SkipWithError("lock failed");
    if (service(kServiceUnlockRecord, a) != kOk) state.SkipWithError("unlock failed");
  }
  set_os_type(kOsDosSharing);
}

void BM_ServiceLockUnlock(benchmark::State& state) { service_lock_unlock(state, kOsDosSharing); }
BENCHMARK(BM_ServiceLockUnlock);

void BM_ServiceLockUnlockHeldTable(benchmark::State& state) {
  service_lock_unlock(state, kOsConcurrentDos);
}
BENCHMARK(BM_ServiceLockUnlockHeldTable);

void BM_RawLockUnlock(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  int32_t r = 0;
  for (auto _ : state) {
    int32_t record = r++ % kRecords;
    raw_lock(f.fd, F_WRLCK, record);
    raw_lock(f.fd, F_UNLCK, record);
  }
}
BENCHMARK(BM_RawLockUnlock);

// Lock a record, read it, write it back, unlock it: the update of one record.
void BM_ServiceLockedCycle(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength];
  ServiceArgs a = transfer_args(f, buf);
  int32_t r = 0;
  for (auto _ : state) {
    a.record = r++ % kRecords;
    if (service(kServiceLockRecord, a) != kOk || service(kServiceReadBlock, a) != kOk ||
        service(kServiceWriteBlock, a) != kOk || service(kServiceUnlockRecord, a) != kOk) {
      state.SkipWithError("cycle failed");
    }
  }
}
BENCHMARK(BM_ServiceLockedCycle);

void BM_RawLockedCycle(benchmark::State& state) {
  BenchFile& f = bench_file(kOsDosSharing);
  char buf[kRecordLength];
  int32_t r = 0;
  for (auto _ : state) {
    int32_t record = r++ % kRecords;
    off_t at = off_t{record} * kRecordLength;
    raw_lock(f.fd, F_WRLCK, record);
    if (pread(f.fd, buf, kRecordLength, at) != kRecordLength ||
        pwrite(f.fd, buf, kRecordLength, at) != kRecordLength) {
      state.SkipWithError("cycle failed");
    }
    raw_lock(f.fd, F_UNLCK, record);
  }
}
BENCHMARK(BM_RawLockedCycle);

// Prints the usual table, then dispatcher / raw for each pair.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration && !medians_.count(name)) {
        ns_[name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        ns_[name] = run.GetAdjustedRealTime();
        medians_[name] = true;
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const char* pairs[][2] = {
        {"BM_ServiceReadBlock", "BM_RawTestAndPread"},
        {"BM_ServiceReadBlock", "BM_RawPread"},
        {"BM_ServiceWriteBlock", "BM_RawTestAndPwrite"},
        {"BM_ServiceWriteBlock", "BM_RawPwrite"},
        {"BM_ServiceLockUnlock", "BM_RawLockUnlock"},
        {"BM_ServiceLockUnlockHeldTable", "BM_RawLockUnlock"},
        {"BM_ServiceLockedCycle", "BM_RawLockedCycle"},
    };
    std::printf("\n%-32s %-22s %s\n", "dispatcher", "raw", "ratio");
    for (const auto& p : pairs) {
      if (!ns_.count(p[0]) || !ns_.count(p[1])) continue;
      std::printf("%-32s %-22s %.2f\n", p[0], p[1], ns_[p[0]] / ns_[p[1]]);
    }
  }

 private:
  std::map<std::string, double> ns_;
  std::map<std::string, bool> medians_;
};

}  // namespace
}  // namespace qx

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  qx::environment_check();
  qx::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

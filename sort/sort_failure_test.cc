// Failures at every phase of a sort, injected on real files: each shows its message,
// leaves the file to sort with every record in its old order, removes the request
// and temporary files, and ends without chaining back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "services/fatal_exit.h"
#include "services/signal_hold.h"
#include "sort/sort_utility.h"
#include "tests/support/sort_fixture.h"

namespace qx {
namespace {

struct Failure {
  const char* name;
  int16_t record_length;
  int16_t key_length;
  int32_t records;
  // Injects the fault (after the files are written).
  std::function<void(FaultPlatform&)> inject;
  const char* shown;
  int32_t end_beyond = 0;  // records the specification claims beyond the file
  // A request file the utility could not open is not its own to delete.
  bool request_kept = false;
  int64_t fetch_cache = kFetchCacheSize;
};

class SortFailureTest : public SortFixture, public ::testing::WithParamInterface<Failure> {};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

TEST_P(SortFailureTest, LeavesTheFileAsItWas) {
  const Failure& f = GetParam();
  std::mt19937 rng(static_cast<unsigned>(f.records));
  std::string data(static_cast<size_t>(f.record_length) * static_cast<size_t>(f.records + 1), '\0');
  for (char& c : data) c = static_cast<char>('A' + rng() % 26);
  testing::write_file(work("DATA.DAT"), data);
  write_request({spec(work("DATA.DAT"), "PQXPY18", 1, f.records + 1 + f.end_beyond,
                      f.record_length, f.key_length, 0)});
  f.inject(fp_);
  SortOutcome outcome = run(0, f.fetch_cache);
  fp_.clear_faults();
  EXPECT_FALSE(outcome.completed);
  EXPECT_NE(console().find(f.shown), std::string::npos) << console();
  EXPECT_TRUE(testing::read_file(work("DATA.DAT")) == data);
  EXPECT_EQ(console().find("Can't put back"), std::string::npos) << console();
  if (f.request_kept) {
    EXPECT_TRUE(std::filesystem::exists(request_file()));
    std::filesystem::remove(request_file());
  }
  EXPECT_TRUE(no_sort_files_left());
}

auto fail_write(const char* path, int nth, int err = ENOSPC) {
  return [=](FaultPlatform& fp) {
    fp.only_paths_containing(path);
    fp.fail(Call::kWriteAt, nth, err);
  };
}

auto fail_reads_from(const char* path, int nth) {
  return [=](FaultPlatform& fp) {
    fp.only_paths_containing(path);
    fp.fail(Call::kReadAt, nth, EBADF, true);
  };
}

auto short_read(const char* path, int nth) {
  return [=](FaultPlatform& fp) {
    fp.only_paths_containing(path);
    fp.shorten(Call::kReadAt, nth, 7);
  };
}

// With the default buffer a 14-byte whole-record key has runs of 1023 slots and a
// 16-byte record with an 8-byte key runs of 1705; 64 KiB blocks hold 4681 records of
// 14 bytes. A merge of 59 runs reads each through 888 slots of the read-ahead area: its
// 60th read refills one of them.
INSTANTIATE_TEST_SUITE_P(
    Phases, SortFailureTest,
    ::testing::Values(
        Failure{"TempZeroFullInPhaseThree", 14, 14, 3000, fail_write("SORT007", 2),
                "\r\nWrite fail 4.\r\n"},
        Failure{"TempOneFullInTheMerge", 16, 8, 4000, fail_write("SORT107", 1),
                "Write error (4).\r\n"},
        Failure{"TempTwoFullInTheFinalWholeRecordMerge", 14, 14, 3000, fail_write("SORT207", 1),
                "Write error (4).\r\n"},
        Failure{"TempTwoFullInPhaseFive", 16, 8, 1000, fail_write("SORT207", 1),
                "Write error (4).\r\n"},
        Failure{"ShortReadOfTempZeroInTheMerge", 14, 14, 60000, short_read("SORT007", 60),
                "\r\nRead fail. record "},
        Failure{"ShortReadOfTempTwoInPhaseSix", 16, 8, 1000, short_read("SORT207", 1),
                "\r\nRead fail. record 0. sts=5.\r\n"},
        Failure{"ShortReadOfTempTwoInTheSecondBlockOfPhaseSix", 16, 8, 5000,
                 short_read("SORT207", 2), "\r\nRead fail. record 4096. sts=5.\r\n"},
        Failure{"FileUnreadableInPhaseFive", 16, 8, 5000, fail_reads_from("DATA", 3 + 1),
                "\r\nRead fail. record ", 0, false, 4096},
        Failure{"FileToSortEndsEarly", 14, 14, 3000, [](FaultPlatform&) {},
                "\r\nRead fail. record 3001. sts=5.\r\n", 5},
        Failure{"FileFullCopyingOneRun", 14, 14, 1000, fail_write("DATA", 1),
                "Write error (4).\r\n"},
        Failure{"FileFullInTheThirdBlockOfTheCopy", 14, 14, 12000, fail_write("DATA", 3),
                "Write error (4).\r\n"},
        Failure{"FileFullInTheSecondBlockOfPhaseSix", 16, 8, 5000, fail_write("DATA", 2),
                "Write error (4).\r\n"},
        Failure{"TempFileCannotBeCreated", 14, 14, 100,
                [](FaultPlatform& fp) {
                  fp.only_paths_containing("SORT107");
                  fp.fail(Call::kOpen, 1, EACCES);
                },
                "Can't create temp file ("},
        Failure{"RequestFileCannotBeOpened", 14, 14, 100,
                [](FaultPlatform& fp) {
                  fp.only_paths_containing("WORK07");
                  fp.fail(Call::kOpen, 1, ENOENT);
                },
                "Can't open work file (", 0, true}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

// A file to sort that takes no more writes once the copy into it has failed: the
// records the copy overwrote cannot be put back, and the message says so, naming the
// file, after the failure itself.
TEST_F(SortFixture, RecordsThatCannotBePutBackAreReported) {
  struct Case {
    const char* name;
    int16_t record_length, key_length;
    int32_t records;
    int first_failing_write;
  } cases[] = {
      {"one run, whole records from the slot area", 14, 14, 1000, 1},
      {"a merge of whole records", 14, 14, 12000, 3},
      {"phase 6 from temporary file 2", 16, 8, 5000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(static_cast<unsigned>(c.records));
    std::string data(static_cast<size_t>(c.record_length) * static_cast<size_t>(c.records + 1),
                     '\0');
    for (char& ch : data) ch = static_cast<char>('A' + rng() % 26);
    testing::write_file(work("DATA.DAT"), data);
    write_request({spec(work("DATA.DAT"), "PQXPY18", 1, c.records + 1, c.record_length,
                        c.key_length, 0)});
    fp_.clear_console_output();
    fp_.only_paths_containing("DATA");
    fp_.fail(Call::kWriteAt, c.first_failing_write, ENOSPC, true);
    SortOutcome outcome = run();
    fp_.clear_faults();
    EXPECT_FALSE(outcome.completed);
    const std::string shown = console();
    const size_t failure = shown.find("Write error (4).\r\n");
    const size_t not_put_back =
        shown.find("Can't put back the records of '" + work("DATA.DAT") + "'. sts=4.\r\n");
    ASSERT_NE(failure, std::string::npos) << shown;
    ASSERT_NE(not_put_back, std::string::npos) << shown;
    EXPECT_LT(failure, not_put_back);
    EXPECT_TRUE(no_sort_files_left());
  }
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A hang-up or a kill while the sorted records are copied into the file to sort is
// noted by the system's handler; the fatal exit waits until the copy is complete.
int g_data_writes = 0;

// Raises SIGTERM on the first write into the file to sort.
class SignalOnFirstWrite : public FaultPlatform {
 public:
  explicit SignalOnFirstWrite(Platform& base) : FaultPlatform(base) {}
  int open_file(const char* path, int flags) override {
    int fd = FaultPlatform::open_file(path, flags);
    if (fd >= 0 && std::strstr(path, "DATA.DAT")) data_fd_ = fd;
    return fd;
  }
  int64_t write_at(int fd, const void* buf, size_t len, int64_t offset) override {
    if (fd == data_fd_ && g_data_writes++ == 0) raise(SIGTERM);
    return FaultPlatform::write_at(fd, buf, len, offset);
  }

 private:
  int data_fd_ = -1;
};

class SortSignalTest : public SortFixture {};

TEST_F(SortSignalTest, ASignalWaitsForTheCopyToFinish) {
  // 12,000 records of 14 bytes: twelve runs, and a copy of three 64 KiB blocks.
  std::string data(14 * 12001, '\0');
  std::mt19937 rng(3);
  for (char& c : data) c = static_cast<char>('A' + rng() % 26);
  testing::write_file(work("DATA.DAT"), data);
  write_request({spec(work("DATA.DAT"), "PQXPY18", 1, 12001, 14, 14, 0)});
  g_data_writes = 0;
  SignalOnFirstWrite signals(fp_);
  signals.trap_exit(true);
  // The system's handler of a signal from outside, as the console start-up installs it.
  ASSERT_EQ(posix_platform().set_signal(SIGTERM, SignalAction::kHandle, note_outside_signal), 0);
  int exit_code = -1;
  int writes_at_exit = -1;
  try {
    run();
    act_on_noted_signal();  // the next safe point, if the sort reached none after the copy
  } catch (const ProcessExit& e) {
    exit_code = e.code;
    writes_at_exit = g_data_writes;
  }
  posix_platform().set_signal(SIGTERM, SignalAction::kDefault, nullptr);
  EXPECT_EQ(exit_code, kSignalExitCode);
  EXPECT_EQ(writes_at_exit, 3);
  std::vector<std::string> sorted = records_of(testing::read_file(work("DATA.DAT")), 14);
  EXPECT_EQ(sorted.size(), 12000u);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));  // the copy is whole
}

}  // namespace
}  // namespace qx

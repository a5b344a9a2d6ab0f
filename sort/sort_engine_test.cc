// The sort's files byte for byte, and its transfers counted: runs and merges move
// whole blocks, so the number of calls follows the number of blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "services/services.h"
#include "sort/sort_job.h"
#include "sort/sort_merge.h"
#include "sort/sort_runs.h"
#include "tests/support/sort_fixture.h"

namespace qx {
namespace {

// A slot as the temporary files hold it: key, zero padding, record number low byte first.
std::string slot_of(const std::string& key, int slot_size, int32_t number) {
  std::string s = key;
  s.resize(static_cast<size_t>(slot_size) - 4, '\0');
  for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(number) >> (8 * i)) & 0xff);
  return s;
}

class SortEngineTest : public SortFixture {
 protected:
  // Opens the file to sort and creates the temporary files through the services.
  void open_files(const std::string& data) {
    testing::write_file(work("DATA.DAT"), data);
    std::string name = work("DATA.DAT");
    ASSERT_EQ(svc_open_file(name.data(), 1, &file_), kOk);
    for (int t = 0; t < 3; ++t) {
      std::string temp = work("SORT" + std::to_string(t) + "07.DAT");
      ASSERT_EQ(svc_create_file(temp.data(), 1, &temp_[t]), kOk);
    }
  }
  void close_files() {
    ASSERT_EQ(svc_close_file(file_), kOk);
    for (int16_t t : temp_) ASSERT_EQ(svc_close_file(t), kOk);
  }
  std::string temp_bytes(int t) { return testing::read_file(work("SORT" + std::to_string(t) + "07.DAT")); }

  int16_t file_ = -1;
  int16_t temp_[3] = {-1, -1, -1};
  SortProgress progress_;
};

// 10-byte records, key of 3 bytes at offset 2: slots of 8 bytes; a buffer of 76 bytes
// holds a 12-byte record area and runs of R = 8 slots, and merges F = 64 / 24 = 2 runs,
// each with a buffer of 2 slots. The merges read through those buffers, through
// read-ahead shares of 4 slots, or through shares that hold whole runs: the files are
// the same each time.
TEST_F(SortEngineTest, RunsAndMergesLeaveSlotsAsDescribed) {
  std::mt19937 rng(11);
  std::vector<std::string> records;
  std::string data(10, 'H');
  for (int i = 0; i < 50; ++i) {
    std::string r(10, '\0');
    for (char& c : r) c = static_cast<char>('a' + rng() % 4);
    records.push_back(r);
    data += r;
  }
  std::vector<std::string> all;
  std::string runs;
  for (int run = 0; run < 7; ++run) {
    std::vector<std::string> slots;
    for (int i = run * 8; i < std::min(50, run * 8 + 8); ++i) {
      slots.push_back(slot_of(records[static_cast<size_t>(i)].substr(2, 3), 8, i + 1));
    }
    std::stable_sort(slots.begin(), slots.end(),
                     [](const std::string& a, const std::string& b) { return a.compare(0, 3, b, 0, 3) < 0; });
    for (const std::string& slot : slots) runs += slot;
    all.insert(all.end(), slots.begin(), slots.end());
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const std::string& a, const std::string& b) { return a.compare(0, 3, b, 0, 3) < 0; });
  std::string sorted;
  for (const std::string& slot : all) sorted += slot;

  for (int64_t read_ahead : {int64_t{0}, int64_t{64}, kReadAheadSize}) {
    SCOPED_TRACE(read_ahead);
    open_files(data);
    SortSpec s = spec(work("DATA.DAT"), "", 1, 51, 10, 3, 2);
    SortMemory memory = sort_memory_of_size(76);
    memory.read_ahead_limit = read_ahead;
    SortJob job(s, file_, temp_, memory, progress_);
    ASSERT_EQ(job.geometry.run_length, 8);
    ASSERT_EQ(job.geometry.run_count, 7);
    ASSERT_EQ(job.geometry.fan_in, 2);

    ASSERT_EQ(make_runs(job), kOk);
    EXPECT_TRUE(temp_bytes(0) == runs);

    // Seven runs with a fan-in of two: groups of 2, 2, 2, 1, then 2 and 2, then the end.
    EXPECT_EQ(merge_count(7, 2), 4 + 2 + 1);
    MergeResult merged;
    ASSERT_EQ(merge_runs(job, &merged), kOk);
    ASSERT_GE(merged.sorted_slots, 0);
    int sorted_temp = merged.sorted_slots == temp_[0] ? 0 : 1;
    EXPECT_TRUE(temp_bytes(sorted_temp) == sorted);
    EXPECT_NE(console().find("Phase   4. Run 7 of 7.          "), std::string::npos);
    release_sort_memory(&memory);
    close_files();
  }
}

TEST_F(SortEngineTest, MergeCountsFollowTheFanIn) {
  struct {
    int64_t runs, fan_in, merges;
  } cases[] = {
      {2, 2, 1}, {568, 568, 1}, {569, 568, 3},  // two groups, then the final merge
      {100, 10, 10 + 1},                        // ten groups of ten, then the end
      {101, 10, 11 + 2 + 1},                    // eleven groups, two groups, the end
  };
  for (const auto& c : cases) EXPECT_EQ(merge_count(c.runs, c.fan_in), c.merges) << c.runs;
}

struct FileTransfers {
  const char* path;
  int64_t reads, writes;
};

std::string random_file(int records, int length, unsigned seed) {
  std::mt19937 rng(seed);
  std::string data(static_cast<size_t>(length), 'H');
  for (int i = 0; i < records * length; ++i) data += static_cast<char>('A' + rng() % 26);
  return data;
}

class SortTransferTest : public SortFixture {
 protected:
  // Sorts `data` by `s` once for each file, counting the calls on that file.
  void expect_transfers(const std::string& data, const SortSpec& s, int64_t cache,
                        const std::vector<FileTransfers>& files) {
    for (const FileTransfers& f : files) {
      testing::write_file(work("DATA.DAT"), data);
      write_request({s});
      fp_.only_paths_containing(f.path);
      int64_t reads = fp_.matched(Call::kReadAt);
      int64_t writes = fp_.matched(Call::kWriteAt);
      ASSERT_TRUE(run(0, cache).completed) << console();
      EXPECT_EQ(fp_.matched(Call::kReadAt) - reads, f.reads) << f.path;
      EXPECT_EQ(fp_.matched(Call::kWriteAt) - writes, f.writes) << f.path;
    }
  }
};

// 60,000 whole records of 14 bytes with the default buffer: 59 runs, 58 of 1023 slots
// and one of 666, and one merge of the 59. Their shares of the slot area,
// (20464 - 59 * 16) / 59 = 330 bytes, are smaller than their shares of the read-ahead
// area, 888 slots, so each run is read in two transfers (the last in one). Blocks of
// 64 KiB hold 4681 records.
TEST_F(SortTransferTest, RunsAndMergesMoveBlocksNotRecords) {
  const int records = 60000;
  expect_transfers(random_file(records, 14, 12), spec(work("DATA.DAT"), "PQXPY18", 1, records + 1, 14, 14, 0),
                   kFetchCacheSize,
                   {
                       {"DATA", 59, (records + 4680) / 4681},
                       {"SORT007", 58 * 2 + 1, 59},
                       {"SORT207", (records + 4680) / 4681, (records + 4680) / 4681},
                       {"SORT107", 0, 0},
                   });
}

// 20,000 records of 16 bytes by a key of 8 with the default buffer and a fetch cache of
// 64 KiB: 12 runs of up to 1705 slots of 12 bytes, each read from the file in one
// transfer; one merge into temporary file 1. Phase 5 takes the slots back in reads of
// the slot area (1705 slots) and fetches the records in stretches of
// 49152 / (16 + 8) = 2048 from windows of 1024 records: each of the 10 stretches needs
// records of all 20 windows, one read each. Blocks of 64 KiB hold 4096 records and 5461
// slots.
TEST_F(SortTransferTest, PlacementFetchesRecordsInWindowsNotOneByOne) {
  const int records = 20000;
  expect_transfers(random_file(records, 16, 13), spec(work("DATA.DAT"), "PQXPY23", 1, records + 1, 16, 8, 0),
                   64 * 1024,
                   {
                       {"DATA", 12 + 10 * 20, (records + 4095) / 4096},
                       {"SORT007", 12, 12},
                       {"SORT107", (records + 1704) / 1705, (records + 5460) / 5461},
                       {"SORT207", (records + 4095) / 4096, (records + 4095) / 4096},
                   });
}

// A window whose read fails is read again record by record; the records still land in
// their places.
TEST_F(SortTransferTest, AFailedWindowReadIsReadAgainRecordByRecord) {
  const int records = 5000;
  std::string data = random_file(records, 16, 14);
  testing::write_file(work("DATA.DAT"), data);
  write_request({spec(work("DATA.DAT"), "PQXPY23", 1, records + 1, 16, 8, 0)});
  fp_.only_paths_containing("DATA");
  fp_.fail(Call::kReadAt, 3 + 2, EBADF);  // after the three runs, the second window
  ASSERT_TRUE(run(0, 4096).completed) << console();
  std::vector<std::string> expected = records_of(data, 16);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const std::string& a, const std::string& b) { return a.compare(0, 8, b, 0, 8) < 0; });
  EXPECT_TRUE(records_of(testing::read_file(work("DATA.DAT")), 16) == expected);
}

}  // namespace
}  // namespace qx

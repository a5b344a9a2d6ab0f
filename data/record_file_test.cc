#include "data/record_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "base/byte_order.h"
#include "platform/fault_platform.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/child_process.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

// The free record found, or the status negated.
int32_t free_record(FileHeader* header, int16_t handle) {
  int32_t record = 0;
  Status s = find_free_record(header, handle, &record);
  return s == kOk ? record : -int32_t{s};
}

using testing::ChildProcess;
using testing::HeaderNumbers;

constexpr int kLength = 20;

class RecordFileTest : public testing::DataFixture {
 protected:
  // Writes QXPY0113.DAT and opens it shared as data file 13 of company 01.
  int16_t open_data_file(const HeaderNumbers& header,
                         const std::map<int32_t, std::string>& records) {
    write("QXPY0113.DAT", testing::record_file(kLength, header, records));
    int16_t h = open_shared("QXPY0113.DAT");
    EXPECT_GE(h, 0);
    OpenFileEntry& e = open_file_entry(h);
    e.record_length = kLength;
    e.file_number = 13;
    std::strcpy(e.module, "QXPY");
    std::strcpy(e.company, "01");
    return h;
  }
  std::string path() const { return dir_.file("QXPY0113.DAT"); }
  std::string holder() const { return lock_holder(); }
};

TEST_F(RecordFileTest, RecordInUse) {
  int16_t h = open_data_file({1, 1, 3, 1}, {{1, "in use"}});
  EXPECT_EQ(record_in_use(0, h), kRecordInUse);  // the header
  EXPECT_EQ(record_in_use(1, h), kRecordInUse);
  EXPECT_EQ(record_in_use(2, kLength, h), kOk);
  EXPECT_EQ(record_in_use(4, h), kShortTransfer);  // past the end of the file
  EXPECT_EQ(record_in_use(1, 19), kFileNotOpen);
}

TEST_F(RecordFileTest, FindFreeRecord) {
  struct Case {
    const char* what;
    HeaderNumbers header;
    std::vector<int32_t> in_use;
    int32_t last_on_disk;  // the file holds records 0 to this one
    int32_t expected;
  } cases[] = {
      {"hint 0 passes over the control record", {0, 0, 5, 0}, {}, 5, 1},
      {"from the hint on", {3, 2, 5, 2}, {1, 2}, 5, 3},
      {"in-use records are passed over", {1, 2, 5, 2}, {1, 2}, 5, 3},
      {"wraps once to record 1", {4, 3, 5, 5}, {2, 4, 5}, 5, 1},
      {"every record in use", {2, 5, 5, 5}, {1, 2, 3, 4, 5}, 5, -31},
      {"records beyond the end count as in use", {4, 3, 1000000, 3}, {1, 2, 3}, 3, -31},
      {"a negative hint", {-7, 0, 5, 0}, {}, 5, 1},
      // A damaged header may give the largest capacity: the search still ends.
      {"the largest capacity", {4, 3, INT32_MAX, 3}, {1, 2, 3}, 3, -31},
      {"the largest hint and capacity", {INT32_MAX, 3, INT32_MAX, 3}, {1, 2, 3}, 3, -31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<int32_t, std::string> records;
    for (int32_t r : c.in_use) records[r] = "used";
    HeaderNumbers on_disk = c.header;
    on_disk.capacity = c.last_on_disk;
    int16_t h = open_data_file(on_disk, records);
    FileHeader header{c.header.next_free, c.header.in_use, c.header.capacity, c.header.high_water};
    forget_messages();
    EXPECT_EQ(free_record(&header, h), c.expected);
    EXPECT_EQ(shown(58, 31), c.expected == -31);
    release_all_held_locks();
    ignore_status(svc_close_file(h));
  }
}

// Record numbers are 32-bit: a file of the largest capacity (a sparse file of 40 GiB)
// hands out its last two records, and the last is written, read and locked where it
// lies, past the 4 GiB that 32-bit offsets would reach.
TEST_F(RecordFileTest, TheLastRecordsOfTheLargestCapacityAreFoundWrittenAndRead) {
  constexpr int32_t kLast = INT32_MAX;
  int16_t h = open_data_file({1, 0, 1, 0}, {});
  // Every record but the last two is in use (zeros); those two are free.
  ASSERT_EQ(svc_truncate_file(h, (int64_t{kLast} + 1) * kLength), kOk);
  FileHeader header{kLast - 1, kLast - 2, kLast, kLast};
  ASSERT_EQ(write_file_header(&header, h), kOk);
  const std::string free_record_bytes(kLength, '\xFF');
  for (int32_t r : {kLast - 1, kLast}) {
    ASSERT_EQ(svc_write_block(free_record_bytes.data(), r, kLength, h), kOk);
  }
  ASSERT_EQ(read_file_header(&header, h), kOk);
  EXPECT_EQ(header.capacity, kLast);
  EXPECT_EQ(free_record(&header, h), kLast - 1);
  header.next_free = kLast;
  EXPECT_EQ(free_record(&header, h), kLast);
  // Another station cannot take the last record while it is being added.
  ChildProcess other(holder(), {path(), "0", std::to_string(kLast), std::to_string(kLength)});
  EXPECT_TRUE(other.wait_for_line("lock failed 6")) << other.output();
  const std::string written = "the last record.....";
  ASSERT_EQ(svc_write_block(written.data(), kLast, kLength, h), kOk);
  char back[kLength] = {};
  ASSERT_EQ(svc_read_block(back, kLast, kLength, h), kOk);
  EXPECT_EQ(std::string(back, kLength), written);
  EXPECT_EQ(record_in_use(kLast, h), kRecordInUse);
  EXPECT_EQ(record_in_use(kLast - 1, h), kOk);
  int64_t size = 0;
  ASSERT_EQ(svc_file_size(h, &size), kOk);
  EXPECT_EQ(size, (int64_t{kLast} + 1) * kLength);
  release_all_held_locks();
  ignore_status(svc_close_file(h));
}

TEST_F(RecordFileTest, FreeRecordFoundIsLockedAndOneAnotherHoldsIsPassedOver) {
  int16_t h = open_data_file({1, 1, 5, 1}, {{1, "used"}});
  ChildProcess other(holder(), {path(), "0", "2", std::to_string(kLength)});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  FileHeader header{1, 1, 5, 1};
  EXPECT_EQ(free_record(&header, h), 3);  // 2 is being taken by the other station
  other.finish();
  // Record 3 stays locked for us: a second station cannot have it.
  ChildProcess third(holder(), {path(), "0", "3", std::to_string(kLength)});
  EXPECT_TRUE(third.wait_for_line("lock failed 6")) << third.output();
}

TEST_F(RecordFileTest, SearchSortedFile) {
  // Keys at offset 2, records 1 to 7 sorted; records 3, 6 and 7 free.
  int16_t h =
      open_data_file({1, 4, 7, 5}, {{1, "..AAAA"}, {2, "..BBBB"}, {4, "..DDDD"}, {5, "..EEEE"}});
  struct Case {
    const char* key;
    int32_t low, high;
    int32_t expected;
  } cases[] = {
      {"AAAA", 1, 5, 1},
      {"BBBB", 1, 5, 2},
      {"DDDD", 1, 5, 4},
      {"EEEE", 1, 5, 5},
      {"CCCC", 1, 5, 0},
      // A free stretch that reaches the top ends the search, even with the key below it.
      {"EEEE", 5, 7, 0},
      // A read past the end of the file fails with 5.
      {"ZZZZ", 1, 11, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    uint8_t buffer[kLength] = {};
    forget_messages();
    int32_t r = 0;
    Status s = search_sorted_file(c.low, c.high, reinterpret_cast<const uint8_t*>(c.key), 4, buffer,
                                  kLength, 2, h, 102, 37, &r);
    if (s != kOk) r = -s;
    EXPECT_EQ(r, c.expected);
    if (r > 0) {
      EXPECT_EQ(std::memcmp(buffer + 2, c.key, 4), 0);
    }
    EXPECT_EQ(shown(102, 37), r == 0);
    EXPECT_EQ(shown(102, 5), r == -5);
  }
}

TEST_F(RecordFileTest, HeaderReadAndWrite) {
  int16_t h = open_data_file({4, 2, 9, 3}, {});
  FileHeader header{};
  ASSERT_EQ(read_file_header(&header, h), kOk);
  EXPECT_EQ(header.next_free, 4);
  EXPECT_EQ(header.in_use, 2);
  EXPECT_EQ(header.capacity, 9);
  EXPECT_EQ(header.high_water, 3);

  // The header lock is released by a successful write; the caller's numbers stay
  // readable.
  ASSERT_EQ(lock_record_wait(0, h), kOk);
  header = {5, 3, 9, 70000};
  ASSERT_EQ(write_file_header(&header, h), kOk);
  EXPECT_EQ(header.high_water, 70000);
  std::string disk = testing::read_file(path());
  EXPECT_EQ(get_be32(reinterpret_cast<const uint8_t*>(disk.data()) + 12), 70000u);
  ChildProcess other(holder(), {path(), "0", "0", std::to_string(kLength)});
  EXPECT_TRUE(other.wait_for_line("ready")) << other.output();
}

TEST_F(RecordFileTest, HeaderFailuresAreShown) {
  write("QXPY0113.DAT", "short");
  int16_t h = open_shared("QXPY0113.DAT");
  ASSERT_GE(h, 0);
  open_file_entry(h) = OpenFileEntry{kLength, 13, 0, nullptr, "QXPY", "01", 'M', {}};
  FileHeader header{};
  EXPECT_EQ(read_file_header(&header, h), kShortTransfer);
  EXPECT_TRUE(shown(72, 5));

  // A failed write keeps the header lock and is reported with the file's name.
  ASSERT_EQ(lock_record(0, h), kOk);
  forget_messages();
  fp_.fail(Call::kWriteAt, 1, ENOSPC);
  EXPECT_EQ(write_file_header(&header, h), kDiskFull);
  EXPECT_TRUE(shown(58, 4));
  ChildProcess other(holder(), {path(), "0", "0", std::to_string(kLength)});
  EXPECT_TRUE(other.wait_for_line("lock failed 6")) << other.output();
}

TEST_F(RecordFileTest, AnotherStationHoldingARecord) {
  int16_t h = open_data_file({1, 2, 3, 2}, {{1, "one"}, {2, "two"}});
  ChildProcess other(holder(), {path(), "0", "2", std::to_string(kLength)});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  EXPECT_EQ(lock_record(2, h), kLocked);
  EXPECT_EQ(lock_record(1, h), kOk);
  uint8_t buffer[kLength];
  EXPECT_EQ(svc_read_block(buffer, 2, kLength, h), kLocked);

  // The waiting lock and the waiting read go on once the other station lets go.
  auto start = std::chrono::steady_clock::now();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    other.finish();
  });
  EXPECT_EQ(read_record_wait(buffer, 2, kLength, h), kOk);
  release.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_EQ(std::memcmp(buffer, "two", 3), 0);

  ChildProcess again(holder(), {path(), "0", "2", std::to_string(kLength)});
  ASSERT_TRUE(again.wait_for_line("ready")) << again.output();
  std::thread release_again([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    again.finish();
  });
  EXPECT_EQ(lock_record_wait(2, h), kOk);
  release_again.join();
  ignore_status(unlock_record(2, h));
}

TEST_F(RecordFileTest, DisplayNameAndFileErrors) {
  int16_t h = open_data_file({1, 0, 1, 0}, {});
  open_file_entry(h).file_number = 5;
  EXPECT_STREQ(file_display_name(h), "QXPY0105.DAT");
  EXPECT_EQ(report_file_error(34, h), 34);
  EXPECT_TRUE(shown(58, 34));
  // While a message is on the line nothing more is shown.
  fp_.clear_console_output();
  EXPECT_EQ(report_file_error(31, h), 31);
  EXPECT_EQ(fp_.console_output(), "");
  // A lock never covers more than one record: no lock for a handle without a file.
  EXPECT_EQ(lock_record(1, 17), kFileNotOpen);
}

}  // namespace
}  // namespace qx

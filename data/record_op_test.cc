#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/fatal_exit.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "services/signal_hold.h"
#include "tests/support/child_process.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"
#include "tests/support/index_file.h"
#include "tests/support/keyed_files.h"

namespace qx {
namespace {

using testing::FieldSpec;
using testing::FileSpec;

class RecordOpTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    testing::write_keyed_files(dir_.path(), 6, 40);
  }
  void open(bool with_second_index = true) {
    if (!with_second_index) testing::write_keyed_files(dir_.path(), 6, 40, false);
    FileOpenEntry list[] = {{13, 0, 0, &data_},
                            {14, 0, 0, &by_code_},
                            {static_cast<int16_t>(with_second_index ? 15 : 0), 0, 0, &by_day_},
                            {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  }
  void fill(const char* name, const char* code, int32_t day) {
    ASSERT_EQ(put_field(2, 1, name, data_), kOk);
    ASSERT_EQ(put_field(2, 2, code, data_), kOk);
    ASSERT_EQ(put_field(2, 3, &day, data_), kOk);
  }
  int32_t add(const char* name, const char* code, int32_t day) {
    fill(name, code, day);
    int32_t n = 0;
    EXPECT_EQ(record_op(2, &n, data_, kRecordAdd), kOk);
    return n;
  }
  FileHeader header() {
    FileHeader h{};
    uint8_t b[16];
    ignore_status(svc_read_block(b, 0, 16, data_));
    decode_file_header(b, &h);
    return h;
  }
  // The record found by code in index 14, or -33.
  int32_t by_code(const char* code) {
    uint8_t key[12] = {};
    std::memcpy(key, code, std::strlen(code));
    std::memset(key + std::strlen(code), ' ', 8 - std::strlen(code));
    return testing::find_record(key, 8, kFindEqual, by_code_);
  }
  // The record found by day and name in index 15, or -33.
  int32_t by_day(int32_t day, const char* name) {
    uint8_t key[14] = {};
    put_be32(key, static_cast<uint32_t>(day));
    std::memcpy(key + 4, name, std::strlen(name));
    std::memset(key + 4 + std::strlen(name), ' ', 6 - std::strlen(name));
    return testing::find_record(key, 10, kFindEqual, by_day_);
  }
  FieldDescriptor* field(int16_t number) { return find_field(2, number, data_); }
  // True when another station could lock these records of the data file now.
  bool free_to_lock(std::vector<int32_t> records) {
    int16_t other = open_shared("QXPY0113.DAT");
    bool free = other >= 0;
    for (int32_t r : records) {
      free = free && svc_lock_record(r, 40, other) == kOk;
      ignore_status(svc_unlock_record(r, 40, other));
    }
    ignore_status(svc_close_file(other));
    return free;
  }

  int16_t data_ = -1, by_code_ = -1, by_day_ = -1;
};

TEST_F(RecordOpTest, AddWritesCountsAndKeysTheRecord) {
  open();
  // The hint is 0: the control record is passed over.
  EXPECT_EQ(add("ADAMS", "E100", 40000), 1);
  EXPECT_EQ(add("BAKER", "E200", 40001), 2);
  EXPECT_EQ(add("CLARK", "E300", 40000), 3);
  FileHeader h = header();
  EXPECT_EQ(h.in_use, 3);
  EXPECT_EQ(h.high_water, 3);
  EXPECT_EQ(h.next_free, 4);
  EXPECT_EQ(by_code("E200"), 2);
  EXPECT_EQ(by_day(40000, "CLARK"), 3);
  EXPECT_EQ(by_day(40000, "ADAMS"), 1);
  // The shadow copies hold the record as added.
  EXPECT_EQ(field(3)->change_flag, kUnchanged);
  EXPECT_EQ(std::memcmp(field(3)->shadow, field(3)->data, 4), 0);
  EXPECT_TRUE(free_to_lock({0, 1, 2, 3}));
}

TEST_F(RecordOpTest, AddToAFullFileReportsIt) {
  open();
  for (int i = 0; i < 6; ++i) add("X", ("C" + std::to_string(i)).c_str(), i);
  fill("Y", "FULL", 1);
  int32_t n = 0;
  EXPECT_EQ(record_op(2, &n, data_, kRecordAdd), 31);
  EXPECT_TRUE(shown(58, 31));
  EXPECT_EQ(header().in_use, 6);
  EXPECT_EQ(by_code("FULL"), -33);
}

TEST_F(RecordOpTest, PutRekeysOnlySlotsWhoseFieldsChanged) {
  open();
  int32_t n = add("ADAMS", "E100", 40000);
  ASSERT_EQ(record_op(2, &n, data_, kRecordGet), kOk);
  // A field of no key: the record alone is written.
  double rate = 12.5;
  ASSERT_EQ(put_field(2, 4, &rate, data_), kOk);
  int64_t writes = fp_.count(Call::kWriteAt);
  ASSERT_EQ(record_op(2, &n, data_, kRecordPut), kOk);
  EXPECT_EQ(fp_.count(Call::kWriteAt), writes + 1);
  // The day ('S') moves the record in index 15; the code ('P') is never compared.
  int32_t day = 40500;
  ASSERT_EQ(put_field(2, 3, &day, data_), kOk);
  ASSERT_EQ(put_field(2, 2, "E999", data_), kOk);
  ASSERT_EQ(record_op(2, &n, data_, kRecordPut), kOk);
  EXPECT_EQ(by_day(40000, "ADAMS"), -33);
  EXPECT_EQ(by_day(40500, "ADAMS"), n);
  EXPECT_EQ(by_code("E100"), n);
  EXPECT_EQ(by_code("E999"), -33);
  EXPECT_EQ(field(3)->change_flag, kUnchanged);
}

TEST_F(RecordOpTest, PutAllKeysInsertsTheKeysOfEveryOpenIndex) {
  open();
  int32_t n = add("ADAMS", "E100", 40000);
  ASSERT_EQ(update_keys(n, data_, -1, 0), kOk);  // the keys gone, as after a rebuild
  ASSERT_EQ(by_code("E100"), -33);
  ASSERT_EQ(record_op(2, &n, data_, kRecordPutAllKeys), kOk);
  EXPECT_EQ(by_code("E100"), n);
  EXPECT_EQ(by_day(40000, "ADAMS"), n);
}

TEST_F(RecordOpTest, DeleteFreesTheRecordAndItsKeys) {
  open();
  for (const char* code : {"E1", "E2", "E3", "E4"}) add("SMITH", code, 40000);
  int32_t n = 3;
  ASSERT_EQ(record_op(2, &n, data_, kRecordDelete), kOk);
  n = 4;  // the high-water mark comes down past the free record 3
  ASSERT_EQ(record_op(2, &n, data_, kRecordDelete), kOk);
  FileHeader h = header();
  EXPECT_EQ(h.high_water, 2);
  EXPECT_EQ(h.in_use, 2);
  EXPECT_EQ(h.next_free, 3);
  n = 1;
  ASSERT_EQ(record_op(2, &n, data_, kRecordDelete), kOk);
  EXPECT_EQ(header().next_free, 1);
  EXPECT_EQ(record_in_use(1, data_), kOk);
  EXPECT_EQ(by_code("E1"), -33);
  EXPECT_EQ(by_code("E4"), -33);
  EXPECT_EQ(by_code("E2"), 2);
  EXPECT_EQ(by_day(40000, "SMITH"), 2);
  // A record that is free already: nothing changes.
  int64_t writes = fp_.count(Call::kWriteAt);
  ASSERT_EQ(record_op(2, &n, data_, kRecordDelete), kOk);
  EXPECT_EQ(fp_.count(Call::kWriteAt), writes);
  EXPECT_TRUE(free_to_lock({0, 1, 3, 4}));
}

// One damaged index does not leave the data file's other indexes behind: its status is
// the result, but the other slots' keys still go in and out with the record.
TEST_F(RecordOpTest, ADamagedIndexFailsTheChangeButTheOtherIndexFollowsIt) {
  open();
  int32_t n = add("ADAMS", "E100", 40000);
  const uint8_t damaged = 'Y';
  ASSERT_EQ(svc_write_at(&damaged, 28, 1, by_code_), kOk);
  ASSERT_EQ(record_op(2, &n, data_, kRecordDelete), 32);
  EXPECT_TRUE(shown(36, 32));
  EXPECT_EQ(header().in_use, 0);  // the record is freed all the same
  EXPECT_EQ(by_day(40000, "ADAMS"), -33);
  fill("BAKER", "E200", 40001);
  int32_t m = 0;
  EXPECT_EQ(record_op(2, &m, data_, kRecordAdd), 32);
  EXPECT_EQ(header().in_use, 0);  // a failed add leaves the header as it was
  EXPECT_EQ(by_day(40001, "BAKER"), m);
  EXPECT_TRUE(free_to_lock({0, m}));
}

// A put whose key cannot be written fails: the record is in the data file, the index
// marked damaged, and the caller must not count the change as done.
TEST_F(RecordOpTest, APutWhoseKeysFailReportsTheFailure) {
  open();
  int32_t n = add("ADAMS", "E100", 40000);
  ASSERT_EQ(record_op(2, &n, data_, kRecordGet), kOk);
  int32_t day = 40500;
  ASSERT_EQ(put_field(2, 3, &day, data_), kOk);
  fp_.only_paths_containing("QXPY0115");
  fp_.fail(Call::kWriteAt, 1, ENOSPC);
  EXPECT_EQ(record_op(2, &n, data_, kRecordPut), kDiskFull);
  fp_.clear_faults();
  fp_.only_paths_containing("");
  uint8_t damaged = 0;
  ASSERT_EQ(svc_read_at(&damaged, 28, 1, by_day_), kOk);
  EXPECT_EQ(damaged, 'Y');
  ASSERT_EQ(record_op(2, &n, data_, kRecordGet), kOk);  // the record itself is written
  int32_t written = 0;
  ASSERT_EQ(get_field(2, 3, &written, data_), kOk);
  EXPECT_EQ(written, 40500);
  // From then on every put that needs the index is refused with its message.
  forget_messages();
  day = 40600;
  ASSERT_EQ(put_field(2, 3, &day, data_), kOk);
  EXPECT_EQ(record_op(2, &n, data_, kRecordPut), kIndexDamaged);
  EXPECT_TRUE(shown(36, 32));
  // A put of all keys fails as well, but the sound index still gets its key.
  ASSERT_EQ(update_keys(n, data_, 0, 0), kOk);
  ASSERT_EQ(by_code("E100"), -33);
  EXPECT_EQ(record_op(2, &n, data_, kRecordPutAllKeys), kIndexDamaged);
  EXPECT_EQ(by_code("E100"), n);
  EXPECT_TRUE(free_to_lock({0, n}));
}

TEST_F(RecordOpTest, RecordNumbersAndLetters) {
  open();
  add("ADAMS", "E100", 40000);
  int32_t n = 0;
  EXPECT_EQ(record_op(2, &n, data_, kRecordGet), 34);
  EXPECT_TRUE(shown(58, 34));
  forget_messages();
  EXPECT_EQ(record_op(1, &n, data_, kRecordGet), kOk);  // the control record
  EXPECT_EQ(record_op(2, &n, data_, 'X'), kOk);
  EXPECT_FALSE(shown(58, 34));
  n = 1;
  EXPECT_EQ(record_op(9, &n, data_, kRecordGet), 36);
  EXPECT_TRUE(shown(58, 36));
}

TEST_F(RecordOpTest, GetOfARecordAnotherStationHolds) {
  open();
  int32_t n = add("ADAMS", "E100", 40000);
  testing::ChildProcess other(lock_holder(), {dir_.file("QXPY0113.DAT"), "0", "1", "40"});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  EXPECT_EQ(record_op(2, &n, data_, kRecordGetNoWait), kLocked);
  EXPECT_FALSE(shown(58, 6));
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.finish();
  });
  EXPECT_EQ(record_op(2, &n, data_, kRecordGet), kOk);  // waits for the other station
  release.join();
  char name[7];
  ASSERT_EQ(get_field(2, 1, name, data_), kOk);
  EXPECT_STREQ(name, "ADAMS ");
}

// A hang-up that arrives while an add waits for another station (here for the header
// lock of one of its indexes) is noted; the fatal exit runs only once the record and
// all its keys are written, so no file is left with a record its indexes lack.
TEST_F(RecordOpTest, ASignalDuringAChangeWaitsUntilTheChangeIsComplete) {
  open();
  add("ADAMS", "E100", 40000);
  testing::ChildProcess other(lock_holder(), {dir_.file("QXPY0114.DAT"), "0", "0",
                                              std::to_string(testing::kCodeNodeSize)});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  // The system's handler of a signal from outside, as the console start-up installs it.
  ASSERT_EQ(posix_platform().set_signal(SIGHUP, SignalAction::kHandle, note_outside_signal), 0);
  fp_.trap_exit(true);
  std::thread outside([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGHUP);  // the terminal is closed while the add waits
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    other.finish();
  });
  fill("BAKER", "E200", 40001);
  int32_t n = 0;
  int exit_code = -1;
  try {
    ignore_status(record_op(2, &n, data_, kRecordAdd));
  } catch (const ProcessExit& e) {
    exit_code = e.code;
  }
  outside.join();
  posix_platform().set_signal(SIGHUP, SignalAction::kDefault, nullptr);
  EXPECT_EQ(exit_code, kSignalExitCode);
  clear_open_file_table();  // the fatal exit closed every file: open them again
  open();
  EXPECT_EQ(header().in_use, 2);
  EXPECT_EQ(by_code("E200"), 2);
  EXPECT_EQ(by_day(40001, "BAKER"), 2);
}

TEST_F(RecordOpTest, OldKeysComeFromTheShadowCopies) {
  open();
  int32_t n = add("ADAMS", "E100", 40000);
  ASSERT_EQ(record_op(2, &n, data_, kRecordGet), kOk);
  int32_t day = 40777;
  ASSERT_EQ(put_field(2, 3, &day, data_), kOk);
  ASSERT_EQ(put_field(2, 1, "BAKER", data_), kOk);
  uint8_t key[14];
  int16_t length = 0;
  ASSERT_EQ(build_key(key, -n, data_, by_day_, &length), kOk);
  ASSERT_EQ(length, 14);
  EXPECT_EQ(get_be32s(key), 40000);  // both from the shadow copies
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 4), 6), "ADAMS ");
  EXPECT_EQ(get_be32s(key + 10), n);
  ASSERT_EQ(build_key(key, n, data_, by_day_, &length), kOk);
  EXPECT_EQ(get_be32s(key), 40777);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 4), 6), "BAKER ");
  // The code's shadow ('P') is never taken.
  ASSERT_EQ(put_field(2, 2, "E555", data_), kOk);
  uint8_t code_key[12];
  ASSERT_EQ(build_key(code_key, -n, data_, by_code_, &length), kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(code_key), 8), "E555    ");
}

TEST_F(RecordOpTest, AnIndexThatIsNotOpenIsReported) {
  open(false);
  fill("ADAMS", "E100", 40000);
  int32_t n = 0;
  EXPECT_EQ(record_op(2, &n, data_, kRecordAdd), 12);
  EXPECT_TRUE(shown(58, 12));
  EXPECT_EQ(header().in_use, 0);  // the header was not written
  EXPECT_TRUE(free_to_lock({0, 1}));
}

TEST_F(RecordOpTest, KeyFieldMissingFromTheDataFile) {
  std::vector<FileSpec> files = testing::keyed_file_specs();
  files[2].control_fields = {{3, 'J', 4}, {9, 'T', 6}};
  write("QXPY01FR.DAT", testing::dictionary_file(files, 1));
  FileOpenEntry list[] = {{13, 0, 0, &data_}, {14, 0, 0, &by_code_}, {15, 0, 0, &by_day_},
                          {0, 0, 0, nullptr}};
  ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  uint8_t key[32];
  int16_t length;
  EXPECT_EQ(build_key(key, 1, data_, by_day_, &length), 35);
  EXPECT_TRUE(shown(53, 35));
}

}  // namespace
}  // namespace qx

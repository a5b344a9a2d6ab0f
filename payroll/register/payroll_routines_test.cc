// The shared payroll routines: the console's work file, the first record of equal
// keys, and the blanked screen row.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "data/record_file.h"
#include "payroll/register/first_equal_key.h"
#include "payroll/register/screen_row.h"
#include "payroll/register/work_file.h"
#include "services/console_state.h"
#include "services/print.h"
#include "services/services.h"
#include "tests/support/console_harness.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

using testing::DataFixture;

// A company whose dictionary names WORK/ (path-table entry 2) as the work directory.
class WorkFileTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    std::filesystem::create_directory(dir_.file("WORK"));
    write("QXPY01FR.DAT", testing::dictionary_file({{1, 32, 'M', 1, {}, {}, {{16, 'T', 6}}}}, 2));
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path(), dir_.path() + "WORK/"}));
  }
  std::string work_file() const { return dir_.file("WORK/QXPY00WK.DAT"); }
};

TEST_F(WorkFileTest, CreatedEmptyWithItsHeaderAndHeldExclusively) {
  testing::write_file(work_file(), std::string(100, 'x'));  // an old run's file
  const uint8_t header[8] = {3, 0, 0, 0, 18, 0, 2, 0};
  int16_t handle = -1;
  ASSERT_EQ(create_work_file(header, sizeof header, &handle), kOk);
  EXPECT_GE(handle, 3);
  EXPECT_EQ(testing::read_file(work_file()), std::string(reinterpret_cast<const char*>(header), 8));
  EXPECT_EQ(open_shared("WORK/QXPY00WK.DAT"), -1);  // held for exclusive use
  ignore_status(svc_close_file(handle));
  EXPECT_EQ(delete_work_file(), kOk);
  EXPECT_FALSE(std::filesystem::exists(work_file()));
  EXPECT_EQ(delete_work_file(), kNotFound);
}

TEST_F(WorkFileTest, FailuresAreShownWithTheWorkFileNameAndLeaveNoFile) {
  struct Case {
    Call call;
    int err;
    Status status;
  } cases[] = {
      {Call::kOpen, EACCES, kNoPermission},  // the create itself
      {Call::kWriteAt, ENOSPC, kDiskFull},   // the header
  };
  for (const Case& c : cases) {
    forget_messages();
    fp_.only_paths_containing("WK.DAT");
    fp_.fail(c.call, 1, c.err);
    const uint8_t header[8] = {};
    int16_t handle = 0;
    EXPECT_EQ(create_work_file(header, sizeof header, &handle), c.status);
    EXPECT_EQ(handle, -1);
    EXPECT_TRUE(shown(kWorkFileLocation, c.status));
    EXPECT_FALSE(std::filesystem::exists(work_file()));
    fp_.clear_faults();
    fp_.only_paths_containing("");
  }
}

TEST_F(WorkFileTest, WithoutAWorkDirectoryNothingIsMade) {
  write("UTPATHTB.DAT", testing::path_table_file({dir_.path()}));  // no entry 2
  const uint8_t header[8] = {};
  int16_t handle = 0;
  EXPECT_EQ(create_work_file(header, sizeof header, &handle), kNotFound);
  EXPECT_EQ(handle, -1);
  EXPECT_TRUE(shown(kWorkFileLocation, kNotFound));
  EXPECT_EQ(delete_work_file(), kNotFound);
}

// A work file of 6-byte records tagged at bytes 4..5: the count, the tag, and records
// of one byte that the report's check below wants to be 'r'.
std::string tagged_work_file(uint32_t count, uint16_t tag, const std::string& records) {
  std::string f = {static_cast<char>(count), static_cast<char>(count >> 8),
                   static_cast<char>(count >> 16), static_cast<char>(count >> 24),
                   static_cast<char>(tag), static_cast<char>(tag >> 8)};
  for (char r : records) f += std::string(1, r) + std::string(5, '\0');
  return f;
}

TEST_F(WorkFileTest, ALeftoverIsTakenOnlyWhenTagSizeAndRecordsAgree) {
  const WorkFileForm form{23, 4, 6, 4};
  const WorkRecordCheck check = [](const uint8_t*, const uint8_t* record, int32_t, int32_t) {
    return record[0] == 'r';
  };
  struct Case {
    const char* name;
    std::string file;  // empty: no work file
    LeftoverWorkFile want;
    int32_t count;
  } cases[] = {
      {"none", "", LeftoverWorkFile::kNone, 0},
      {"own", tagged_work_file(3, 23, "rrr"), LeftoverWorkFile::kOwn, 3},
      {"own and empty", tagged_work_file(0, 23, ""), LeftoverWorkFile::kOwn, 0},
      {"another report's", tagged_work_file(3, 18, "rrr"), LeftoverWorkFile::kDeleted, 0},
      {"untagged", tagged_work_file(3, 0, "rrr"), LeftoverWorkFile::kDeleted, 0},
      {"fewer records than counted", tagged_work_file(4, 23, "rrr"), LeftoverWorkFile::kDeleted,
       0},
      {"more records than counted", tagged_work_file(2, 23, "rrr"), LeftoverWorkFile::kDeleted,
       0},
      {"a count past any size", tagged_work_file(0xFFFFFFFF, 23, "rrr"),
       LeftoverWorkFile::kDeleted, 0},
      {"cut inside its header", tagged_work_file(3, 23, "rrr").substr(0, 5),
       LeftoverWorkFile::kDeleted, 0},
      {"a record that makes no sense", tagged_work_file(3, 23, "rxr"),
       LeftoverWorkFile::kDeleted, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_messages();
    std::filesystem::remove(work_file());
    if (!c.file.empty()) testing::write_file(work_file(), c.file);
    uint8_t header[4] = {};
    int16_t handle = 0;
    int32_t count = -1;
    EXPECT_EQ(take_leftover_work_file(form, check, header, &handle, &count), c.want);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(shown(kWorkFileLocation, kForeignWorkFile), c.want == LeftoverWorkFile::kDeleted);
    // A leftover found at entry is said to be one before it is printed.
    EXPECT_EQ(shown(kWorkFileLocation, kLeftoverWorkFile), c.want == LeftoverWorkFile::kOwn);
    if (c.want == LeftoverWorkFile::kOwn) {
      EXPECT_GE(handle, 3);
      EXPECT_EQ(header[0], c.count);
      ignore_status(svc_close_file(handle));
    } else {
      EXPECT_EQ(handle, -1);
    }
    EXPECT_EQ(std::filesystem::exists(work_file()), c.want == LeftoverWorkFile::kOwn);
  }
}

TEST_F(WorkFileTest, AFileHandedToTheSortIsTakenWithoutTheLeftoverMessage) {
  const WorkFileForm form{23, 4, 6, 6};
  uint8_t header[6];
  int16_t handle = -1;
  int32_t count = 0;
  testing::write_file(work_file(), tagged_work_file(1, 23, "r"));
  hand_work_file_to_sort(23);
  ASSERT_EQ(take_leftover_work_file(form, {}, header, &handle, &count), LeftoverWorkFile::kOwn);
  EXPECT_FALSE(shown(kWorkFileLocation, kLeftoverWorkFile));
  ignore_status(svc_close_file(handle));
  // Said for the one entry after the sort, and for that program only.
  hand_work_file_to_sort(24);
  ASSERT_EQ(take_leftover_work_file(form, {}, header, &handle, &count), LeftoverWorkFile::kOwn);
  EXPECT_TRUE(shown(kWorkFileLocation, kLeftoverWorkFile));
  ignore_status(svc_close_file(handle));
}

// Ten-byte records keyed by their first two bytes, sorted: AA BB BB BB CC at 1..5.
class FirstEqualKeyTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    std::map<int32_t, std::string> records;
    const char* keys[] = {"AA", "BB", "BB", "BB", "CC"};
    for (int i = 0; i < 5; ++i) records[i + 1] = std::string(keys[i]) + char('1' + i);
    write("SORTED.DAT", testing::record_file(10, {0, 5, 5, 5}, records));
    handle_ = open_shared("SORTED.DAT");
    ASSERT_GE(handle_, 0);
  }
  // The record found, 0 for none, or the status negated.
  int32_t find(const char* key, int32_t low = 1) {
    int32_t found = 0;
    Status s = find_first_equal_key(low, 5, reinterpret_cast<const uint8_t*>(key), 2, buffer_, 10,
                                    0, handle_, 7, 44, &found);
    return s == kOk ? found : -int32_t{s};
  }
  int16_t handle_ = -1;
  uint8_t buffer_[10] = {};
};

TEST_F(FirstEqualKeyTest, StepsBackToTheFirstRecordOfTheKey) {
  EXPECT_EQ(find("BB"), 2);  // the search lands on record 3
  EXPECT_EQ(buffer_[2], '2');
  EXPECT_EQ(find("AA"), 1);
  EXPECT_EQ(buffer_[2], '1');
  EXPECT_EQ(find("CC"), 5);
  EXPECT_EQ(buffer_[2], '5');
  EXPECT_EQ(find("BB", 3), 3);  // not below the stretch searched
  EXPECT_EQ(buffer_[2], '3');
  EXPECT_EQ(find("ZZ"), 0);
  EXPECT_TRUE(shown(7, 44));
}

TEST_F(FirstEqualKeyTest, AFailedStepBackGivesTheNegatedStatus) {
  fp_.only_paths_containing("SORTED");
  fp_.fail(Call::kReadAt, 4, EBADF);  // the search reads 3 (in use test: 2 reads), then 2
  EXPECT_EQ(find("BB"), -kFileNotOpen);
}

TEST(ScreenRowTest, RowsOfTheScreenAndOfAWindow) {
  testing::ConsoleHarness h;
  for (int r : {5, 23}) print_at(r, 0, 0, "%*r", 80, 'x');
  clear_screen_row(5);
  clear_screen_row(23);
  EXPECT_EQ(h.terminal().text(5, 0, 80), std::string(80, ' '));
  EXPECT_EQ(h.terminal().text(23, 0, 80), std::string(79, ' ') + "x");
  // In a window the row is the window's, as wide as the window.
  ConsoleState& c = console_state();
  WindowRecord saved = c.windows[1];
  c.windows[1] = WindowRecord{0, 0, 10, 20, 5, 29, 0, nullptr};
  c.depth = 1;
  print_at(2, 0, 0, "%*r", 30, 'y');
  clear_screen_row(2);
  c.depth = 0;
  c.windows[1] = saved;
  EXPECT_EQ(h.terminal().text(12, 20, 30), std::string(30, ' '));
}

}  // namespace
}  // namespace qx

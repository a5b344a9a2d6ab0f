/*
 * Checks read_record_in_use against a small data file that SetUp writes and opens for each test.
 * The first test reads a record in use, a free one, numbers outside the file and an unknown record
 * type, watching the buffer, its shadow copy and the transfer count. The second lets a child
 * process hold a record and measures that the read waits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "data/dictionary.h"
#include "data/record_file.h"
#include "tests/support/child_process.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

constexpr int kLength = 24;

// File 5 of 24-byte records: field 1 a text of 6 with a shadow copy ('S'), field 2 a
// text of 18. Record 1 in use ("AAAAAA..."), record 2 free, records 1 to 3 present.
class ReadRecordInUseTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    testing::FileSpec f{5, kLength};
    f.data_fields = {{1, 'T', 6, 'S'}, {2, 'T', 18}};
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path()}));
    write("QXPY01FR.DAT", testing::dictionary_file({f}, 1));
    write("QXPY0105.DAT", testing::record_file(kLength, {2, 2, 3, 3},
                                              {{1, std::string(6, 'A') + std::string(18, 'a')},
                                               {3, std::string(6, 'C') + std::string(18, 'c')}}));
    FileOpenEntry list[] = {{5, 0, 0, &handle_}, {0, 0, 0, nullptr}};
    ASSERT_EQ(open_company_files("QXPY", "01", list), kOk);
  }
  FieldDescriptor& key() { return *find_field(2, 1, handle_); }
  int16_t handle_ = -1;
};

TEST_F(ReadRecordInUseTest, InUseFreeAndBeyondTheEnd) {
  fp_.reset_counts();
  EXPECT_EQ(read_record_in_use(2, 1, handle_), kRecordInUse);
  EXPECT_EQ(std::memcmp(key().data, "AAAAAA", 6), 0);
  EXPECT_EQ(std::memcmp(key().shadow, "AAAAAA", 6), 0);  // refreshed as by a get
  EXPECT_EQ(key().change_flag, kUnchanged);
  EXPECT_EQ(fp_.count(Call::kReadAt), 1);  // one transfer
  // The free record still lands in the buffer, but kOk is returned before the shadow copies are
  // refreshed, so they keep record 1.
  EXPECT_EQ(read_record_in_use(2, 2, handle_), kOk);
  EXPECT_EQ(std::memcmp(key().shadow, "AAAAAA", 6), 0);  // a free record leaves the copies
  EXPECT_EQ(read_record_in_use(2, 9, handle_), kShortTransfer);
  // Turned away before any transfer, unlike record 9, which is looked for behind the three records
  // present.
  EXPECT_EQ(read_record_in_use(2, -1, handle_), kShortTransfer);
  EXPECT_EQ(read_record_in_use(7, 1, handle_), 36);  // no such record type
  EXPECT_EQ(fp_.console_output(), "");              // nothing is shown
}

TEST_F(ReadRecordInUseTest, WaitsWhileAnotherStationHoldsTheRecord) {
  testing::ChildProcess other(lock_holder(), {dir_.file("QXPY0105.DAT"), "0", "3",
                                              std::to_string(kLength)});
  // A failed ASSERT leaves the test at once, so it stands before the thread starts: destroying a
  // joinable thread ends the process.
  ASSERT_TRUE(other.wait_for_line("ready"));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    other.finish();
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read_record_in_use(2, 3, handle_), kRecordInUse);
  // The 150 ms sleep may begin before start is taken, so the bound of 100 leaves some slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(std::memcmp(key().data, "CCCCCC", 6), 0);
  release.join();
}

}  // namespace
}  // namespace qx

/*
 * Runs start_sort on two specifications and checks the request file, the status, the next-program
 * name and the console output. Success leaves by exception and failure by return, which the
 * fixture turns into a bool. The failure tests inject an error into one kind of file call.
 */
#include "sort/start_sort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "program/dispatcher.h"
#include "services/message_line.h"
#include "tests/support/sort_fixture.h"

namespace qx {
namespace {

class StartSortTest : public SortFixture {
 protected:
  void SetUp() override {
    SortFixture::SetUp();
    message_line_flag() = 0;
    // A known earlier name, so the failure tests can tell that start_sort did not replace it.
    set_next_program_name("QXPY1802.OVR");
    one_ = spec(work("QXPY07WK.DAT"), "PQXPY18", 1, 11, 14, 14, 0);
    two_ = spec(work("OTHER.DAT"), "PQXPY23", 1, 4, 16, 8, 0);
  }
  // Runs start_sort; true when it ended the program (the return to the dispatcher).
  bool start(Status* status) {
    const SortSpec* specs[] = {&one_, &two_, nullptr};
    try {
      *status = start_sort(specs);
    } catch (const ReturnToDispatcher&) {
      // Here start_sort never returned, so *status keeps the value the test gave it.
      return true;
    }
    return false;
  }
  SortSpec one_, two_;
};

TEST_F(StartSortTest, WritesTheRequestAndChainsToTheSortUtility) {
  Status s = kOk;
  ASSERT_TRUE(start(&s));
  EXPECT_STREQ(next_program_name(), "SORT0002.OVR");
  // The records lie back to back with nothing around them: the second starts at byte
  // kSortSpecSize.
  std::string expected(2 * kSortSpecSize, '\0');
  encode_sort_spec(one_, reinterpret_cast<uint8_t*>(&expected[0]));
  encode_sort_spec(two_, reinterpret_cast<uint8_t*>(&expected[kSortSpecSize]));
  EXPECT_TRUE(testing::read_file(request_file()) == expected);
}

TEST_F(StartSortTest, FailedCreationIsShownAndReturned) {
  fp_.only_paths_containing("WORK07");
  fp_.fail(Call::kOpen, 1, EACCES);
  fp_.script_console("\r\r");  // the message waits for a key, and so does its reminder
  Status s = kOk;
  ASSERT_FALSE(start(&s));
  EXPECT_EQ(s, kNoPermission);
  EXPECT_NE(console().find(":80/426"), std::string::npos) << console();  // location 80
  EXPECT_STREQ(next_program_name(), "QXPY1802.OVR");
}

TEST_F(StartSortTest, FailedWriteDeletesTheRequestWithoutAMessage) {
  fp_.only_paths_containing("WORK07");
  fp_.fail(Call::kWriteAt, 2, ENOSPC);
  Status s = kOk;
  ASSERT_FALSE(start(&s));
  // The write's ENOSPC comes back, not the status of the close or delete after it.
  EXPECT_EQ(s, kDiskFull);
  EXPECT_FALSE(std::filesystem::exists(request_file()));
  EXPECT_EQ(console(), "");
  EXPECT_STREQ(next_program_name(), "QXPY1802.OVR");
}

}  // namespace
}  // namespace qx

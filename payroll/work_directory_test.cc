#include "payroll/work_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

// A company whose dictionary (in AUSER) names WORK/ as the work directory.
class WorkDirectoryTest : public testing::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    std::filesystem::create_directory(dir_.file("WORK"));
    write("QXPY01FR.DAT", testing::dictionary_file({{1, 32, 'M', 1, {}, {}, {{16, 'T', 6}}}}, 2));
    write("UTPATHTB.DAT", testing::path_table_file({dir_.path(), dir_.path() + "WORK/"}));
  }
};

TEST_F(WorkDirectoryTest, TheDirectoryIsTheDictionarysWorkDirectory) {
  char directory[kPathEntrySize];
  ASSERT_EQ(company_work_directory(directory), kOk);
  EXPECT_EQ(std::string(directory), dir_.path() + "WORK/");
  // While another station holds the dictionary exclusively (7) the open is repeated.
  fp_.only_paths_containing("FR.DAT");
  fp_.fail(Call::kLock, 1, EAGAIN);
  fp_.fail(Call::kLock, 2, EAGAIN);
  ASSERT_EQ(company_work_directory(directory), kOk);
  EXPECT_GE(fp_.count(Call::kOpen), 3);
  EXPECT_EQ(std::string(directory), dir_.path() + "WORK/");
  EXPECT_EQ(fp_.console_output(), "");
  // Another failure is shown with location 96 and leaves no directory; a dictionary
  // that the user may not open is one of them, not a station to wait for.
  fp_.fail(Call::kOpen, 1, EMFILE);
  EXPECT_EQ(company_work_directory(directory), kTooManyFiles);
  EXPECT_TRUE(shown(kWorkDirectoryLocation, kTooManyFiles));
  forget_messages();
  fp_.fail(Call::kOpen, 1, EACCES, /*persistent=*/true);
  EXPECT_EQ(company_work_directory(directory), kNoPermission);
  EXPECT_TRUE(shown(kWorkDirectoryLocation, kNoPermission));
  fp_.clear_faults();
  fp_.only_paths_containing("");
  // Without a dictionary the current directory is used, and nothing is shown.
  std::filesystem::remove(dir_.file("QXPY01FR.DAT"));
  forget_messages();
  std::strcpy(directory, "x");
  EXPECT_EQ(company_work_directory(directory), kOk);
  EXPECT_STREQ(directory, "");
  EXPECT_EQ(fp_.console_output(), "");
}

}  // namespace
}  // namespace qx

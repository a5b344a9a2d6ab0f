/*
 * Checks the file names that the data layer builds, the look-up in the path table, and the
 * console's work file name, which needs both the dictionary and that table. The fixture tests
 * write small files, make the call, then compare the status, the destination text and the message
 * shown. Where a failed look-up must leave the destination alone, the buffer is preset to a marker
 * text.
 */
#include "data/path_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/byte_order.h"
#include "data/file_names.h"
#include "services/environment.h"
#include "tests/support/data_files.h"
#include "tests/support/data_fixture.h"

namespace qx {
namespace {

using testing::DataFixture;

TEST(FileNamesTest, EveryNameOfTheDataLayer) {
  FaultPlatform fp;
  fp.set_env("AUSER", "/u/");
  fp.set_env("AFILES", "/f/");
  char n[kFileNameSize];
  auto check = [&](const char* built, const char* expected) { EXPECT_STREQ(built, expected); };
  check(dictionary_file_name(n, sizeof n, "QXPY", "01"), "/u/QXPY01FR.DAT");
  check(data_file_name(n, sizeof n, "/data/", "QXPY", "01", 5), "/data/QXPY0105.DAT");
  check(path_table_file_name(n, sizeof n), "/u/UTPATHTB.DAT");
  check(screen_format_map_name(n, sizeof n, "QXPY"), "/f/QXPYSCFM.DAT");
  check(company_print_layouts_name(n, sizeof n, "QXPY", "01"), "/u/QXPY01PL.DAT");
  check(common_print_layouts_name(n, sizeof n, "QXPY"), "/f/QXPY00PL.DAT");
  check(work_file_base_name(n, sizeof n, "QXPY", 5), "QXPY05WK.DAT");
  check(configuration_file_name(n, sizeof n), "/u/UTCONFIG.DAT");
  check(open_failure_display_name(n, sizeof n, "QXPY", "01", 5), "QXPY0105.DAT");
  // File number -1 selects the dictionary, so the FR name comes back instead of a numbered data
  // file.
  check(open_failure_display_name(n, sizeof n, "QXPY", "01", -1), "QXPY01FR.DAT");
  check(record_display_name(n, sizeof n, "QXPY", "01", 13), "QXPY0113.DAT");
  check(dictionary_display_name(n, sizeof n, "QXPY", "01"), "QXPY01FR.DAT");
  // Without AUSER the path table is in the current directory.
  fp.set_env("AUSER", nullptr);
  check(path_table_file_name(n, sizeof n), "UTPATHTB.DAT");
}

class PathTableTest : public DataFixture {};

TEST_F(PathTableTest, LookUpEntries) {
  write("UTPATHTB.DAT", testing::path_table_file({"/data/one/", "/data/two/"}));
  char path[kPathEntrySize];
  ASSERT_EQ(lookup_path(2, path), kOk);
  EXPECT_STREQ(path, "/data/two/");
  std::strcpy(path, "unchanged");
  // Index 3 is one past the last of two entries and 0 lies below the first; neither look-up may
  // write to path.
  EXPECT_EQ(lookup_path(3, path), -1);
  EXPECT_EQ(lookup_path(0, path), -1);
  EXPECT_STREQ(path, "unchanged");
  EXPECT_EQ(fp_.console_output(), "");  // an unknown index is no failure to show
}

TEST_F(PathTableTest, MissingTableIsCreatedEmpty) {
  char path[kPathEntrySize] = "unchanged";
  EXPECT_EQ(lookup_path(1, path), -1);
  EXPECT_STREQ(path, "unchanged");
  std::string table = testing::read_file(dir_.file("UTPATHTB.DAT"));
  // The header alone: four big-endian numbers of four bytes each. With 0 as the last entry, even
  // index 1 is out of range.
  ASSERT_EQ(table.size(), 16u);
  const auto* b = reinterpret_cast<const uint8_t*>(table.data());
  EXPECT_EQ(get_be32(b), 1u);
  EXPECT_EQ(get_be32(b + 4), 0u);
  EXPECT_EQ(get_be32(b + 8), 0u);
  EXPECT_EQ(get_be32(b + 12), 0u);
}

TEST_F(PathTableTest, ATableWhoseHeaderCannotBeWrittenIsNotLeftBehind) {
  char path[kPathEntrySize] = "unchanged";
  // Fails the first write, which is the new table's header; the write of the second look-up goes
  // through.
  fp_.fail(Call::kWriteAt, 1, ENOSPC);
  EXPECT_EQ(lookup_path(1, path), kDiskFull);
  EXPECT_TRUE(shown(87, 4));
  // No empty table stays to fail every later look-up: the next one creates it anew.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("UTPATHTB.DAT")));
  EXPECT_EQ(lookup_path(1, path), -1);
  EXPECT_EQ(testing::read_file(dir_.file("UTPATHTB.DAT")).size(), 16u);
  EXPECT_STREQ(path, "unchanged");
}

TEST_F(PathTableTest, FailuresAreShownWithTheTableName) {
  // A table whose last entry lies beyond its end, and an entry without its zero byte.
  std::string table = testing::path_table_file({std::string(60, 'd')});
  // The header now claims 4 entries while the file holds one, so index 3 passes the range check
  // and fails only at the read.
  put_be32(reinterpret_cast<uint8_t*>(table.data()) + 12, 4);
  write("UTPATHTB.DAT", table);
  char path[kPathEntrySize];
  EXPECT_EQ(lookup_path(3, path), kShortTransfer);
  EXPECT_TRUE(shown(87, 5));
  // The 60 characters overrun the 52-byte record; its last byte is replaced by the zero, which
  // leaves 51.
  ASSERT_EQ(lookup_path(1, path), kOk);
  EXPECT_EQ(std::string(path), std::string(51, 'd'));
  // A table too short for its header.
  write("UTPATHTB.DAT", "short");
  // The same location and status were shown above, so the old message must go before the next
  // check means anything.
  forget_messages();
  EXPECT_EQ(lookup_path(1, path), kShortTransfer);
  EXPECT_TRUE(shown(87, 5));
}

class WorkFileNameTest : public DataFixture {
 protected:
  // TERMNO 5 becomes the 05 of the expected names.
  void SetUp() override {
    DataFixture::SetUp();
    fp_.set_env("TERMNO", "5");
    reset_environment_for_testing();
  }
  void TearDown() override {
    DataFixture::TearDown();
    fp_.set_env("TERMNO", nullptr);
    reset_environment_for_testing();
  }
};

TEST_F(WorkFileNameTest, InTheDictionarysWorkDirectory) {
  write("UTPATHTB.DAT", testing::path_table_file({"/data/", "C:\\WORK\\"}));
  // The 2 is the path table index of the work directory and so picks the second entry.
  write("QXPY01FR.DAT", testing::dictionary_file({{1, 64}}, 2));
  char name[kWorkFileNameSize];
  ASSERT_EQ(work_file_name(name), kOk);
  EXPECT_STREQ(name, "C:\\WORK\\QXPY05WK.DAT");
}

TEST_F(WorkFileNameTest, WithoutADictionaryTheNameIsInTheCurrentDirectory) {
  char name[kWorkFileNameSize];
  // The status is a failure, yet the name without a directory is still delivered.
  EXPECT_EQ(work_file_name(name), kNotFound);
  EXPECT_STREQ(name, "QXPY05WK.DAT");
  EXPECT_TRUE(shown(96, 1));
  // A dictionary whose work directory is not in the path table: the look-up's answer,
  // and no name to use.
  write("UTPATHTB.DAT", testing::path_table_file({"/data/"}));
  write("QXPY01FR.DAT", testing::dictionary_file({{1, 64}}, 7));
  EXPECT_EQ(work_file_name(name), -1);
  EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace qx

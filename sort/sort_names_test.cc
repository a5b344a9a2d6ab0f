/*
 * Checks the built names against an installation on disk: the normal lookup, three ways of ending
 * in the current directory, and a missing path table. The tests change the files or the company
 * code first and build a name afterwards. The expected names all carry console number 07.
 */
#include "sort/sort_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "services/message_line.h"
#include "tests/support/sort_fixture.h"

namespace qx {
namespace {

class SortNamesTest : public SortFixture {};

TEST_F(SortNamesTest, NamesLieInTheDictionarysWorkDirectory) {
  char name[kSortFileNameSize];
  ASSERT_EQ(sort_file_name(name, kSortRequestFile), kOk);
  EXPECT_EQ(std::string(name), work("WORK07.DAT"));
  ASSERT_EQ(sort_file_name(name, 2), kOk);
  EXPECT_EQ(std::string(name), work("SORT207.DAT"));
}

TEST_F(SortNamesTest, TheCurrentDirectoryWithoutAnEntry) {
  struct {
    const char* what;
    std::function<void(SortNamesTest&)> change;
  } cases[] = {
      {"company 00", [](SortNamesTest&) { std::strcpy(program_context().company, "00"); }},
      {"no dictionary",
       [](SortNamesTest& t) { std::filesystem::remove(t.dir_.file("QXPY01FR.DAT")); }},
      {"index 0", [](SortNamesTest& t) {
         std::string d = testing::read_file(t.dir_.file("QXPY01FR.DAT"));
         // Record 2 is the dictionary's last, so clearing its byte 28 sets the index to 0.
         d[2 * 148 + 28] = 0;
         testing::write_file(t.dir_.file("QXPY01FR.DAT"), d);
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh installation and company code, as the one before may have
    // removed the dictionary or changed the code.
    write_installation();
    std::strcpy(program_context().company, "01");
    c.change(*this);
    char name[kSortFileNameSize];
    EXPECT_EQ(sort_file_name(name, 0), kOk) << c.what;
    EXPECT_STREQ(name, "SORT007.DAT") << c.what;
  }
}

TEST_F(SortNamesTest, AMissingPathTableIsShownAndReturned) {
  std::filesystem::remove(dir_.file("UTPATHTB.DAT"));
  message_line_flag() = 0;
  fp_.script_console("\r\r");
  char name[kSortFileNameSize];
  EXPECT_EQ(sort_file_name(name, kSortRequestFile), kNotFound);
  // The status reports the failure, yet the name is still complete, without a directory.
  EXPECT_STREQ(name, "WORK07.DAT");
  EXPECT_NE(console().find(":80/1"), std::string::npos) << console();
}

}  // namespace
}  // namespace qx

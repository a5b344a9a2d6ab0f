// The qxkit command line: help on every subcommand, wrong usage refused with code 2,
// the kit sources found from where the program lies, and the capacities they may give.
#include "qxkit/qxkit_cli.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace qx::kit {
namespace {

int qxkit(const std::vector<std::string>& args, std::string* out, std::string* err) {
  out->clear();
  err->clear();
  return run_qxkit(args, out, err);
}

TEST(QxkitCliTest, EverySubcommandExplainsItself) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--help"}, "usage: qxkit <command>"},
      {{"install", "--help"}, "usage: qxkit install"},
      {{"check", "--help"}, "usage: qxkit check"},
      {{"dump", "--help"}, "usage: qxkit dump"},
      {{"install", "FOLDER", "-h"}, "--replace"},
      {{"import", "--help"}, "  employees        number name | street city"},
      {{"import", "--help"}, "sick_, vacation_, other_ + balance used rate maximum class;"},
      {{"index", "--help"}, "usage: qxkit index check INDEX-FILE..."},
      {{"pdf", "--help"}, "usage: qxkit pdf [--landscape] [--lines N] PRINTFILE [OUT.pdf]"},
      {{"png", "--help"}, "850 x 1100"},
  };
  std::string out, err;
  for (const Case& c : cases) {
    EXPECT_EQ(qxkit(c.args, &out, &err), 0) << c.args[0];
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_TRUE(err.empty());
  }
}

TEST(QxkitCliTest, WrongUsageIsRefusedWithCodeTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "usage"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"install"}, "give one installation folder"},
      {{"install", "a", "b"}, "give one installation folder"},
      {{"install", "--bogus", "a"}, "unknown option --bogus"},
      {{"install", "--kit"}, "--kit needs a value"},
      {{"install", "-x", "a"}, "qxkit install: unknown option -x"},
      {{"check", "--replace"}, "qxkit check: unknown option --replace"},
      {{"dump", "a", "--as"}, "qxkit dump: --as needs a value"},
      {{"import", "a"}, "give the installation folder and the CSV files"},
      {{"install", "--date", "2026-01-15", "a"}, "--date takes MM.DD.YY"},
      // Dates of the right shape that are no day of the calendar.
      {{"install", "--date", "13.45.26", "a"}, "qxkit install: --date takes MM.DD.YY"},
      {{"install", "--date", "02/29/99", "a"}, "qxkit install: --date takes MM.DD.YY"},
      {{"station", "--date", "00.00.26", "a", "1"}, "qxkit station: --date takes MM.DD.YY"},
      {{"sample", "--date", "02.30.26", "a"}, "qxkit sample: --date takes a date MM.DD.YY"},
      {{"dump"}, "give one or more files"},
      {{"check", "extra"}, "takes no operands"},
  };
  std::string out, err;
  for (const Case& c : cases) {
    EXPECT_EQ(qxkit(c.args, &out, &err), 2);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST(QxkitCliTest, FindsTheKitFromTheProgramAndChecksIt) {
  std::string kit = default_kit_folder();
  ASSERT_FALSE(kit.empty());
  EXPECT_EQ(kit.substr(kit.size() - 4), "/kit");
  std::string out, err;
  EXPECT_EQ(qxkit({"check"}, &out, &err), 0) << err;
  EXPECT_NE(out.find("are correct"), std::string::npos);
  testing::TempDir empty;
  EXPECT_EQ(qxkit({"check", "--kit", empty.path()}, &out, &err), 1);
  EXPECT_NE(err.find("installation.kit:0: cannot open"), std::string::npos) << err;
  // An option's value after "=", options after the operands, "--" before an operand
  // that looks like an option.
  EXPECT_EQ(qxkit({"check", "--kit=" + empty.path()}, &out, &err), 1);
  EXPECT_NE(err.find("installation.kit:0: cannot open"), std::string::npos) << err;
  EXPECT_EQ(qxkit({"dump", empty.file("missing.dat"), "--all"}, &out, &err), 1);
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
  EXPECT_EQ(qxkit({"dump", "--", "--all"}, &out, &err), 1);
  EXPECT_NE(err.find("--all"), std::string::npos) << err;
}

// Record and node numbers are 32-bit, and a file ends below the byte whose lock stands
// for a share mode (1 TiB): the employee file and its number index of a copy of the
// kit given capacities at and past those limits.
TEST(QxkitCliTest, TheKitTakesCapacitiesUpToWhatTheFileFormsAllow) {
  const std::string kit = default_kit_folder();
  const std::string text = testing::read_file(kit + "/dictionary.kit");
  const std::string employees = "[file 1 Employees]\npath     = 1\ncapacity = 300\n";
  const std::string number_index = "[index 2 Employee number]\npath          = 1\n";
  ASSERT_NE(text.find(employees), std::string::npos);
  ASSERT_NE(text.find(number_index), std::string::npos);
  struct Case {
    const char* file_1;   // the properties of file 1 after its path
    const char* index_2;  // more properties of index 2
    const char* says;     // null: the kit is correct
  } cases[] = {
      {"capacity = 2147483647\n", "", nullptr},
      {"capacity = 2147483648\n", "", "capacity must be a number from 1 to 2147483647"},
      // 1 TiB holds 1,073,741,824 records of 1,024 bytes, record 0 among them.
      {"capacity = 1073741823\nlength = 1024\n", "", nullptr},
      {"capacity = 1073741824\nlength = 1024\n", "",
       "file 1: a capacity of 1073741824 is more than a file of 1073741823 records of 1024 "
       "bytes can hold"},
      {"capacity = 300\n", "nodes = 2147483647\n", nullptr},
      {"capacity = 300\n", "nodes = 2147483648\n", "nodes must be a number from 1 to 2147483647"},
      // Nodes of two entries, one key in each but the root's: past 32 bits.
      {"capacity = 2147483647\n", "node_capacity = 2\n", "index 2 would need 2147483648 nodes"},
      {"capacity = 2147483645\n", "node_capacity = 2\n", nullptr},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file_1) + c.index_2);
    const std::string copy = dir.file("kit");
    std::filesystem::remove_all(copy);
    std::filesystem::copy(kit, copy, std::filesystem::copy_options::recursive);
    std::string changed = text;
    changed.replace(changed.find(employees), employees.size(),
                    "[file 1 Employees]\npath     = 1\n" + std::string(c.file_1));
    changed.insert(changed.find(number_index) + number_index.size(), c.index_2);
    if (std::string(c.index_2).find("node_capacity") != std::string::npos) {
      const size_t at = changed.find("node_capacity = 20\n", changed.find(number_index));
      changed.erase(at, std::strlen("node_capacity = 20\n"));
    }
    testing::write_file(copy + "/dictionary.kit", changed);
    std::string out, err;
    const int code = qxkit({"check", "--kit", copy}, &out, &err);
    if (!c.says) {
      EXPECT_EQ(code, 0) << err;
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace qx::kit

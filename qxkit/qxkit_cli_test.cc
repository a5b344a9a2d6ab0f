// The qxkit command line: help on every subcommand, wrong usage refused with code 2,
// and the kit sources found from where the program lies.
#include "qxkit/qxkit_cli.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qx::kit

#include "program/launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fault_platform.h"

namespace qx {
namespace {

using Calls = std::vector<std::vector<std::string>>;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fp_.trap_exec(true);  // every start fails with "not found" and is recorded
    fp_.capture_console(true);
    fp_.set_env("APROGS", "/opt/progs/");
  }
  FaultPlatform fp_;
};

TEST_F(LauncherTest, LooksHereThenUnderAprogs) {
  const char* argv[] = {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR", nullptr};
  EXPECT_EQ(launch_executable(3, argv), 1);
  Calls want = {{"QXPY0802.EXE", "QXPY0802.EXE", "QXPY2002.OVR"},
                {"/opt/progs/QXPY0802.EXE", "/opt/progs/QXPY0802.EXE", "QXPY2002.OVR"}};
  EXPECT_EQ(fp_.exec_calls(), want);
  EXPECT_EQ(fp_.console_output(),
            "QAVIKC.EXE: cannot find QXPY0802.EXE in the current directory nor in APROGS "
            "(/opt/progs/)\n");
}

TEST_F(LauncherTest, NameWithADirectoryIsTriedAsGiven) {
  const char* argv[] = {"QAVIKC.EXE", "/srv/pay/QXPY0902.EXE", "/srv/pay/QXPY5002.OVR", nullptr};
  launch_executable(3, argv);
  ASSERT_EQ(fp_.exec_calls().size(), 2u);
  EXPECT_EQ(fp_.exec_calls()[0][0], "/srv/pay/QXPY0902.EXE");
  EXPECT_EQ(fp_.exec_calls()[1][0], "/opt/progs/QXPY0902.EXE");
}

TEST_F(LauncherTest, RefusesNothingToStartAndItself) {
  const char* none[] = {"QAVIKC.EXE", nullptr};
  EXPECT_EQ(launch_executable(1, none), 2);
  const char* itself[] = {"QAVIKC.EXE", "progs/QAVIKC.EXE", "QXPY1802.OVR", nullptr};
  EXPECT_EQ(launch_executable(3, itself), 1);
  EXPECT_TRUE(fp_.exec_calls().empty());
}

TEST_F(LauncherTest, OtherFailuresAreNamed) {
  fp_.fail(Call::kExec, 1, EACCES);
  const char* argv[] = {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR", nullptr};
  EXPECT_EQ(launch_executable(3, argv), 1);
  EXPECT_EQ(fp_.exec_calls().size(), 0u);  // permission denied here: not looked for elsewhere
  EXPECT_NE(fp_.console_output().find("cannot start QXPY0802.EXE: Permission denied"),
            std::string::npos);
}

}  // namespace
}  // namespace qx

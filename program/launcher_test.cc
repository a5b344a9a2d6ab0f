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
    fp_.script_console("k");  // the key the clerk touches after the message
  }
  // The executables started, in order.
  std::vector<std::string> started() const {
    std::vector<std::string> paths;
    for (const auto& call : fp_.exec_calls()) paths.push_back(call[0]);
    return paths;
  }
  FaultPlatform fp_;
};

TEST_F(LauncherTest, LooksHereThenUnderAprogsThenStartsTheModuleMenu) {
  const char* argv[] = {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR", nullptr};
  EXPECT_EQ(launch_executable(3, argv), 1);  // nothing starts under the trap
  Calls want = {{"QXPY0802.EXE", "QXPY0802.EXE", "QXPY2002.OVR"},
                {"/opt/progs/QXPY0802.EXE", "/opt/progs/QXPY0802.EXE", "QXPY2002.OVR"},
                {"QXPY0002.EXE", "QXPY0002.EXE", "QXPY0002.OVR"},
                {"/opt/progs/QXPY0002.EXE", "/opt/progs/QXPY0002.EXE", "QXPY0002.OVR"},
                {"QAVIK.EXE", "QAVIK.EXE", "QAVIK.OVR"},
                {"/opt/progs/QAVIK.EXE", "/opt/progs/QAVIK.EXE", "QAVIK.OVR"}};
  EXPECT_EQ(fp_.exec_calls(), want);
  EXPECT_EQ(fp_.console_output().find(
                "QAVIKC.EXE: cannot find QXPY0802.EXE in the current directory nor in APROGS "
                "(/opt/progs/)\n\nTouch any key to continue:"),
            0u)
      << fp_.console_output();
}

// After the key: the menu of the overlay's module, or the product menu where that is
// the menu that failed or the overlay is the product's own; none after the product menu.
TEST_F(LauncherTest, TheMenuStartedInstead) {
  struct Case {
    const char* executable;
    const char* overlay;
    std::vector<std::string> after;  // started after the failed executable
  } cases[] = {
      {"AVIK0002.EXE", "AVIK2402.OVR", {"QAVIK.EXE", "/opt/progs/QAVIK.EXE"}},
      {"QXPY0002.EXE", "QXPY0002.OVR", {"QAVIK.EXE", "/opt/progs/QAVIK.EXE"}},
      {"/srv/QXPY0702.EXE",
       "/srv/QXPY1802.OVR",
       {"QXPY0002.EXE", "/opt/progs/QXPY0002.EXE", "QAVIK.EXE", "/opt/progs/QAVIK.EXE"}},
      {"QAVIK.EXE", "QAVIK.OVR", {}},
  };
  for (const Case& c : cases) {
    FaultPlatform fp;
    fp.trap_exec(true);
    fp.capture_console(true);
    fp.set_env("APROGS", "/opt/progs/");
    fp.script_console("k");
    const char* argv[] = {"QAVIKC.EXE", c.executable, c.overlay, nullptr};
    EXPECT_EQ(launch_executable(3, argv), 1);
    std::vector<std::string> paths;
    for (const auto& call : fp.exec_calls()) paths.push_back(call[0]);
    ASSERT_GE(paths.size(), 2u) << c.overlay;
    EXPECT_EQ(std::vector<std::string>(paths.begin() + 2, paths.end()), c.after) << c.overlay;
  }
}

TEST_F(LauncherTest, NoMenuWhenTheTerminalHasGoneBeforeTheKey) {
  fp_.script_console("");  // end of input
  const char* argv[] = {"QAVIKC.EXE", "QXPY0802.EXE", "QXPY2002.OVR", nullptr};
  EXPECT_EQ(launch_executable(3, argv), 1);
  EXPECT_EQ(started().size(), 2u);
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
  // Permission denied here: not looked for elsewhere; then the menus.
  EXPECT_EQ(started().front(), "QXPY0002.EXE");
  EXPECT_NE(fp_.console_output().find("cannot start QXPY0802.EXE: Permission denied"),
            std::string::npos);
}

}  // namespace
}  // namespace qx

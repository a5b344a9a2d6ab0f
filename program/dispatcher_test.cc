/*
 * Checks how the dispatcher turns overlay names into table lookups, entry calls and launcher
 * starts. The lookup test uses the real program tables; the fixture's tests run against a small
 * table and a FaultPlatform that records launcher starts, fails them and turns process exit into
 * an exception. The table, the module code and the next-program name are process-wide state, so
 * the fixture installs its table and clears the module code before its tests.
 */
#include "program/dispatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "payroll/checks/qxpy0602_programs.h"
#include "payroll/register/qxpy0702_programs.h"
#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/program_context.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using Calls = std::vector<std::vector<std::string>>;

TEST(FindProgramTest, RealTablesKnowEveryGroup) {
  struct Case {
    const ProgramTableEntry* table;
    const char* own;
    const char* program;
    int16_t want;
  } cases[] = {
      {kQxpy0702Programs, kQxpy0702Name, "QXPY18", 19},   // entry 18, group 07
      {kQxpy0702Programs, kQxpy0702Name, "QXPY23", 24},
      {kQxpy0702Programs, kQxpy0702Name, "SORT00", 38},   // the last entry
      {kQxpy0702Programs, kQxpy0702Name, "QXPY20", -21},  // group 08
      {kQxpy0702Programs, kQxpy0702Name, "QXPY07", -8},   // group 01
      {kQxpy0702Programs, kQxpy0702Name, "QXPY50", -29},  // after QXPY27
      {kQxpy0702Programs, kQxpy0702Name, "qxpy18", 0},    // case-sensitive
      {kQxpy0702Programs, kQxpy0702Name, "QXPY1", 0},     // whole names only
      {kQxpy0702Programs, kQxpy0702Name, "QXPY28", 0},
      {kQxpy0602Programs, kQxpy0602Name, "QXPY17", 18},
      {kQxpy0602Programs, kQxpy0602Name, "QXPY51", 30},
      {kQxpy0602Programs, kQxpy0602Name, "QXPY18", -19},
      {kQxpy0602Programs, kQxpy0602Name, "QXPY58", -37},
      {kQxpy0602Programs, kQxpy0602Name, "SORT00", 0},    // not in QXPY0602
  };
  // The table is installed anew for each case because find_program reads it from a global. QXPY18
  // sits at index 18 in both tables, so it gives 19 for its own group and -19 for the other.
  for (const Case& c : cases) {
    set_program_table(c.table, c.own);
    EXPECT_EQ(find_program(c.program), c.want) << c.own << " " << c.program;
  }
}

// Entries of a small test table.
int16_t g_runs = 0;
// Returns normally, so call_entry itself passes the result to return_to_dispatcher; the other two
// entries make that jump themselves.
int16_t returns_zero() {
  ++g_runs;
  return 0;
}
int16_t chains_with_seven() { return_to_dispatcher(7); }
// The five bytes are the four letters and their terminator. With the module set, a later load
// error leads to QXPY0002.OVR before the product menu.
int16_t sets_module_and_chains() {
  std::memcpy(program_context().module, "QXPY", 5);
  set_next_program_name("QXPY2002.OVR");
  return_to_dispatcher(0);
}

// QXPY00 stands at index 0 and so is found as -1, which stays distinct from the 0 of no match. The
// null name ends the scan.
const ProgramTableEntry kTestTable[] = {
    {"QXPY00", nullptr, "00"},           {"QXPY17", chains_with_seven, "07"},
    {"QXPY18", returns_zero, "07"},      {"QXPY19", sets_module_and_chains, "07"},
    {"QXPY20", nullptr, "08"},           {"QXPY24", nullptr, "07"},
    {nullptr, nullptr, nullptr},
};

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"AUSER", "AFILES", "TERMNO"}) fp_.set_env(v, nullptr);
    fp_.set_env("APROGS", dir_.path().c_str());
    fp_.trap_exit(true);
    fp_.trap_exec(true);
    fp_.capture_console(true);
    fp_.script_console("");
    reset_environment_for_testing();
    set_program_table(kTestTable, "QXPY0702.OVR");
    // A module code left by an earlier test would send load-error recovery to that module's menu.
    program_context().module[0] = '\0';
  }

  // The executables the launcher was asked to start, in order.
  std::vector<std::string> started() const {
    std::vector<std::string> names;
    // A recorded call is the path followed by its arguments, so call[2] is the executable handed
    // to the launcher, not the launcher itself.
    for (const auto& call : fp_.exec_calls()) names.push_back(call[2]);
    return names;
  }

  testing::TempDir dir_;
  FaultPlatform fp_;
};

TEST_F(DispatcherTest, EntryThatReturnsComesBackWithOne) {
  g_runs = 0;
  EXPECT_EQ(run_program("QXPY1802.OVR"), kDispatchRan);
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(last_return_value(), 1);  // 0 becomes 1
  EXPECT_EQ(run_program("QXPY1702.OVR"), kDispatchRan);
  EXPECT_EQ(last_return_value(), 7);
  EXPECT_TRUE(fp_.exec_calls().empty());
}

TEST_F(DispatcherTest, OwnGroupWithoutEntryOrShortNameIsNotRun) {
  EXPECT_EQ(run_program("QXPY2402.OVR"), kDispatchNotRun);  // group 07, not built in
  EXPECT_EQ(run_program("QXPY9902.OVR"), kDispatchNotRun);  // this module, not in the table
  EXPECT_EQ(run_program("QXPY18"), kDispatchNotRun);        // too short for an overlay name
  EXPECT_EQ(run_program(""), kDispatchNotRun);
  EXPECT_TRUE(fp_.exec_calls().empty());
}

TEST_F(DispatcherTest, LauncherIsTriedHereThenUnderAprogs) {
  console_start_up();
  // QXPY20 is at index 4 in group 08, so find_program gives -5. The two digits eight characters
  // from the end, 20, become 08, and .OVR becomes .EXE; the folder is kept.
  EXPECT_EQ(run_program("C:/PAY/QXPY2002.OVR"), kDispatchNotRun);
  Calls want = {
      {"QAVIKC.EXE", "QAVIKC.EXE", "C:/PAY/QXPY0802.EXE", "C:/PAY/QXPY2002.OVR"},
      {dir_.path() + "QAVIKC.EXE", dir_.path() + "QAVIKC.EXE", "C:/PAY/QXPY0802.EXE",
       "C:/PAY/QXPY2002.OVR"},
  };
  EXPECT_EQ(fp_.exec_calls(), want);
  EXPECT_EQ(console_state().initialised, 1);  // started up again after the failure
}

TEST_F(DispatcherTest, ShortOfMemoryEndsTheExecutable) {
  // Only running out of memory ends the run inside launch, so APROGS is not tried after it.
  fp_.fail(Call::kExec, 1, ENOMEM);
  try {
    start_group_executable("QXPY2002.OVR", "08");
    FAIL() << "no exit";
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.code, kFatalExitCode);
  }
  EXPECT_EQ(fp_.console_output(), "\r\n\aInsufficient Memory Available. (QAVIKC.EXE)");
}

TEST_F(DispatcherTest, LoadErrorsFallBackToTheModuleMenuThenTheProductMenu) {
  // Two keys are enough: the third load error is the product menu's own, which exits without
  // waiting for one.
  fp_.script_console("xy");
  const char* argv[] = {"QXPY0702.EXE", "QXPY1902.OVR", nullptr};
  try {
    executable_entry(2, argv, kTestTable, "QXPY0702.OVR");
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.code, kFatalExitCode);
  }
  // QXPY19 chains to QXPY20 (group 08), whose launcher fails; then the module's menu
  // QXPY00 (group 00) fails too, and with the module code cleared the product menu.
  std::vector<std::string> want = {"QXPY0802.EXE", "QXPY0802.EXE", "QXPY0002.EXE",
                                   "QXPY0002.EXE", "QAVIK.EXE",    "QAVIK.EXE"};
  EXPECT_EQ(started(), want);
  EXPECT_EQ(fp_.console_output(),
            "\r\nError in loading overlay -QXPY2002.OVR, code: x'0001' errno:2:"
            "\r\nTouch any key to continue:"
            "\r\nError in loading overlay -QXPY0002.OVR, code: x'0001' errno:2:"
            "\r\nTouch any key to continue:"
            "\r\nError in loading overlay -QAVIK.OVR, code: x'0001' errno:2: status -1.\r\n");
  EXPECT_EQ(program_context().module[0], '\0');
}

TEST_F(DispatcherTest, NextProgramNameHoldsSeventyNineCharacters) {
  std::string longest(79, 'A');
  EXPECT_TRUE(set_next_program_name(longest.c_str()));
  EXPECT_EQ(std::string(next_program_name()), longest);
  std::string too_long(80, 'B');
  EXPECT_FALSE(set_next_program_name(too_long.c_str()));
  EXPECT_EQ(std::string(next_program_name()), longest);  // unchanged
}

}  // namespace
}  // namespace qx

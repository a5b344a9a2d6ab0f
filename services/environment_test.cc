#include "services/environment.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/fault_platform.h"
#include "services/fatal_exit.h"
#include "services/services.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"AUSER", "APROGS", "AFILES", "OSTYPE", "TERMNO"}) {
      fp_.set_env(v, nullptr);
    }
    fp_.trap_exit(true);
    fp_.capture_console(true);
    fp_.script_console("");
    reset_environment_for_testing();
  }
  void TearDown() override {
    ignore_status(svc_close_printer());
    reset_environment_for_testing();
  }

  // Runs the environment check; the exit code of a fatal exit, or -1 when it passed.
  int check() {
    try {
      environment_check();
    } catch (const ProcessExit& e) {
      return e.code;
    }
    return -1;
  }

  testing::TempDir dir_;
  FaultPlatform fp_;
};

TEST_F(EnvironmentTest, ConsoleNumberIsTermnoModulo32) {
  struct Case {
    const char* termno;
    int16_t console;
  } cases[] = {{"37", 5}, {"3", 3}, {"31", 31}, {"-1", 31}, {"", 0}, {"tty3", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    reset_environment_for_testing();
    fp_.set_env("TERMNO", c.termno);
    EXPECT_EQ(console_start_up(), c.console) << (c.termno ? c.termno : "unset");
    EXPECT_EQ(svc_console_number(), c.console);
  }
}

TEST_F(EnvironmentTest, OstypeSelectsTheServicesAndTheHighestPrinter) {
  fp_.set_env("OSTYPE", "7");
  ASSERT_EQ(check(), -1);
  EXPECT_EQ(os_type(), kOsAlloy);
  EXPECT_EQ(svc_open_printer(7), kOk);  // Alloy has printers up to 7
  EXPECT_EQ(svc_open_printer(8), kInvalidDevice);
  reset_environment_for_testing();
  fp_.set_env("OSTYPE", "6");
  ASSERT_EQ(check(), -1);
  EXPECT_EQ(svc_open_printer(4), kInvalidDevice);  // the network shell has 3
  // A shell's own OSTYPE names the system, not an OS type.
  reset_environment_for_testing();
  fp_.set_env("OSTYPE", "linux-gnu");
  ASSERT_EQ(check(), -1);
  EXPECT_EQ(os_type(), kOsDosSharing);
}

TEST_F(EnvironmentTest, DirectoryVariablesMustNameUsableDirectories) {
  // Existing directories of 68 and of 69 characters.
  std::string longest = dir_.path() + std::string(67 - dir_.path().size(), 'd') + "/";
  std::string too_long = dir_.path() + std::string(68 - dir_.path().size(), 'd') + "/";
  std::filesystem::create_directories(longest);
  std::filesystem::create_directories(too_long);
  struct Case {
    const char* variable;
    std::string value;
    bool passes;
  } cases[] = {
      {"AUSER", dir_.path(), true},
      {"AFILES", "", true},  // empty: the current directory
      {"APROGS", dir_.path() + "missing/", false},
      {"AUSER", longest, true},
      {"AFILES", too_long, false},  // exists, but longer than the built names hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable + (" = " + c.value));
    reset_environment_for_testing();
    for (const char* v : {"AUSER", "APROGS", "AFILES"}) fp_.set_env(v, nullptr);
    fp_.set_env(c.variable, c.value.c_str());
    fp_.clear_console_output();
    EXPECT_EQ(check(), c.passes ? -1 : kFatalExitCode);
    std::string message = std::string("\r\n\r\nInvalid Environment Variable \"") + c.variable +
                          "\".\r\nPlease correct and re-try.\r\nExiting to Operating System.\r\n";
    EXPECT_EQ(fp_.console_output(), c.passes ? "" : message);
  }
  // The directory test leaves nothing behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }
}

// Only AUSER is written at start-up: the program and system folders need only exist
// and be readable, so that a clerk needs no right to write in them.
TEST_F(EnvironmentTest, OnlyAuserIsWrittenTheOtherFoldersAreRead) {
  const std::string user = dir_.path() + "user/", programs = dir_.path() + "programs/",
                    files = dir_.path() + "files/";
  for (const std::string& d : {user, programs, files}) std::filesystem::create_directory(d);
  testing::write_file(dir_.file("plain.txt"), "");
  struct Case {
    const char* name;
    std::string aprogs, afiles;
    std::string unwritable;  // a folder where nothing can be made
    const char* refused;     // the variable refused, or null
  } cases[] = {
      {"a program folder that cannot be written in", programs, files, programs, nullptr},
      {"a system folder that cannot be written in", programs, files, files, nullptr},
      {"a user folder that cannot be written in", programs, files, user, "AUSER"},
      {"a program folder that is a file", dir_.file("plain.txt") + "/", files, "", "APROGS"},
      {"a system folder that is missing", programs, dir_.path() + "none/", "", "AFILES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_environment_for_testing();
    fp_.set_env("AUSER", user.c_str());
    fp_.set_env("APROGS", c.aprogs.c_str());
    fp_.set_env("AFILES", c.afiles.c_str());
    fp_.clear_console_output();
    if (!c.unwritable.empty()) {
      fp_.only_paths_containing(c.unwritable);
      fp_.fail(Call::kOpen, 1, EACCES, /*persistent=*/true);
    }
    EXPECT_EQ(check(), c.refused ? kFatalExitCode : -1);
    if (c.refused) {
      EXPECT_NE(fp_.console_output().find(std::string("\"") + c.refused + "\""), std::string::npos)
          << fp_.console_output();
    }
    fp_.clear_faults();
  }
}

// The directory test's file must be new: a link planted in its place is refused by
// name and left alone (with the file it points at); a file left by a start-up that
// was cut short is made again.
TEST_F(EnvironmentTest, TheDirectoryTestMakesItsFileAnew) {
  const std::string test_file = dir_.file("Q2YXTF 0.TMP");
  const std::string victim = dir_.file("victim.txt");
  testing::write_file(victim, "another clerk's file");
  std::filesystem::create_symlink(victim, test_file);
  fp_.set_env("AUSER", dir_.path().c_str());
  EXPECT_EQ(check(), kFatalExitCode);
  EXPECT_NE(fp_.console_output().find("link"), std::string::npos) << fp_.console_output();
  EXPECT_NE(fp_.console_output().find(test_file), std::string::npos) << fp_.console_output();
  EXPECT_TRUE(std::filesystem::is_symlink(test_file));
  EXPECT_EQ(testing::read_file(victim), "another clerk's file");

  std::filesystem::remove(test_file);
  testing::write_file(test_file, "left behind");
  reset_environment_for_testing();
  EXPECT_EQ(check(), -1);
  EXPECT_FALSE(std::filesystem::exists(test_file));
}

TEST_F(EnvironmentTest, VariablesAreCheckedInOrder) {
  fp_.set_env("AFILES", "/nonexistent/files/");
  fp_.set_env("APROGS", "/nonexistent/programs/");
  EXPECT_EQ(check(), kFatalExitCode);
  EXPECT_NE(fp_.console_output().find("\"APROGS\""), std::string::npos);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A station whose file grows past the process's size limit gets a failed write, which
// it shows and survives, instead of being ended by the limit's signal.
TEST(FileSizeLimitTest, AWritePastTheLimitFailsInsteadOfEndingTheStation) {
  testing::TempDir dir;
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    reset_environment_for_testing();
    console_start_up();  // the station's signal handling
    struct rlimit limit = {1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    char name[512];
    std::snprintf(name, sizeof name, "%s", dir.file("BIG.PRN").c_str());
    int16_t handle = -1;
    if (svc_create_file(name, 1, &handle) != kOk) ::_exit(2);
    std::string block(4096, 'x');
    Status s = svc_write_block(block.data(), 0, static_cast<int32_t>(block.size()), handle);
    ::_exit(s == kShortTransfer || s == kDiskFull ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qx

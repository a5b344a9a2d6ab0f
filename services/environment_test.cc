#include "services/environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fault_platform.h"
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
    svc_close_printer();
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
    EXPECT_EQ(check(), c.passes ? -1 : 0);
    std::string message = std::string("\r\n\r\nInvalid Environment Variable \"") + c.variable +
                          "\".\r\nPlease correct and re-try.\r\nExiting to Operating System.\r\n";
    EXPECT_EQ(fp_.console_output(), c.passes ? "" : message);
  }
  // The directory test leaves nothing behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }
}

TEST_F(EnvironmentTest, VariablesAreCheckedInOrder) {
  fp_.set_env("AFILES", "/nonexistent/files/");
  fp_.set_env("APROGS", "/nonexistent/programs/");
  EXPECT_EQ(check(), 0);
  EXPECT_NE(fp_.console_output().find("\"APROGS\""), std::string::npos);
}

}  // namespace
}  // namespace qx

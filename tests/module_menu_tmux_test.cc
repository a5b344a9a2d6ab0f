// The menus as a clerk meets them on the sample company, in a real terminal (tmux),
// with one executable of the installation missing (QXPY0702.EXE, which holds the
// register, the direct deposit and the union reports): the module menu answers what it
// does not know and what is not installed, and a jump that reaches the missing
// executable all the same ends at a menu, not at the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/sample_installation.h"
#include "tests/support/tmux_session.h"

namespace qx {
namespace {

using testing::SampleInstallation;
using testing::TmuxSession;
using testing::type_entry;

constexpr const char* kModuleMenu = "Select- Quit,Checks,Register,Deposits,Union,Leave:";
constexpr const char* kProductMenu = "Select- Quit,Payroll,Stations:";
constexpr const char* kUnknown = "21/62E-Invalid entry - please try again";
constexpr const char* kContinue = "Touch any key to continue:";

// The screen as one text, a line that the terminal wrapped joined again.
std::string unwrapped(TmuxSession& s) {
  std::string text;
  for (const std::string& row : s.screen()) text += row;
  return text;
}

class ModuleMenuTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.ok()) << company_.why();
    ASSERT_TRUE(std::filesystem::remove(company_.folder() + "APROGS/QXPY0702.EXE"));
  }
  SampleInstallation company_;
};

TEST_F(ModuleMenuTerminalTest, TheModuleMenuAnswersUnknownChoicesAndProgramsNotInstalled) {
  auto s = company_.start({"QXPY0002.EXE", "QXPY0002.OVR"});
  ASSERT_TRUE(s->wait_for_text(kModuleMenu)) << s->screen_text();
  for (const char* typed : {"X", "P99", "P1234", "CHECKSX"}) {
    type_entry(*s, typed);
    EXPECT_TRUE(s->wait_for_text_in_row(23, kUnknown)) << typed << "\n" << s->screen_text();
  }
  struct Choice {
    const char* typed;
    const char* program;
  } choices[] = {{"Union", "QXPY24 (QXPY0702.EXE)"},
                 {"P18", "QXPY18 (QXPY0702.EXE)"},
                 {"P10", "QXPY10 (QXPY0202.EXE)"}};  // a program of the module not built
  for (const Choice& c : choices) {
    type_entry(*s, c.typed);
    ASSERT_TRUE(s->wait_for_text("This program is not installed here: " + std::string(c.program)))
        << c.typed << "\n"
        << s->screen_text();
    s->send_keys({"Enter"});
    // The menu's prompt stays under the message: wait for the message to go.
    ASSERT_TRUE(s->wait_for_text_gone("This program is not installed here")) << s->screen_text();
    ASSERT_TRUE(s->wait_for_text(kModuleMenu)) << s->screen_text();
  }
  // What is installed still starts.
  type_entry(*s, "Leave");
  EXPECT_TRUE(s->wait_for_text("Post Sick/Vacation")) << s->screen_text();
}

TEST_F(ModuleMenuTerminalTest, AMissingExecutableLeadsThroughTheLaunchersMessageToAMenu) {
  auto s = company_.start({"QAVIK.EXE", "QAVIK.OVR"});
  ASSERT_TRUE(s->wait_for_text(kProductMenu)) << s->screen_text();
  // The product's own module has no executables: the product menu again.
  type_entry(*s, "P24");
  ASSERT_TRUE(s->wait_for_text(kContinue)) << s->screen_text();
  EXPECT_NE(unwrapped(*s).find("QAVIKC.EXE: cannot find AVIK0002.EXE"), std::string::npos)
      << s->screen_text();
  s->send_keys({"x"});
  // The message's screen still shows the typed choice under the menu's prompt: wait
  // for the message to go before reading the menu.
  ASSERT_TRUE(s->wait_for_text_gone(kContinue)) << s->screen_text();
  ASSERT_TRUE(s->wait_for_text(kProductMenu)) << s->screen_text();
  // A program of the payroll module whose executable is missing: its module menu.
  type_entry(*s, "PQXPY24");
  ASSERT_TRUE(s->wait_for_text(kContinue)) << s->screen_text();
  EXPECT_NE(
      unwrapped(*s).find("QAVIKC.EXE: cannot find " + company_.folder() + "APROGS/QXPY0702.EXE"),
      std::string::npos)
      << s->screen_text();
  s->send_keys({"x"});
  ASSERT_TRUE(s->wait_for_text_gone(kContinue)) << s->screen_text();
  EXPECT_TRUE(s->wait_for_text(kModuleMenu)) << s->screen_text();
  EXPECT_EQ(s->wait_for_exit(200), -1) << "the station ended";
}

}  // namespace
}  // namespace qx

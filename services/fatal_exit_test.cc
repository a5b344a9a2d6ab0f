#include "services/fatal_exit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fault_platform.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"
#include "tests/support/console_harness.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

class FatalExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"AUSER", "APROGS", "AFILES"}) fp_.set_env(v, nullptr);
    fp_.trap_exit(true);
    fp_.capture_console(true);
    fp_.script_console("");
    if (!environment_checked()) environment_check();
    heap_reset();
  }
  void TearDown() override {
    for (int16_t h = 3; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
    set_os_type(kOsDosSharing);
  }

  // Runs the fatal exit and returns its exit code.
  int exit_code_of(int16_t signal_number) {
    try {
      fatal_exit(signal_number);
    } catch (const ProcessExit& e) {
      return e.code;
    }
    return -1;
  }

  int16_t open_file(const char* file) {
    char name[512];
    std::snprintf(name, sizeof name, "%s", dir_.file(file).c_str());
    int16_t h = -1;
    EXPECT_EQ(svc_create_file(name, 1, &h), kOk);
    return h;
  }

  testing::TempDir dir_;
  FaultPlatform fp_;
};

// The ordinary fatal end and the clerk's Quit take the same steps; a script tells them
// apart by the exit code (1 and 0).
TEST_F(FatalExitTest, ClosesFilesReleasesLocksAndEndsWithOneOrForAQuitZero) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "fatal");
    set_os_type(kOsConcurrentDos);  // the held-lock table is in use
    int16_t h = open_file("LOCKED.DAT");
    ASSERT_EQ(svc_lock_record(3, 64, h), kOk);
    console_start_up();
    int code = -1;
    try {
      quit ? quit_exit() : fatal_exit(0);
    } catch (const ProcessExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, quit ? kQuitExitCode : kFatalExitCode);
    EXPECT_EQ(fp_.console_output(), "");  // no signal line
    EXPECT_EQ(held_lock_count(), 0);
    EXPECT_EQ(descriptor_of(h), -1);
    EXPECT_EQ(console_state().initialised, 0);
  }
}

TEST_F(FatalExitTest, SignalPrintsItsLineAfterPendingOutputAndEndsWith255) {
  ConsoleState& c = console_state();
  std::memcpy(c.line_buffer, "pending", 7);
  c.line_count = 7;
  EXPECT_EQ(exit_code_of(15), 255);
  EXPECT_EQ(fp_.console_output(), "pending\r\n  SIGNAL 15 CAUGHT!\r\n");
}

TEST_F(FatalExitTest, FailureOnTheWayOutKeepsTheFirstExitCode) {
  open_file("STUCK.DAT");
  // The close fails unclassified, so the dispatcher asks for a key; the terminal is
  // gone, which is a hang-up inside the fatal exit.
  fp_.fail(Call::kClose, 1, EIO);
  EXPECT_EQ(exit_code_of(0), kFatalExitCode);
  EXPECT_NE(fp_.console_output().find("Unknown Error:Function Code:3"), std::string::npos);
}

TEST_F(FatalExitTest, OutOfMemoryNamesTheProgramLocationAndSize) {
  set_program_context("Check Register", "QXPY", "02.01", 18);
  try {
    out_of_memory_exit(77, 5000);
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.code, kFatalExitCode);
  }
  EXPECT_EQ(fp_.console_output(),
            "\r\n\aQXPY18:02.01:77/26R Out Of Memory. Size Needed - 5000\r\n");
}

TEST(OutOfMemoryScreenTest, FullScreenShowsTheLineOnRow23) {
  testing::ConsoleHarness h;
  set_program_context("Print Checks", "QXPY", "02.01", 17);
  print_at(23, 0, 0, "%s", "an earlier message that is longer than the new line is, by far");
  EXPECT_THROW(out_of_memory_exit(12, 300), ProcessExit);
  testing::TerminalModel screen = h.terminal();
  EXPECT_EQ(screen.row(23), std::string("QXPY17:02.01:12/26R Out Of Memory. Size Needed - 300") +
                                std::string(28, ' '));
  EXPECT_EQ(screen.bells(), 1);
}

TEST_F(FatalExitTest, ShutDownReleasesWindowBuffersAndKeepsATerminalFullScreen) {
  console_start_up();
  ConsoleState& c = console_state();
  void* cells = heap_allocate(160);
  c.windows[3].cells = static_cast<uint16_t*>(cells);
  c.windows[3].buffer_size = 160;
  c.depth = 3;
  c.full_screen = 1;
  c.video_method = 0;
  EXPECT_EQ(console_shut_down(), 0);
  EXPECT_EQ(heap_block_size(cells), 0);  // released
  EXPECT_EQ(c.depth, 0);
  EXPECT_EQ(c.initialised, 0);
  EXPECT_EQ(c.full_screen, 1);  // a terminal station keeps full-screen mode
  console_start_up();
  c.video_method = 2;  // a directly driven screen goes back to line mode
  console_shut_down();
  EXPECT_EQ(c.full_screen, 0);
  c.video_method = 0;
}

}  // namespace
}  // namespace qx

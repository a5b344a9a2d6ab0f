// Signals on a real terminal: a station in raw mode that receives a handled signal
// says so, ends with exit code 255 and leaves the terminal in its original mode;
// the ignored signals do nothing.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/pty_process.h"

namespace qx {
namespace {

using testing::PtyProcess;

std::string station() { return testing::built_program("tests/console_station"); }

bool canonical_with_echo(const termios& t) {
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

TEST(SignalTest, HandledSignalsEndThroughTheFatalExit) {
  for (int sig : {SIGHUP, SIGQUIT, SIGUSR1, SIGSEGV, SIGALRM, SIGTERM, SIGTTOU}) {
    SCOPED_TRACE(sig);
    PtyProcess p(station(), {});
    ASSERT_TRUE(p.wait_for("ready")) << p.output();
    EXPECT_FALSE(canonical_with_echo(p.modes()));  // raw while the system runs
    p.signal(sig);
    EXPECT_EQ(p.wait_for_exit(), 255) << p.output();
    EXPECT_NE(p.output().find("  SIGNAL " + std::to_string(sig) + " CAUGHT!"), std::string::npos)
        << p.output();
    EXPECT_TRUE(canonical_with_echo(p.modes()));  // the terminal is given back
  }
}

// 2, 13, 18 and 20 are ignored (a broken pipe is a printer write that fails); 17 keeps
// its default (a spooler command that ends must not end the station).
TEST(SignalTest, InterruptBrokenPipeContinueStopAndChildEndDoNothing) {
  for (int sig : {SIGINT, SIGPIPE, SIGCONT, SIGTSTP, SIGCHLD}) {
    SCOPED_TRACE(sig);
    PtyProcess p(station(), {});
    ASSERT_TRUE(p.wait_for("ready")) << p.output();
    p.signal(sig);
    p.signal(SIGTERM);  // a handled signal after it shows which of them arrived
    EXPECT_EQ(p.wait_for_exit(3000), 255) << p.output();
    EXPECT_EQ(p.output().find("SIGNAL " + std::to_string(sig) + " "), std::string::npos);
    EXPECT_NE(p.output().find("SIGNAL 15 CAUGHT!"), std::string::npos) << p.output();
  }
}

TEST(SignalTest, EndOfInputIsAHangUp) {
  testing::ChildProcess p(station(), {});
  ASSERT_TRUE(p.wait_for_line("ready\r")) << p.output();
  EXPECT_EQ(p.run_to_end(), 255);  // its input closes: the terminal went away
  EXPECT_NE(p.output().find("SIGNAL 1 CAUGHT!"), std::string::npos) << p.output();
}

}  // namespace
}  // namespace qx

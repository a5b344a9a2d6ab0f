/*
 * Starts a program on a pseudo-terminal, collects what it writes and reports how it ended. The
 * parent reads the master side into one growing output string, and keeps the slave side open to
 * query the modes. The process id is positive only while there is a child left to reap; the
 * methods that reap it reset the id, so that a number the system may reuse is not signalled later
 * by the destructor.
 */
#include "tests/support/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/process_wait.h"

namespace qx::testing {
// Each early return leaves pid_ at -1, so started() is false; the destructor closes whatever was
// opened.
PtyProcess::PtyProcess(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& cwd) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) < 0 || unlockpt(master_) < 0) return;
  const char* slave_name = ptsname(master_);
  if (!slave_name) return;
  slave_ = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return;
  termios t;
  tcgetattr(slave_, &t);
  t.c_lflag |= ICANON | ECHO | ISIG;
  tcsetattr(slave_, TCSANOW, &t);
  std::vector<char*> argv = exec_arguments(program, args);
  pid_t pid = fork();
  if (pid == 0) {
    // Only a session leader without a terminal can take one as its controlling terminal, so this
    // comes before the open.
    setsid();
    int fd = open(slave_name, O_RDWR);  // becomes the controlling terminal
    if (fd < 0) _exit(126);
    ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      if (eq == std::string::npos) {
        unsetenv(e.c_str());
      } else {
        // Split at the first '=', so the value may itself contain one.
        setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
      }
    }
    if (!cwd.empty() && chdir(cwd.c_str()) < 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  pid_ = pid;
}

PtyProcess::~PtyProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

bool PtyProcess::read_some(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[512];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  output_.append(buf, static_cast<size_t>(n));
  return true;
}

// Searches all output since the start, so text that has already arrived succeeds at once, even on
// a second call.
bool PtyProcess::wait_for(const std::string& text, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  while (output_.find(text) == std::string::npos) {
    int64_t left = deadline - monotonic_ms();
    if (left <= 0 || !read_some(static_cast<int>(left))) return false;
  }
  return true;
}

termios PtyProcess::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

void PtyProcess::signal(int signal_number) { kill(pid_, signal_number); }

bool PtyProcess::alive() {
  if (pid_ <= 0) return false;
  int status;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  // The child is reaped and its status dropped: a later wait_for_exit() returns -1.
  pid_ = -1;
  return false;
}

int PtyProcess::wait_for_exit(int timeout_ms) {
  if (pid_ <= 0) return -1;
  // Reading here keeps the child from blocking on a full terminal buffer, and the 5 ms poll paces
  // the wait.
  int status = wait_for_child(pid_, timeout_ms, [this] { read_some(5); });
  pid_ = -1;
  if (status < 0) return status;
  while (read_some(0)) {  // what the child wrote just before it ended
  }
  return status;
}

}  // namespace qx::testing

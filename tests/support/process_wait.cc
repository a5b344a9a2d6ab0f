/*
 * Gives the process helpers a steady clock, an exec argument vector and a polling wait that always
 * reaps the child it gives up on.
 */
#include "tests/support/process_wait.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>

namespace qx::testing {

int64_t monotonic_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<char*> exec_arguments(const std::string& program,
                                  const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int wait_for_child(pid_t pid, int timeout_ms, const std::function<void()>& between) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 || monotonic_ms() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    // The loop has no sleep of its own: `between` has to pause briefly, or the wait spins.
    between();
  }
  // A child ended by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace qx::testing

/*
 * Runs a child program over two pipes and keeps its process id, both pipe ends and all output read
 * so far as shared state. Output is gathered only while wait_for_line or run_to_end runs, and both
 * append to the same buffer. Closing the input is the signal to end, and finish does that before
 * it collects the exit status. A value of -1 marks a pipe or process as gone, which lets the
 * methods and the destructor follow one another without closing or killing twice.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/process_wait.h"

extern char** environ;

namespace qx::testing {
namespace {

// Compares through the "=", so an entry "HOME" removes "HOME=/root" but not "HOMEDIR=/x".
bool removed(const std::string& entry, const std::vector<std::string>& env) {
  for (const std::string& e : env) {
    if (e.find('=') == std::string::npos && entry.compare(0, e.size() + 1, e + "=") == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& cwd,
                           bool merge_stderr) {
  int to_child[2], from_child[2];
  // Close-on-exec keeps the parent's pipe ends out of the child; with a copy of its own input's
  // write end, the child would never see end of input. The dup2 actions give it descriptors 0 and
  // 1 without that flag.
  if (pipe2(to_child, O_CLOEXEC) < 0) return;
  if (pipe2(from_child, O_CLOEXEC) < 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  if (merge_stderr) posix_spawn_file_actions_adddup2(&actions, from_child[1], 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> argv = exec_arguments(program, args);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    if (!removed(*e, env)) env_strings.emplace_back(*e);
  }
  for (const std::string& e : env) {
    if (e.find('=') != std::string::npos) env_strings.push_back(e);
  }
  std::vector<char*> envp;
  // These pointers lead into env_strings, so that vector must be complete by now and outlive the
  // spawn.
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    pid_ = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop the child's ends: while it held from_child[1] open, reading would never
  // reach end of output.
  close(to_child[0]);
  close(from_child[1]);
  in_ = to_child[1];
  out_ = from_child[0];
}

ChildProcess::~ChildProcess() {
  // After finish, pid_ is -1, so a process id that the system may have given out again isn't
  // killed.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    finish(1000);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

bool ChildProcess::wait_for_line(const std::string& line, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  for (;;) {
    size_t nl;
    // consumed_ marks the end of the last line examined, so the next call goes on from there. With
    // "a\nready\nb", a wait for "ready" leaves it at 8, and "b" isn't compared until its newline
    // arrives.
    while ((nl = output_.find('\n', consumed_)) != std::string::npos) {
      std::string got = output_.substr(consumed_, nl - consumed_);
      consumed_ = nl + 1;
      if (got == line) return true;
    }
    // One deadline covers the whole call, however many reads it takes.
    int64_t left = deadline - monotonic_ms();
    if (left <= 0 || out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[512];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<size_t>(n));
  }
}

void ChildProcess::send(const std::string& text) {
  // A write that returns an error closes the input, and later sends do nothing.
  if (in_ >= 0 && write(in_, text.data(), text.size()) < 0) {
    close(in_);
    in_ = -1;
  }
}

int ChildProcess::finish(int timeout_ms) {
  if (in_ >= 0) {
    close(in_);
    in_ = -1;
  }
  if (pid_ <= 0) return -1;
  int status = wait_for_child(pid_, timeout_ms, [] { usleep(2000); });
  pid_ = -1;
  return status;
}

int ChildProcess::run_to_end(int timeout_ms) {
  if (in_ >= 0) {
    close(in_);
    in_ = -1;
  }
  int64_t deadline = monotonic_ms() + timeout_ms;
  // Output is drained before the wait, since a child blocked on a full pipe could not exit.
  while (out_ >= 0) {
    int64_t left = deadline - monotonic_ms();
    pollfd p{out_, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      kill(pid_, SIGKILL);
      finish(1000);
      return -1;
    }
    char buf[512];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    output_.append(buf, static_cast<size_t>(n));
  }
  // The wait gets what is left of the same timeout: 600 ms if output ended after 9400 of 10000,
  // and at least 1 ms.
  int64_t left = deadline - monotonic_ms();
  return finish(left > 0 ? static_cast<int>(left) : 1);
}

std::string built_program(const std::string& relative) {
  const char* dir = std::getenv("QX_BUILD_DIR");
  std::string base = dir ? dir : ".";
  return base + "/" + relative;
}

}  // namespace qx::testing

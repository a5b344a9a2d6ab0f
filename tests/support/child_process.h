// A second real process for tests: started with a pipe to its standard input and one
// from its standard output, so a test can wait for it to be ready and end it by
// closing its input.
#ifndef QX_TESTS_SUPPORT_CHILD_PROCESS_H_
#define QX_TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace qx::testing {

class ChildProcess {
 public:
  // Starts `program` with `args`; `env` entries "NAME=value" are added, entries "NAME"
  // (without "=") remove the variable. A non-empty `cwd` is the child's working
  // directory; with `merge_stderr` its standard error joins the output.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}, const std::string& cwd = "",
               bool merge_stderr = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads output lines until one equals `line`; false at end of output or timeout.
  bool wait_for_line(const std::string& line, int timeout_ms = 10000);
  void send(const std::string& text);
  // Closes the child's input and waits for it; returns its exit status (or -1).
  int finish(int timeout_ms = 10000);
  // Closes the child's input, reads all output until the child closes it, then waits
  // for the child; returns its exit status, 128 + the signal that ended it, or -1 after
  // the timeout (the child is then killed).
  int run_to_end(int timeout_ms = 10000);
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string output_;
  size_t consumed_ = 0;
};

// Path of a program built in the build directory (QX_BUILD_DIR or the working directory).
std::string built_program(const std::string& relative);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_CHILD_PROCESS_H_

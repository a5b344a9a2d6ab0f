// A child process on a real terminal: a pseudo-terminal whose slave side is the
// child's controlling terminal and standard streams, so that a test can see the
// terminal modes the child sets and restores, and send it signals.
#ifndef QX_TESTS_SUPPORT_PTY_PROCESS_H_
#define QX_TESTS_SUPPORT_PTY_PROCESS_H_

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace qx::testing {

class PtyProcess {
 public:
  // Starts `program` with `args` on a new terminal in canonical mode with echo. `env`
  // entries "NAME=value" set a variable, "NAME" removes it; a non-empty `cwd` is the
  // child's working directory.
  PtyProcess(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {}, const std::string& cwd = "");
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads the terminal until its output contains `text`; false on timeout or end.
  bool wait_for(const std::string& text, int timeout_ms = 10000);
  // The terminal's current modes (as the child left them).
  termios modes() const;
  void signal(int signal_number);
  // Waits for the child, reading what it still writes; its exit status, 128 + the
  // signal that ended it, or -1 on timeout (the child is then killed).
  int wait_for_exit(int timeout_ms = 10000);
  bool alive();
  const std::string& output() const { return output_; }

 private:
  bool read_some(int timeout_ms);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open to read the modes
  std::string output_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_PTY_PROCESS_H_

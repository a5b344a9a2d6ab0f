/*
 * Drives a program in a detached tmux pane, with one tmux client process started through popen for
 * each command. The constructor writes the server's settings and starts the pane's shell; input
 * methods send keys, and the reading methods parse what tmux prints. The waits poll those readers
 * every 20 ms against a monotonic deadline. The exit status takes another way: the pane's shell
 * writes it to a file in the session's directory, where wait_for_exit finds it.
 */
#include "tests/support/tmux_session.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/process_wait.h"

namespace qx::testing {
namespace {

constexpr const char* kSession = "qx";
constexpr int kPollMs = 20;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The process and all its descendants, as /proc lists the children of each thread.
void add_process_tree(int pid, std::vector<int>* tree) {
  tree->push_back(pid);
  // With ec, a task directory that cannot be opened (the process has just ended) gives an empty
  // loop instead of an exception.
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::istringstream children(read_file(task.path().string() + "/children"));
    for (int child; children >> child;) add_process_tree(child, tree);
  }
}

// Gone, or ended and only waiting to be reaped (what it held is released).
bool process_ended(int pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may itself hold blanks and parentheses, so the last ')' marks its end.
  // In "412 (a) b) Z 1" that is position 9, and the state 'Z' stands at 11.
  size_t end_of_name = stat.rfind(')');
  if (end_of_name == std::string::npos || end_of_name + 2 >= stat.size()) return true;
  char state = stat[end_of_name + 2];
  return state == 'Z' || state == 'X';
}

// Looks at least once, even with a timeout of 0; an empty list has ended at once.
bool all_ended(const std::vector<int>& pids, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  for (;;) {
    bool ended = true;
    for (int pid : pids) ended = ended && process_ended(pid);
    if (ended) return true;
    if (monotonic_ms() >= deadline) return false;
    pause_ms(kPollMs);
  }
}

}  // namespace

std::string shell_quote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes: close them, add an escaped quote, open
      // them again. it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

TmuxSession::TmuxSession(const std::vector<std::string>& argv) : TmuxSession(argv, Options{}) {}

TmuxSession::TmuxSession(const std::vector<std::string>& argv, const Options& options)
    : options_(options) {
  // The file must be there before the first command, because tmux reads it when that command
  // starts the server.
  write_file(dir_.file("tmux.conf"),
             "set -g status off\nset -g remain-on-exit on\nset -g history-limit 0\n");
  // env takes its options first, then the assignments, then the program. A name both in unset and
  // in env is therefore removed and then set.
  std::string command = "env";
  for (const std::string& u : options_.unset) command += " -u " + shell_quote(u);
  if (!options_.directory.empty()) command += " -C " + shell_quote(options_.directory);
  for (const std::string& e : options_.env) command += " " + shell_quote(e);
  for (const std::string& a : argv) command += " " + shell_quote(a);
  // The shell around the program keeps its exit status: tmux does not always reap a
  // pane's process in time to report it.
  command += "; echo $? > " + shell_quote(dir_.file("exit_status"));
  int status = -1;
  // The command is quoted a second time: the shell of popen strips this layer, and the pane's
  // shell reads the quotes put around each word above.
  tmux("new-session -d -s " + std::string(kSession) + " -x " +
           std::to_string(options_.columns) + " -y " + std::to_string(options_.rows) + " " +
           shell_quote(command),
       &status);
  // Tells only that tmux made the session. For a program that does not exist this is still true,
  // and the exit status file then holds env's 127.
  started_ = status == 0;
}

// The server's end hangs up the pane's terminal. The pane's processes end on the
// hang-up in their own time: the session waits for them, so that what they hold (a
// console, a record lock, an open file) is free before the test goes on, and a process
// that does not end is killed.
TmuxSession::~TmuxSession() {
  // The tree must be read before kill-server: afterwards no server can name the pane's shell, and
  // orphaned children no longer hang below it. Without a session the list stays empty and the wait
  // below ends at once.
  std::vector<int> processes;
  std::istringstream pane(tmux("display-message -p -t " + std::string(kSession) + " '#{pane_pid}'"));
  if (int shell = -1; pane >> shell && shell > 0) add_process_tree(shell, &processes);
  tmux("kill-server");
  if (all_ended(processes, 5000)) return;
  for (int pid : processes) {
    if (!process_ended(pid)) kill(pid, SIGKILL);
  }
  // SIGKILL takes effect in its own time too, so wait again, this time at most 2 seconds.
  all_ended(processes, 2000);
}

bool TmuxSession::bell_rang() {
  return tmux("display-message -p -t " + std::string(kSession) + " '#{window_bell_flag}'") ==
         "1\n";
}

// The arguments reach the shell as they are, so callers quote whatever may hold special
// characters. *status is the raw value of pclose, not an exit code: an exit with 1 arrives as 256.
// It is -1 when the pipe cannot be opened.
std::string TmuxSession::tmux(const std::string& arguments, int* status) {
  std::string line = "tmux -S " + shell_quote(dir_.file("tmux.sock")) + " -f " +
                     shell_quote(dir_.file("tmux.conf")) + " " + arguments + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  std::string args = "send-keys -t " + std::string(kSession);
  for (const std::string& k : keys) args += " " + shell_quote(k);
  tmux(args);
}

// With -l tmux does not look up key names: "Enter" is typed as five letters.
void TmuxSession::send_text(const std::string& text) {
  tmux("send-keys -t " + std::string(kSession) + " -l " + shell_quote(text));
}

std::vector<std::string> TmuxSession::screen() {
  std::istringstream in(tmux("capture-pane -p -t " + std::string(kSession)));
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) rows.push_back(line);
  // Gives exactly options_.rows entries whatever tmux printed; after a failed capture they are all
  // empty.
  rows.resize(static_cast<size_t>(options_.rows));
  return rows;
}

// A row number outside the screen gives a blank row. The padding keeps a test's substr(2, 12)
// within the string even where the row is empty.
std::string TmuxSession::row(int r) {
  std::vector<std::string> rows = screen();
  std::string s = r >= 0 && r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : "";
  if (static_cast<int>(s.size()) < options_.columns) s.resize(static_cast<size_t>(options_.columns), ' ');
  return s;
}

// A text that runs over two rows is found only with the line feed between them.
std::string TmuxSession::screen_text() {
  std::string text;
  for (const std::string& r : screen()) text += r + "\n";
  return text;
}

// Each change seen starts the quiet time again. A program that has not yet reacted to a key also
// looks quiet, so where the reaction may take longer than quiet_ms, wait for its text instead. The
// return value does not tell a settled screen from a timeout.
std::vector<std::string> TmuxSession::wait_for_settle(int quiet_ms, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  std::vector<std::string> last = screen();
  int64_t quiet_since = monotonic_ms();
  while (monotonic_ms() < deadline) {
    pause_ms(kPollMs);
    std::vector<std::string> current = screen();
    if (current != last) {
      last = current;
      quiet_since = monotonic_ms();
    } else if (monotonic_ms() - quiet_since >= quiet_ms) {
      break;
    }
  }
  return last;
}

bool TmuxSession::wait_for_text(const std::string& text, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  do {
    if (screen_text().find(text) != std::string::npos) return true;
    pause_ms(kPollMs);
  } while (monotonic_ms() < deadline);
  return false;
}

// A text not drawn yet counts as gone: wait for it to appear first.
bool TmuxSession::wait_for_text_gone(const std::string& text, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  do {
    if (screen_text().find(text) == std::string::npos) return true;
    pause_ms(kPollMs);
  } while (monotonic_ms() < deadline);
  return false;
}

bool TmuxSession::wait_for_text_in_row(int r, const std::string& text, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  do {
    if (row(r).find(text) != std::string::npos) return true;
    pause_ms(kPollMs);
  } while (monotonic_ms() < deadline);
  return false;
}

bool TmuxSession::wait_for_cursor_row(int r, int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  do {
    if (cursor().first == r) return true;
    pause_ms(kPollMs);
  } while (monotonic_ms() < deadline);
  return false;
}

int TmuxSession::wait_for_exit(int timeout_ms) {
  int64_t deadline = monotonic_ms() + timeout_ms;
  do {
    std::string status = read_file(dir_.file("exit_status"));
    // The shell creates the file empty before echo fills it, so only the line feed shows that the
    // number is complete; stoi stops there.
    if (!status.empty() && status.back() == '\n') return std::stoi(status);
    pause_ms(kPollMs);
  } while (monotonic_ms() < deadline);
  return -1;
}

// Both count from 0, the row first. When tmux prints nothing they stay -1, which matches no row in
// wait_for_cursor_row.
std::pair<int, int> TmuxSession::cursor() {
  std::istringstream in(
      tmux("display-message -p -t " + std::string(kSession) + " '#{cursor_y} #{cursor_x}'"));
  int r = -1;
  int c = -1;
  in >> r >> c;
  return {r, c};
}

int TmuxSession::program_pid() {
  std::istringstream in(tmux("display-message -p -t " + std::string(kSession) + " '#{pane_pid}'"));
  int shell = -1;
  in >> shell;
  if (shell <= 0) return -1;
  // The pane runs a shell around the program (for its exit status): the program is the
  // shell's child.
  std::string path = "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                     "/children";
  // env replaces itself with the program and keeps its process id, so the shell's first child is
  // the program. Once it has ended and the list is empty, child stays -1.
  std::istringstream children(read_file(path));
  int child = -1;
  children >> child;
  return child;
}

}  // namespace qx::testing

// A program in a real terminal: a detached tmux session (80 x 25 by default, no
// status line) on a private tmux server. A test sends keys as a person types them
// and reads the screen back as a person sees it.
//
//   TmuxSession s({demo, "ABCDE"});
//   s.wait_for_text("Name:");
//   s.send_keys({"Right", "Insert", "x", "Enter"});
//   s.wait_for_settle();
//   EXPECT_EQ(s.row(3).substr(2, 12), "Name: ABxCDE");
//
// The pane stays after the program ends, so that its exit status can be read; tmux
// then adds a "Pane is dead" line at the bottom, which scrolls the screen up one row,
// so read the screen while the program still runs.
#ifndef QX_TESTS_SUPPORT_TMUX_SESSION_H_
#define QX_TESTS_SUPPORT_TMUX_SESSION_H_

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace qx::testing {

class TmuxSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::vector<std::string> env;  // "NAME=value" set for the program
    // Variables removed from the program's environment (the system's own by default,
    // so that the test runner's settings do not leak in).
    std::vector<std::string> unset = {"AUSER", "APROGS", "AFILES", "TERMNO", "OSTYPE"};
    std::string directory;         // the program's working directory (empty: the test's)
  };

  // Starts argv[0] with its arguments; started() tells whether tmux ran.
  explicit TmuxSession(const std::vector<std::string>& argv);
  TmuxSession(const std::vector<std::string>& argv, const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // Keys by tmux's names: "Enter", "Escape", "Left", "F1", "BSpace", "DC" (delete),
  // "IC" (insert), "C-c", or plain characters.
  void send_keys(const std::vector<std::string>& keys);
  // Text typed as it stands.
  void send_text(const std::string& text);

  // The screen, one string per row (trailing blanks removed by tmux).
  std::vector<std::string> screen();
  // A row padded with blanks to the full width.
  std::string row(int r);
  std::string screen_text();  // the rows joined by line feeds

  // Waits until the screen has not changed for `quiet_ms` (at most `timeout_ms`);
  // returns the screen.
  std::vector<std::string> wait_for_settle(int quiet_ms = 200, int timeout_ms = 5000);
  // Waits until `text` appears on the screen; false when it does not in time.
  bool wait_for_text(const std::string& text, int timeout_ms = 5000);
  // Waits until `text` is no longer on the screen (a message cleared, a screen
  // replaced); false when it stays.
  bool wait_for_text_gone(const std::string& text, int timeout_ms = 5000);
  // Waits until row `r` holds `text` (a field redrawn, a prompt replaced).
  bool wait_for_text_in_row(int r, const std::string& text, int timeout_ms = 5000);
  // Waits until the cursor stands in row `r`.
  bool wait_for_cursor_row(int r, int timeout_ms = 5000);
  // Waits until the program has ended; its exit status, or -1 when it still runs.
  int wait_for_exit(int timeout_ms = 5000);
  // The cursor's row and column.
  std::pair<int, int> cursor();
  // The process id of the program (not of the shell around it), or -1.
  int program_pid();
  // Whether the program has rung the terminal's bell since it started: tmux keeps the
  // flag while no client looks at the window, which in these sessions is always.
  bool bell_rang();

 private:
  // Runs one tmux command on the private server; returns its standard output.
  std::string tmux(const std::string& arguments, int* status = nullptr);

  TempDir dir_;
  Options options_;
  bool started_ = false;
};

// The argument quoted for /bin/sh.
std::string shell_quote(const std::string& s);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_TMUX_SESSION_H_

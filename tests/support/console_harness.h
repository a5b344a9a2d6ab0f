// The in-process console of a dialogue test: a scripted key source and the screen as
// the system recorded it and as the terminal shows it.
//
//   ConsoleHarness h;                      // ANSI station, screen cleared, recording on
//   h.type("AB\r");                        // keys, as the terminal sends them
//   edit_field(5, 10, 0, 8, text);
//   EXPECT_EQ(h.recorded_text(5, 10, 8), "AB      ");
//   EXPECT_EQ(h.terminal().text(5, 10, 8), "AB      ");
//
// The console is started up (console 0, no directory variables) with the ANSI
// station or the given one. Console input comes from the script; when it runs out, a short wait (the escape
// time) times out and a key read is the end of input, the hang-up: the fatal exit
// with signal 1, which throws ProcessExit{255} here. Console output is captured.
#ifndef QX_TESTS_SUPPORT_CONSOLE_HARNESS_H_
#define QX_TESTS_SUPPORT_CONSOLE_HARNESS_H_

#include <cstdint>
#include <string>

#include "platform/fault_platform.h"
#include "tests/support/terminal_model.h"

namespace qx::testing {

class ConsoleHarness {
 public:
  // `record`: the station record to load (the ANSI station when empty).
  explicit ConsoleHarness(const std::string& record = "");
  ~ConsoleHarness();
  ConsoleHarness(const ConsoleHarness&) = delete;
  ConsoleHarness& operator=(const ConsoleHarness&) = delete;

  FaultPlatform& fault_platform() { return platform_; }

  // Queues keys (terminal bytes; see ansi_keys in ansi_station.h).
  void type(const std::string& bytes) { platform_.add_console_input(bytes); }

  // The bytes sent to the terminal since the start or the last clear_output.
  const std::string& output() const { return platform_.console_output(); }
  void clear_output();

  // The recorded cells of window 0.
  uint16_t cell(int row, int column) const;
  // The recorded characters (blank for cells never written).
  std::string recorded_text(int row, int column, int length) const;
  std::string recorded_row(int row) const { return recorded_text(row, 0, 80); }
  int recorded_flags(int row, int column) const { return cell(row, column) & 0xFF; }

  // All output since the start played on an ANSI terminal model.
  TerminalModel terminal() const;

 private:
  FaultPlatform platform_;
  std::string all_output_;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_CONSOLE_HARNESS_H_

#include "services/fatal_exit.h"

#include "base/format.h"
#include "base/scratch_text.h"
#include "platform/platform.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/service_internal.h"
#include "services/services.h"
#include "services/signal_hold.h"

namespace qx {

namespace {

void (*g_exit_step)() = nullptr;

[[noreturn]] void leave_executable(int16_t signal_number, int code) {
  // A second fatal exit while one runs (a signal, or a failure on the way out) only
  // gives the terminal back and ends with the first one's exit code.
  static volatile int exit_code = -1;
  if (exit_code >= 0) {
    platform().console_restore_mode();
    platform().exit_process(exit_code);
  }
  exit_code = code;
  struct ExitInProgress {  // a trapped exit (tests) unwinds through here
    ~ExitInProgress() { exit_code = -1; }
  } in_progress;
  SignalHold no_second_exit;  // a signal noted from now on is not acted on
  if (g_exit_step) g_exit_step();
  // Before the environment check no service has run, so nothing is open or locked.
  bool services_used = environment_checked();
  if (services_used) {
    ignore_status(svc_close_printer());
    release_all_held_locks();
  }
  flush_console();
  if (signal_number != 0) service_print("\r\n  SIGNAL %d CAUGHT!\r\n", signal_number);
  if (services_used) {
    for (int16_t h = 0; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
  }
  console_shut_down();
  for (int s = 1; s <= 22; ++s) {
    if (s != 9 && s != 19) platform().set_signal(s, SignalAction::kDefault, nullptr);
  }
  platform().exit_process(exit_code);
  __builtin_unreachable();
}

}  // namespace

void fatal_exit(int16_t signal_number) {
  leave_executable(signal_number, signal_number != 0 ? kSignalExitCode : kFatalExitCode);
}

void quit_exit() { leave_executable(0, kQuitExitCode); }

void set_exit_step(void (*step)()) { g_exit_step = step; }

void out_of_memory_exit(int16_t location, uint16_t size) {
  const ProgramContext& p = program_context();
  char* text = scratch_text();
  format_to_buffer(text, kScratchTextSize, "\a%4s%02d:%5s:%d/26R Out Of Memory. Size Needed - %d",
                   p.module, p.program_number, p.version, location, size);
  if (console_state().full_screen) {
    blank_line(23);
    print_at(23, 0, 1, "%s", text);
  } else {
    print("\n%s\n", text);
  }
  fatal_exit(0);
}

void fatal_allocation_error(uint32_t data_offset) {
  service_print("\nAllocation Error. %04x\n", data_offset);
  fatal_exit(0);
}

int16_t console_shut_down() {
  ConsoleState& c = console_state();
  if (c.initialised == 1) {
    for (int w = kWindowCount - 1; w >= 1; --w) {
      WindowRecord& r = c.windows[w];
      if (r.buffer_size != 0 && r.cells && heap_block_size(r.cells) > 0) heap_release(r.cells);
    }
    clear_window_records();
  }
  c.initialised = 0;
  if (c.full_screen && c.video_method != 0) c.full_screen = 0;
  platform().console_restore_mode();
  c.raw_mode = false;
  return 0;
}

}  // namespace qx

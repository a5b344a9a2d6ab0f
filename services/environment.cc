#include "services/environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/format.h"
#include "platform/platform.h"
#include "services/console_state.h"
#include "services/fatal_exit.h"
#include "services/handle_table.h"
#include "services/program_context.h"
#include "services/service_internal.h"
#include "services/services.h"
#include "services/signal_hold.h"

namespace qx {
namespace {

bool g_checked = false;
bool g_checking = false;
int16_t g_os_type = kOsDosSharing;
int16_t g_console = 0;

// Decimal value of an environment variable, or `fallback` when it is unset or not a
// decimal number. Some shells export OSTYPE as the system's name ("linux"), which
// must not select OS type 0.
long env_number(const char* name, long fallback) {
  const char* v = platform().get_env(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return *end == '\0' ? n : fallback;
}

// The console number the platform reports, TERMNO overriding it, modulo 32. On this
// platform the multi-user probes answer nothing, so it is 0 without TERMNO.
int16_t probe_console_number() {
  long n = env_number("TERMNO", 0);
  n %= 32;
  if (n < 0) n += 32;
  return static_cast<int16_t>(n);
}

[[noreturn]] void invalid_variable(const char* name) {
  service_print("\n\nInvalid Environment Variable \"%s\".", name);
  service_print("\nPlease correct and re-try.");
  service_print("\nExiting to Operating System.\n");
  fatal_exit(0);
}

// AUSER takes the station's files, so a file is made and deleted there; the
// stations only read APROGS and AFILES, which need to exist and be readable (a
// clerk needs no right to write in the program folder).
void check_directory_variable(const char* name, bool written) {
  const char* v = platform().get_env(name);
  if (!v) return;
  if (std::strlen(v) > kDirectoryVariableLimit) invalid_variable(name);
  const bool usable = written ? directory_test(v) == 0 : readable_directory(v);
  if (!usable) invalid_variable(name);
}

void fatal_signal(int signal_number) { fatal_exit(static_cast<int16_t>(signal_number)); }

// Signals the program cannot go on after: its own faults (4 SIGILL, 5 SIGTRAP, 6
// SIGABRT, 7 SIGBUS, 8 SIGFPE, 11 SIGSEGV), and the terminal stops that its own
// terminal input or output raises again and again (21 SIGTTIN, 22 SIGTTOU).
constexpr int kFileSizeLimitSignal = 25;  // SIGXFSZ

bool ends_at_once(int s) {
  return s == 4 || s == 5 || s == 6 || s == 7 || s == 8 || s == 11 || s == 21 || s == 22;
}

// Every handled signal ends the executable through the fatal exit: at once for those
// above, at the next safe point for those from outside (services/signal_hold.h).
void install_signal_handlers() {
  for (int s = 1; s <= 22; ++s) {
    if (s == 9 || s == 19) continue;  // cannot be caught
    // A broken pipe (13) is ignored as well: a spooler command that ends before it has
    // read the whole report makes the write fail, which the report shows, instead of
    // ending the station in the middle of its run.
    if (s == 2 || s == 13 || s == 18 || s == 20) {
      platform().set_signal(s, SignalAction::kIgnore, nullptr);
    } else if (s == 17) {
      // SIGCHLD on Linux only says that a spooler command has finished.
      platform().set_signal(s, SignalAction::kDefault, nullptr);
    } else {
      platform().set_signal(s, SignalAction::kHandle,
                            ends_at_once(s) ? fatal_signal : note_outside_signal);
    }
  }
  // A file grown past the process's size limit is a failed write (disk full) that the
  // caller shows, not the end of the station, which the default action would be.
  platform().set_signal(kFileSizeLimitSignal, SignalAction::kIgnore, nullptr);
}

}  // namespace

int16_t os_type() { return g_os_type; }
void set_os_type(int16_t type) { g_os_type = type; }

const char* env_or_empty(const char* name) {
  const char* v = platform().get_env(name);
  return v ? v : "";
}

bool environment_checked() { return g_checked; }

void ensure_environment_checked() {
  if (!g_checked && !g_checking) environment_check();
}

void environment_check() {
  g_checked = true;
  g_checking = true;
  ConsoleState& c = console_state();
  std::memset(c.whole_screen, 0, sizeof c.whole_screen);
  clear_held_lock_table();
  // The platform probes of the multi-user systems answer "no": plain DOS with sharing.
  g_os_type = static_cast<int16_t>(env_number("OSTYPE", kOsDosSharing));
  ignore_status(svc_close_file(kAuxiliaryHandle));
  int16_t highest = 5;
  if (g_os_type == kOsNetworkShell) highest = 3;
  if (g_os_type == kOsAlloy) highest = 7;
  set_highest_printer(highest);
  // The directory test names its file after the console, so stations started at once
  // in one directory do not collide.
  g_console = probe_console_number();
  check_directory_variable("AUSER", true);
  check_directory_variable("APROGS", false);
  check_directory_variable("AFILES", false);
  g_checking = false;
}

// The test file must be new, so it is made exclusively: a link planted in its place
// is refused by name (and left alone), a file left by a start-up that was cut short is
// deleted and made again.
int16_t directory_test(const char* prefix) {
  char name[128];
  format_to_buffer(name, "%sQ2YXTF%2d.TMP", prefix, g_console);
  int16_t handle;
  Status s = svc_create_file(name, 0, &handle);
  if (s == kAlreadyExists && platform().is_symbolic_link(name)) {
    service_print("\n\nA link stands in the place of the start-up's test file");
    service_print("\n%s; it is not followed.", name);
    return -1;
  }
  if (s == kAlreadyExists) {
    ignore_status(svc_delete_file(name));
    s = svc_create_file(name, 0, &handle);
  }
  if (s != kOk) {
    ignore_status(svc_delete_file(name));
    return -1;
  }
  ignore_status(svc_close_file(handle));
  ignore_status(svc_delete_file(name));
  return 0;
}

bool readable_directory(const char* prefix) {
  return platform().is_readable_directory(prefix[0] ? prefix : ".");
}

int16_t console_start_up() {
  ConsoleState& c = console_state();
  if (c.initialised) return g_console;
  if (!g_checked) environment_check();
  c.initialised = 1;
  c.recording = 0;
  c.depth = 0;
  for (WindowRecord& w : c.windows) w = WindowRecord{};
  c.windows[0].cells = c.whole_screen;
  g_console = probe_console_number();
  program_context().console = g_console;
  c.line_count = 0;
  install_signal_handlers();
  platform().console_raw_mode();
  c.raw_mode = true;
  return g_console;
}

int16_t console_number() { return g_console; }

void claim_console() {
  char name[kDirectoryVariableLimit + 16];
  format_to_buffer(name, "%sUTCONFIG.DAT", env_or_empty("AUSER"));
  const int16_t console = console_start_up();
  if (platform().hold_lock_for_life(name, kConsoleLockByte + console) != -EAGAIN) return;
  service_print("\n\nConsole %d is in use by another station.", console);
  service_print("\nEach station needs a console number of its own: TERMNO chooses it");
  service_print("\n(0 to 31; a larger number is taken modulo 32).");
  service_print("\nExiting to Operating System.\n");
  fatal_exit(0);
}

int16_t svc_console_number() {
  ensure_environment_checked();
  return console_start_up();
}

void reset_environment_for_testing() {
  g_checked = false;
  g_checking = false;
  g_os_type = kOsDosSharing;
  g_console = 0;
  console_state().initialised = 0;
}

}  // namespace qx

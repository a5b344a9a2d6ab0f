#include "program/launcher.h"

#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "platform/platform.h"
#include "program/dispatcher.h"
#include "services/next_program.h"

namespace qx {
namespace {

constexpr size_t kPathSize = 512;
constexpr size_t kNameSize = 32;
constexpr int kModuleCodeLength = 4;
constexpr char kProductModule[] = "AVIK";
constexpr char kProductMenuExecutable[] = "QAVIK.EXE";
constexpr char kContinuePrompt[] = "Touch any key to continue:";

template <typename... Args>
void say(const char* fmt, const Args&... args) {
  char text[kPathSize + 128];
  int n = format_to_buffer(text, fmt, args...);
  platform().write_error(text, static_cast<size_t>(n));
}

const char* last_component(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool not_found(int err) { return err == ENOENT || err == ENOTDIR; }

// Starts `path`; returns the errno of the failure.
int try_start(const char* path, const char* overlay) {
  const char* argv[] = {path, overlay, nullptr};
  return -platform().exec(path, argv);
}

// Starts the executable as given, then from APROGS when it is not found there; returns
// the errno of the last failure (it returns only on failure). Says why it failed.
int start(const char* executable, const char* overlay) {
  const char* name = last_component(executable);
  int err = try_start(executable, overlay);
  const char* programs = platform().get_env("APROGS");
  if (not_found(err) && programs && programs[0]) {
    char path[kPathSize];
    if (std::strlen(programs) + std::strlen(name) >= sizeof path) {
      say("%s: APROGS is too long\n", kLauncherName);
      return ENAMETOOLONG;
    }
    format_to_buffer(path, "%s%s", programs, name);
    err = try_start(path, overlay);
  }
  if (not_found(err)) {
    say("%s: cannot find %s in the current directory nor in APROGS (%s)\n", kLauncherName,
        executable, programs ? programs : "not set");
  } else {
    say("%s: cannot start %s: %s\n", kLauncherName, executable, std::strerror(err));
  }
  return err;
}

// The module code of an overlay name ("QXPY" of "dir/QXPY2402.OVR"), or empty when the
// name has not the overlay form; `menu` tells whether it names the module's menu
// (program 00).
void module_of(const char* overlay, char module[kModuleCodeLength + 1], bool* menu) {
  module[0] = '\0';
  *menu = false;
  if (!overlay) return;
  const char* name = last_component(overlay);
  size_t n = std::strlen(name);
  if (n != 12 || std::strcmp(name + 8, ".OVR") != 0) return;
  std::memcpy(module, name, kModuleCodeLength);
  module[kModuleCodeLength] = '\0';
  *menu = std::strncmp(name + kModuleCodeLength, "00", 2) == 0;
}

// Waits for one key on the terminal; false when the terminal has gone.
bool wait_for_a_key() {
  say("\n%s", kContinuePrompt);
  platform().console_raw_mode();  // one key, without Enter; nothing to do when it fails
  int b;
  while ((b = platform().read_console_byte(-1)) == kConsoleInterrupted) {
  }
  platform().console_restore_mode();
  say("\n");
  return b >= 0;
}

// After a failed start: the menu of the overlay's module, unless it is that menu or
// the product's own module; then the product menu. Returns only when none starts.
void start_a_menu_instead(const char* overlay) {
  char module[kModuleCodeLength + 1];
  bool menu = false;
  module_of(overlay, module, &menu);
  if (module[0] != '\0' && !menu && std::strcmp(module, kProductModule) != 0) {
    char executable[kNameSize];
    char menu_overlay[kNameSize];
    format_to_buffer(executable, "%s00%02d.EXE", module, kSubNumber);
    format_to_buffer(menu_overlay, "%s00%02d.OVR", module, kSubNumber);
    start(executable, menu_overlay);
  }
  if (overlay && std::strcmp(last_component(overlay), kProductMenuName) == 0) return;
  start(kProductMenuExecutable, kProductMenuName);
}

}  // namespace

int launch_executable(int argc, const char* const argv[]) {
  if (argc < 2 || !argv[1] || !argv[1][0]) {
    say("usage: %s EXECUTABLE [OVERLAY]\n", kLauncherName);
    return 2;
  }
  const char* executable = argv[1];
  const char* overlay = argc > 2 ? argv[2] : nullptr;
  if (std::strcmp(last_component(executable), kLauncherName) == 0) {
    say("%s: will not start itself\n", kLauncherName);
    return 1;
  }
  start(executable, overlay);
  // The clerk reads why, and goes on at a menu rather than at the shell.
  if (!wait_for_a_key()) return 1;
  start_a_menu_instead(overlay);
  return 1;
}

}  // namespace qx

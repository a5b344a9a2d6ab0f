#include "program/launcher.h"

#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "platform/platform.h"
#include "program/dispatcher.h"

namespace qx {
namespace {

constexpr size_t kPathSize = 512;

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

// Starts `path`; returns the errno of the failure.
int try_start(const char* path, const char* overlay) {
  const char* argv[] = {path, overlay, nullptr};
  return -platform().exec(path, argv);
}

}  // namespace

int launch_executable(int argc, const char* const argv[]) {
  if (argc < 2 || !argv[1] || !argv[1][0]) {
    say("usage: %s EXECUTABLE [OVERLAY]\n", kLauncherName);
    return 2;
  }
  const char* executable = argv[1];
  const char* overlay = argc > 2 ? argv[2] : nullptr;
  const char* name = last_component(executable);
  if (std::strcmp(name, kLauncherName) == 0) {
    say("%s: will not start itself\n", kLauncherName);
    return 1;
  }
  int err = try_start(executable, overlay);
  const char* programs = platform().get_env("APROGS");
  if ((err == ENOENT || err == ENOTDIR) && programs && programs[0]) {
    char path[kPathSize];
    if (std::strlen(programs) + std::strlen(name) >= sizeof path) {
      say("%s: APROGS is too long\n", kLauncherName);
      return 1;
    }
    format_to_buffer(path, "%s%s", programs, name);
    err = try_start(path, overlay);
  }
  if (err == ENOENT || err == ENOTDIR) {
    say("%s: cannot find %s in the current directory nor in APROGS (%s)\n", kLauncherName,
        executable, programs ? programs : "not set");
  } else {
    say("%s: cannot start %s: %s\n", kLauncherName, executable, std::strerror(err));
  }
  return 1;
}

}  // namespace qx

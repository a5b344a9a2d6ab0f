#include "services/printer_devices.h"

#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "platform/platform.h"

namespace qx {
namespace {

constexpr int kMaxArgs = 16;

PrinterTarget open_for_append(const char* path) {
  return {platform().open_file(path, kOpenWrite | kOpenCreate | kOpenAppend), false};
}

PrinterTarget open_spool_file(const char* dir, const char* device) {
  static int job = 0;
  LocalTime t = platform().local_time();
  char path[512];
  for (int attempt = 0; attempt < 100; ++attempt) {
    format_to_buffer(path, "%s/%s-%04d%02d%02d-%02d%02d%02d-%d.PRN", dir, device, t.year, t.month,
                     t.day, t.hour, t.minute, t.second, ++job);
    int fd = platform().open_file(path, kOpenWrite | kOpenCreate | kOpenExclusive);
    if (fd != -EEXIST) return {fd, false};
  }
  return {-EEXIST, false};
}

// Starts the command split at blanks, with a pipe to its standard input.
PrinterTarget open_command(const char* command) {
  char words[256];
  format_to_buffer(words, "%s", command);
  const char* argv[kMaxArgs + 1] = {};
  int argc = 0;
  for (char* p = words; *p && argc < kMaxArgs;) {
    while (*p == ' ') *p++ = '\0';
    if (!*p) break;
    argv[argc++] = p;
    while (*p && *p != ' ') ++p;
  }
  if (argc == 0) return {-ENOENT, false};
  int fd = platform().spawn_with_pipe(argv);
  return {fd, fd >= 0};
}

}  // namespace

PrinterTarget open_printer_device(const char* device) {
  char name[64];
  format_to_buffer(name, "QXPRINTER_%s", device);
  const char* setting = platform().get_env(name);
  if (!setting || !*setting) {
    char path[32];
    format_to_buffer(path, "%s.PRN", device);
    return open_for_append(path);
  }
  if (std::strncmp(setting, "spool:", 6) == 0) return open_spool_file(setting + 6, device);
  if (std::strncmp(setting, "lp:", 3) == 0) {
    char command[128];
    format_to_buffer(command, "lp -s -d %s", setting + 3);
    return open_command(command);
  }
  if (std::strncmp(setting, "command:", 8) == 0) return open_command(setting + 8);
  return open_for_append(setting);
}

}  // namespace qx

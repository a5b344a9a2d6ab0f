#include "services/printer_devices.h"

#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "platform/platform.h"
#include "services/pdf_printer_job.h"

namespace qx {
namespace {

constexpr int kMaxArgs = 16;
constexpr int kBrokenPipeSignal = 13;
// The byte of the share modes (services.cc): a print file opened on the same file is
// refused as well while a job holds it.
constexpr int64_t kPrinterLockByte = int64_t{1} << 40;

// The file of the last spool job this process made, for the end of its report.
char g_last_spool_file[512] = "";

const char* setting_of(const char* device) {
  char name[64];
  format_to_buffer(name, "QXPRINTER_%s", device);
  const char* setting = platform().get_env(name);
  return setting && *setting ? setting : nullptr;
}

// A device file or a file, written at its end and held exclusively for the job.
PrinterTarget open_for_job(const char* path, int extra_flags = 0) {
  int fd = platform().open_file(path, kOpenWrite | kOpenCreate | kOpenAppend | extra_flags);
  if (fd < 0) return {fd, false};
  int locked = platform().lock_range(fd, LockKind::kWrite, kPrinterLockByte, 1);
  if (locked == -EAGAIN) {
    platform().close_file(fd);
    return {-EAGAIN, false};  // another station's job is on it
  }
  // A file system without byte-range locks still prints; it just cannot keep two
  // stations apart.
  return {fd, false};
}

PrinterTarget open_spool_file(const char* dir, const char* device) {
  static int job = 0;
  LocalTime t = platform().local_time();
  char path[512];
  for (int attempt = 0; attempt < 100; ++attempt) {
    format_to_buffer(path, "%s/%s-%04d%02d%02d-%02d%02d%02d-%d.PRN", dir, device, t.year, t.month,
                     t.day, t.hour, t.minute, t.second, ++job);
    int fd = platform().open_file(path, kOpenWrite | kOpenCreate | kOpenExclusive);
    if (fd >= 0) format_to_buffer(g_last_spool_file, "%s", path);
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
  // A command that ends before it has read everything is a failed write, not the end
  // of this process.
  platform().set_signal(kBrokenPipeSignal, SignalAction::kIgnore, nullptr);
  int fd = platform().spawn_with_pipe(argv);
  return {fd, fd >= 0};
}

// A printer name for lp is one word of printable characters: split at blanks, a
// setting such as "lp:office /etc/hostname" would hand lp another file to print.
bool one_word(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

// A new job of a pdf: setting, in a folder that must exist.
PrinterTarget open_pdf_destination(const char* dir, const char* device, int16_t printer) {
  if (!*dir) return {-EINVAL, false, "pdf: takes a folder"};
  int fd = open_pdf_job(dir, device, printer);
  return {fd, false, nullptr, fd >= 0};
}

}  // namespace

PrinterTarget open_printer_device(const char* device, int16_t printer) {
  const char* setting = setting_of(device);
  if (!setting) {
    char path[32];
    format_to_buffer(path, "%s.PRN", device);
    // The system's own file in the working folder: a link planted in its place is
    // not followed (a device or file named by the setting is the administrator's).
    return open_for_job(path, kOpenNoFollow);
  }
  if (std::strncmp(setting, "spool:", 6) == 0) return open_spool_file(setting + 6, device);
  if (std::strncmp(setting, "lp:", 3) == 0) {
    if (!one_word(setting + 3)) return {-EINVAL, false, "lp: takes one printer name"};
    char command[128];
    format_to_buffer(command, "lp -s -d %s", setting + 3);
    return open_command(command);
  }
  if (std::strncmp(setting, "command:", 8) == 0) return open_command(setting + 8);
  if (std::strncmp(setting, "pdf:", 4) == 0) return open_pdf_destination(setting + 4, device, printer);
  return open_for_job(setting);
}

// A text from outside (a setting, a path): no byte of it steers the terminal.
void make_printable(char* text) {
  for (char* p = text; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c < ' ' || c == 0x7F) *p = '?';
  }
}

void describe_printer_device(const char* device, char* out, size_t size) {
  const char* setting = setting_of(device);
  if (setting) {
    format_to_buffer(out, size, "%s", setting);
  } else {
    format_to_buffer(out, size, "%s.PRN", device);
  }
  make_printable(out);
}

void describe_printer_output_target(const char* device, char* out, size_t size) {
  const char* setting = setting_of(device);
  char path[kPathLimit + 1];
  if (!setting) {
    format_to_buffer(path, "%s.PRN", device);
  } else if (std::strncmp(setting, "spool:", 6) == 0 && g_last_spool_file[0]) {
    format_to_buffer(path, "%s", g_last_spool_file);
  } else if (std::strncmp(setting, "pdf:", 4) == 0 && last_pdf_job()[0]) {
    format_to_buffer(path, "%s", last_pdf_job());
  } else if (std::strncmp(setting, "spool:", 6) == 0 || std::strncmp(setting, "lp:", 3) == 0 ||
             std::strncmp(setting, "command:", 8) == 0 || std::strncmp(setting, "pdf:", 4) == 0) {
    format_to_buffer(out, size, "%s", setting);
    make_printable(out);
    return;
  } else {
    format_to_buffer(path, "%s", setting);
  }
  if (platform().resolve_path(path, out, size) < 0) format_to_buffer(out, size, "%s", path);
  make_printable(out);
}

}  // namespace qx

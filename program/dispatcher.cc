#include "program/dispatcher.h"

#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "platform/platform.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/keys.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace qx {
namespace {

// A name of the overlay form is at least this long: module code, number, sub-number
// and ".OVR".
constexpr size_t kShortestOverlayName = 12;
constexpr size_t kSuffixLength = 6;  // sub-number and ".OVR"
constexpr size_t kProgramNameLength = 6;

const ProgramTableEntry* g_table = nullptr;
const char* g_own_name = "";
int16_t g_last_value = 0;
int g_launch_errno = 0;  // errno of the last failed launcher start, for the load error

// Copies at most 79 characters of `src`.
void copy_name(char (&dest)[kNextProgramNameSize], const char* src) {
  size_t n = strnlen(src, kNextProgramNameSize - 1);
  std::memcpy(dest, src, n);
  dest[n] = '\0';
}

// The product menu, or a name long enough to hold a program name and its suffix.
bool usable_overlay_name(const char* name) {
  return std::strcmp(name, kProductMenuName) == 0 || std::strlen(name) >= kShortestOverlayName;
}

// The program name inside an overlay name: C:\P\QXPY1802.OVR gives QXPY18; the product
// menu name is its own program name. REQUIRES: usable_overlay_name(overlay).
void program_name_of(const char* overlay, char* program, size_t capacity) {
  if (std::strcmp(overlay, kProductMenuName) == 0) {
    format_to_buffer(program, capacity, "%s", overlay);
    return;
  }
  size_t end = std::strlen(overlay) - kSuffixLength;
  size_t n = end < kProgramNameLength ? end : kProgramNameLength;
  std::memcpy(program, overlay + end - n, n);
  program[n] = '\0';
}

// Calls the program's entry behind the return point; an entry that returns goes back
// the same way with its result.
int16_t call_entry(ProgramEntryFunction entry) {
  try {
    return_to_dispatcher(entry());
  } catch (const ReturnToDispatcher& back) {
    g_last_value = back.value;
  }
  return kDispatchRan;
}

// Starts the launcher at `path`; returns only when that failed, with the errno. Short
// of memory is the end of the executable.
int launch(const char* path, const char* executable, const char* received) {
  const char* argv[] = {path, executable, received, nullptr};
  int r = platform().exec(path, argv);
  g_launch_errno = -r;
  if (r == -ENOMEM) {
    print("\n\aInsufficient Memory Available. (%s)", kLauncherName);
    fatal_exit(0);
  }
  return -r;
}

[[noreturn]] void refuse_long_argument(const char* argument) {
  print("\nThe program name \"%.20s...\" is longer than %d characters.", argument,
                kNextProgramNameSize - 1);
  print("\nExiting to Operating System.\n");
  fatal_exit(0);
}

// After a load error: the module's menu (program 00) when a program of the module ran,
// otherwise the product menu; the module code is cleared, so a second failure in a row
// ends at the product menu.
void recover_from_load_error() {
  char* module = program_context().module;
  if (module[0] != '\0') {
    format_to_buffer(next_program_name(), kNextProgramNameSize, "%s00%02d.OVR", module,
                     kSubNumber);
    module[0] = '\0';
  } else {
    set_next_program_name_cut(kProductMenuName);
  }
}

void report_load_error(int16_t status) {
  print("\nError in loading overlay -%s, code: x'%04x' errno:%d:", next_program_name(),
                status, g_launch_errno);
  if (std::strcmp(next_program_name(), kProductMenuName) == 0) {
    print(" status -%d.\n", status);
    fatal_exit(0);
  }
  print("\nTouch any key to continue:");
  read_key(0);
}

}  // namespace

const char* own_executable_name() { return g_own_name; }

void set_program_table(const ProgramTableEntry* table, const char* own_name) {
  g_table = table;
  g_own_name = own_name;
}

int16_t last_return_value() { return g_last_value; }

void executable_entry(int argc, const char* const argv[], const ProgramTableEntry* table,
                      const char* own_name) {
  set_program_table(table, own_name);
  set_next_program_name_cut(own_name);
  if (argc > 1 && argv[1] && !set_next_program_name(argv[1])) refuse_long_argument(argv[1]);
  std::memset(station_record(), 0, kStationRecordSize);
  console_state().full_screen = 0;
  console_start_up();
  claim_console();
  for (;;) {
    if (next_program_name()[0] == '\0') set_next_program_name_cut(kProductMenuName);
    int16_t status = run_program(next_program_name());
    if (status == kDispatchRan) {
      if (next_program_name()[0] == '\0') set_next_program_name_cut(kProductMenuName);
      continue;
    }
    report_load_error(status);
    recover_from_load_error();
  }
}

int16_t run_program(const char* name) {
  char overlay[kNextProgramNameSize];
  copy_name(overlay, name);
  g_launch_errno = 0;
  if (!usable_overlay_name(overlay)) return kDispatchNotRun;
  char program[kNextProgramNameSize];
  program_name_of(overlay, program, sizeof program);
  int16_t k = find_program(program);
  if (k > 0) {
    ProgramEntryFunction entry = g_table[k - 1].entry;
    // A program of this group that is not built into the executable is not run.
    return entry ? call_entry(entry) : kDispatchNotRun;
  }
  if (std::strncmp(g_own_name, program, 4) != 0) return start_group_executable(overlay, "00");
  if (k == 0) return kDispatchNotRun;
  return start_group_executable(overlay, g_table[-k - 1].group);
}

int16_t find_program(const char* program) {
  if (!g_table) return 0;
  for (int16_t k = 0; g_table[k].name; ++k) {
    if (std::strcmp(g_table[k].name, program) != 0) continue;
    bool own_group = std::strlen(g_own_name) >= 6 && g_table[k].group[0] == g_own_name[4] &&
                     g_table[k].group[1] == g_own_name[5];
    return static_cast<int16_t>(own_group ? k + 1 : -(k + 1));
  }
  return 0;
}

int16_t start_group_executable(const char* overlay, const char* group) {
  char received[kNextProgramNameSize];
  char executable[kNextProgramNameSize];
  copy_name(received, overlay);
  copy_name(executable, overlay);
  if (!usable_overlay_name(executable)) return 1;
  size_t n = std::strlen(executable);
  if (std::strcmp(executable, kProductMenuName) != 0) {
    executable[n - 8] = group[0];
    executable[n - 7] = group[1];
  }
  std::memcpy(executable + n - 4, ".EXE", 4);
  flush_console();
  console_shut_down();
  launch(kLauncherName, executable, received);
  char path[kDirectoryVariableLimit + sizeof kLauncherName];
  const char* programs = env_or_empty("APROGS");
  // The environment check has refused a longer APROGS; a cut path is never tried.
  if (std::strlen(programs) <= kDirectoryVariableLimit) {
    format_to_buffer(path, "%s%s", programs, kLauncherName);
    launch(path, executable, received);
  }
  console_start_up();
  return 1;
}

}  // namespace qx

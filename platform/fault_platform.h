// A platform wrapper for tests: forwards every call to a base platform (the real
// POSIX one by default) and can make chosen calls fail, move fewer bytes, or take
// console input from a script and capture console output.
//
//   FaultPlatform fp;                       // installs itself, restores on destruction
//   fp.fail(Call::kWriteAt, 1, ENOSPC);     // the next positional write: disk full
//   fp.only_paths_containing("SORT");       // count only calls on such files
#ifndef QX_PLATFORM_FAULT_PLATFORM_H_
#define QX_PLATFORM_FAULT_PLATFORM_H_

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qx {

enum class Call {
  kOpen,
  kClose,
  kReadAt,
  kWriteAt,
  kRead,
  kWrite,
  kSeek,
  kFileSize,
  kSync,
  kTruncate,
  kReserve,
  kRemove,
  kRename,
  kMakeDirectory,
  kSetMode,
  kLock,
  kTestLock,
  kLifeLock,
  kConsoleRead,
  kConsoleWrite,
  kExec,
  kSpawn,
  kCount
};

// Thrown by FaultPlatform::exit_process when exits are trapped, so that a test can
// observe a fatal exit instead of losing its process.
struct ProcessExit {
  int code;
};

class FaultPlatform : public Platform {
 public:
  explicit FaultPlatform(Platform& base = posix_platform(), bool install = true);
  ~FaultPlatform() override;
  FaultPlatform(const FaultPlatform&) = delete;
  FaultPlatform& operator=(const FaultPlatform&) = delete;

  // The nth matching call of `call` from now on (1 = the next) fails with -err;
  // with `persistent` every matching call from the nth on fails.
  void fail(Call call, int nth, int err, bool persistent = false);
  // The nth matching transfer of `call` moves at most `bytes` bytes.
  void shorten(Call call, int nth, size_t bytes);
  // Counts and faults apply only to calls on paths containing `fragment`
  // (descriptors are traced back to the path they were opened with). Empty: all.
  void only_paths_containing(const std::string& fragment);
  // Number of calls of `call` seen so far (all paths).
  int64_t count(Call call) const { return counts_[static_cast<int>(call)]; }
  // Number of calls of `call` on the paths of only_paths_containing so far.
  int64_t matched(Call call) const { return matched_[static_cast<int>(call)]; }
  void reset_counts() { counts_.fill(0); }
  void clear_faults();

  // Console scripting. With a script set, console reads take bytes from it; when it
  // runs out they answer kConsoleEndOfInput (or kConsoleTimeout with `then_timeout`).
  void script_console(const std::string& bytes, bool then_timeout = false);
  void add_console_input(const std::string& bytes);
  bool console_scripted() const { return scripted_; }
  // Console output is captured instead of written when capture is on.
  void capture_console(bool on) { capture_ = on; }
  const std::string& console_output() const { return output_; }
  void clear_console_output() { output_.clear(); }

  // exit_process throws ProcessExit instead of ending the process.
  void trap_exit(bool on) { trap_exit_ = on; }
  // exec records its arguments and fails with -ENOENT instead of replacing the process.
  void trap_exec(bool on) { trap_exec_ = on; }
  const std::vector<std::vector<std::string>>& exec_calls() const { return exec_calls_; }
  // Environment overrides (a null value unsets the name for the system).
  void set_env(const std::string& name, const char* value);
  // A fixed clock for the date-and-time service.
  void set_local_time(const LocalTime& t) {
    fixed_time_ = t;
    has_fixed_time_ = true;
  }

  int open_file(const char* path, int flags) override;
  int close_file(int fd) override;
  int64_t read_at(int fd, void* buf, size_t len, int64_t offset) override;
  int64_t write_at(int fd, const void* buf, size_t len, int64_t offset) override;
  int64_t read(int fd, void* buf, size_t len) override;
  int64_t write(int fd, const void* buf, size_t len) override;
  int64_t seek(int fd, int64_t offset, int whence) override;
  int64_t file_size(int fd) override;
  int sync_file(int fd) override;
  int truncate_file(int fd, int64_t size) override;
  int reserve_file_space(int fd, int64_t offset, int64_t length) override;
  int remove_file(const char* path) override;
  int rename_file(const char* from, const char* to) override;
  int rename_new(const char* from, const char* to) override;
  int make_directory(const char* path) override;
  int set_mode(const char* path, int mode) override;
  bool path_exists(const char* path) override { return base_.path_exists(path); }
  bool is_directory(const char* path) override { return base_.is_directory(path); }
  bool is_regular_file(const char* path) override { return base_.is_regular_file(path); }
  bool is_symbolic_link(const char* path) override { return base_.is_symbolic_link(path); }
  bool is_readable_directory(const char* path) override {
    return base_.is_readable_directory(path);
  }
  int resolve_path(const char* path, char* buf, size_t capacity) override {
    return base_.resolve_path(path, buf, capacity);
  }
  int executable_path(char* buf, size_t capacity) override {
    return base_.executable_path(buf, capacity);
  }
  int current_directory(char* buf, size_t capacity) override {
    return base_.current_directory(buf, capacity);
  }
  int change_directory(const char* path) override { return base_.change_directory(path); }
  int lock_range(int fd, LockKind kind, int64_t offset, int64_t len) override;
  int test_lock(int fd, LockKind kind, int64_t offset, int64_t len, bool* conflict) override;
  int hold_lock_for_life(const char* path, int64_t offset) override;
  bool console_is_terminal() override;
  // The terminal's width: the one set, else the real terminal's (none while scripted).
  int console_columns() override;
  void set_console_columns(int columns) { columns_ = columns; }
  int console_raw_mode() override;
  int console_restore_mode() override;
  int read_console_byte(int timeout_ms) override;
  void wake_console() override { base_.wake_console(); }
  int64_t write_console(const void* data, size_t len) override;
  int64_t write_error(const void* data, size_t len) override;
  LocalTime local_time() override;
  int64_t monotonic_microseconds() override { return base_.monotonic_microseconds(); }
  void sleep_milliseconds(int ms) override { base_.sleep_milliseconds(ms); }
  const char* get_env(const char* name) override;
  // An override, as set_env makes it: the process's own environment is not changed.
  int set_environment(const char* name, const char* value) override {
    set_env(name, value);
    return 0;
  }
  int exec(const char* path, const char* const argv[]) override;
  int spawn_with_pipe(const char* const argv[]) override;
  int wait_spawned() override { return base_.wait_spawned(); }
  int set_signal(int signal, SignalAction action, SignalHandler handler) override;
  int hold_signals(bool hold) override { return base_.hold_signals(hold); }
  [[noreturn]] void exit_process(int code) override;
  int start_worker(void (*work)(void*), void* arg) override {
    return base_.start_worker(work, arg);
  }
  void join_worker() override { base_.join_worker(); }

 private:
  struct Fault {
    int nth;
    int err;  // 0: shorten instead
    size_t bytes;
    bool persistent;
  };
  bool matches_path(const char* path) const;
  bool matches_fd(int fd) const;
  // Counts a matching call and returns the fault that hits it, if any.
  const Fault* hit(Call call, bool matches);

  Platform& base_;
  bool installed_;
  Platform* previous_ = nullptr;
  std::array<int64_t, static_cast<int>(Call::kCount)> counts_{};
  std::array<int64_t, static_cast<int>(Call::kCount)> matched_{};
  std::multimap<int, Fault> faults_;  // keyed by Call
  std::string path_fragment_;
  std::map<int, std::string> fd_paths_;
  bool scripted_ = false;
  int columns_ = -1;  // -1: not set
  bool then_timeout_ = false;
  std::deque<unsigned char> input_;
  bool capture_ = false;
  std::string output_;
  bool trap_exit_ = false;
  bool trap_exec_ = false;
  std::vector<std::vector<std::string>> exec_calls_;
  std::map<std::string, std::string> env_;
  std::map<std::string, bool> env_unset_;
  LocalTime fixed_time_{};
  bool has_fixed_time_ = false;
};

}  // namespace qx

#endif  // QX_PLATFORM_FAULT_PLATFORM_H_

// The one seam between the system and the operating system.
//
// Every system call the system makes goes through the Platform interface: files,
// byte-range locks, the console terminal, the clock, the environment, process start
// and signals. PosixPlatform (posix_platform.cc) is the only code that includes
// <fcntl.h>, <termios.h> or <unistd.h>. Tests install a wrapper (FaultPlatform) that
// forwards to the real platform and fails chosen calls, so that every error path of
// the system can be exercised on real files.
//
// Conventions: calls that can fail return 0 (or a count) on success and -errno on
// failure, with Linux's errno values. Descriptors are the platform's own numbers;
// above the service dispatcher only the system's handles 0 to 19 are seen.
#ifndef QX_PLATFORM_PLATFORM_H_
#define QX_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>

namespace qx {

// Flags of Platform::open_file.
enum OpenFlag : int {
  kOpenRead = 1 << 0,
  kOpenWrite = 1 << 1,
  kOpenCreate = 1 << 2,     // create when missing
  kOpenExclusive = 1 << 3,  // with kOpenCreate: fail with EEXIST when it exists
  kOpenTruncate = 1 << 4,
  kOpenAppend = 1 << 5,
  kOpenNoFollow = 1 << 6,  // a symbolic link as the last component fails with ELOOP
};

// Files are created readable and writable by their owner and group only (the umask
// may take more away): print files and work files hold the payroll.
inline constexpr int kCreatedFileMode = 0660;

// The path limits of the file calls: a path of at most kPathLimit characters (its NUL
// not counted), each folder or file name in it at most kNameLimit. A longer name
// fails with ENAMETOOLONG.
inline constexpr int kPathLimit = 4095;
inline constexpr int kNameLimit = 255;

enum class LockKind { kRead, kWrite, kUnlock };

// Result of Platform::read_console_byte besides a byte value 0..255.
inline constexpr int kConsoleTimeout = -1;     // nothing arrived in time
inline constexpr int kConsoleEndOfInput = -2;  // the terminal went away
inline constexpr int kConsoleInterrupted = -3;  // a handled signal arrived (wake_console)

struct LocalTime {
  int year;    // full year, e.g. 2026
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;  // 0..59
  int second;  // 0..59
};

// What to do with a signal.
enum class SignalAction { kDefault, kIgnore, kHandle };
using SignalHandler = void (*)(int);

class Platform {
 public:
  virtual ~Platform() = default;

  // Files. Descriptors are opened close-on-exec; files are created with
  // kCreatedFileMode.
  virtual int open_file(const char* path, int flags) = 0;  // descriptor or -errno
  virtual int close_file(int fd) = 0;
  // Positional transfers; they retry on EINTR and return the byte count or -errno.
  virtual int64_t read_at(int fd, void* buf, size_t len, int64_t offset) = 0;
  virtual int64_t write_at(int fd, const void* buf, size_t len, int64_t offset) = 0;
  // Transfers at the descriptor's current position.
  virtual int64_t read(int fd, void* buf, size_t len) = 0;
  virtual int64_t write(int fd, const void* buf, size_t len) = 0;
  // whence: 0 from the start, 1 from the current position, 2 from the end.
  virtual int64_t seek(int fd, int64_t offset, int whence) = 0;
  virtual int64_t file_size(int fd) = 0;
  virtual int sync_file(int fd) = 0;
  virtual int truncate_file(int fd, int64_t size) = 0;
  // Reserves room on the disk for bytes offset to offset + length of the file (the file
  // grows to reach them): -ENOSPC when the disk has not that much room.
  virtual int reserve_file_space(int fd, int64_t offset, int64_t length) = 0;
  virtual int remove_file(const char* path) = 0;
  virtual int rename_file(const char* from, const char* to) = 0;
  // Renames `from` to `to` only while no file is called `to`: -EEXIST when one is, so
  // that no file is ever replaced.
  virtual int rename_new(const char* from, const char* to) = 0;
  virtual int make_directory(const char* path) = 0;  // 0, or -EEXIST when it exists
  // Sets the permission bits (and set-group-ID) of a file or folder, whatever the umask;
  // a symbolic link is not followed and fails with -ELOOP.
  virtual int set_mode(const char* path, int mode) = 0;
  virtual bool path_exists(const char* path) = 0;
  virtual bool is_directory(const char* path) = 0;
  // True when `path` names a regular file (links followed): not a directory, a device
  // or a pipe, whose reading may never end.
  virtual bool is_regular_file(const char* path) = 0;
  // True when `path` itself is a symbolic link (the link is not followed).
  virtual bool is_symbolic_link(const char* path) = 0;
  // True when `path` names a directory whose entries this process may read and
  // search (links followed).
  virtual bool is_readable_directory(const char* path) = 0;
  // The absolute name of `path` with every link and "." or ".." resolved, into buf
  // (capacity bytes, NUL included); the length, or -errno (-ENOENT when a part of it
  // does not exist, -ENAMETOOLONG when it does not fit).
  virtual int resolve_path(const char* path, char* buf, size_t capacity) = 0;
  // The running program's own file (absolute), or the working directory, into buf
  // (capacity bytes, NUL included); the length, or -errno (-ENAMETOOLONG when it does
  // not fit).
  virtual int executable_path(char* buf, size_t capacity) = 0;
  virtual int current_directory(char* buf, size_t capacity) = 0;
  // Makes `path` the working directory; 0 or -errno.
  virtual int change_directory(const char* path) = 0;

  // Open-file-description byte-range locks; never blocking. A conflicting lock held
  // through another open file description gives -EAGAIN.
  virtual int lock_range(int fd, LockKind kind, int64_t offset, int64_t len) = 0;
  // Sets *conflict when a lock of `kind` over the range would conflict with a lock
  // held through another open file description.
  virtual int test_lock(int fd, LockKind kind, int64_t offset, int64_t len, bool* conflict) = 0;
  // Takes a write lock on the byte at `offset` of the existing file `path` and holds
  // it until the process ends, also across exec: the program that replaces this one
  // takes the same lock over when it asks for it again, and only another process's
  // hold conflicts. One such lock per process; asking for another gives up the first.
  // 0, -EAGAIN when another process holds the byte, or -errno.
  virtual int hold_lock_for_life(const char* path, int64_t offset) = 0;

  // The console terminal (standard input and output).
  virtual bool console_is_terminal() = 0;
  // The width of the terminal on standard output in columns, or 0 when it is unknown
  // (no terminal).
  virtual int console_columns() = 0;
  virtual int console_raw_mode() = 0;      // saves the mode first; idempotent
  virtual int console_restore_mode() = 0;  // safe to call from a signal handler
  // A byte 0..255, kConsoleTimeout after timeout_ms (negative: wait for ever),
  // kConsoleEndOfInput, or kConsoleInterrupted when a signal handler ran or called
  // wake_console meanwhile (also one that did so since the last read).
  virtual int read_console_byte(int timeout_ms) = 0;
  // Makes the console read that waits, or else the next one, answer
  // kConsoleInterrupted. Safe to call from a signal handler.
  virtual void wake_console() = 0;
  virtual int64_t write_console(const void* data, size_t len) = 0;
  virtual int64_t write_error(const void* data, size_t len) = 0;  // standard error

  // The clock.
  virtual LocalTime local_time() = 0;
  virtual int64_t monotonic_microseconds() = 0;
  virtual void sleep_milliseconds(int ms) = 0;

  // Environment and processes.
  virtual const char* get_env(const char* name) = 0;  // null when unset
  // Sets a variable of this process's environment, which the programs it starts
  // inherit (a null value removes it); 0 or -errno.
  virtual int set_environment(const char* name, const char* value) = 0;
  // Replaces the running process; returns only on failure, with -errno.
  virtual int exec(const char* path, const char* const argv[]) = 0;
  // Starts argv[0] (looked up on PATH) with a pipe to its standard input; returns
  // the descriptor of the pipe's writing end or -errno. The command gets the default
  // action of a broken pipe and no signal held back, whatever this process does.
  virtual int spawn_with_pipe(const char* const argv[]) = 0;
  // Waits for a process started by spawn_with_pipe after its pipe was closed.
  virtual int wait_spawned() = 0;
  virtual int set_signal(int signal, SignalAction action, SignalHandler handler) = 0;
  // Holds back (true) or lets through (false) the signals that arrive from outside
  // (hang-up, quit, terminate, user signals, broken pipe, alarm, terminal stops), so
  // that a step that must not be cut short finishes first; a signal held back arrives
  // when they are let through. Faults of the program itself are never held.
  virtual int hold_signals(bool hold) = 0;
  [[noreturn]] virtual void exit_process(int code) = 0;

  // A worker: work(arg) runs on a thread of its own beside the program's, one worker
  // at a time. It takes none of the signals from outside, which keep coming to the
  // program's own thread; what it shares with the program it guards itself. Its file
  // transfers go to the POSIX platform itself (posix_platform()), as the wrappers of
  // the tests serve one thread. 0 or -errno.
  virtual int start_worker(void (*work)(void*), void* arg) = 0;
  // Waits until the worker has returned; at once when none runs.
  virtual void join_worker() = 0;
};

// The platform in use; the POSIX one unless a test installed another.
Platform& platform();
// Installs `p` (null restores the POSIX platform); returns the previous one.
Platform* set_platform(Platform* p);
// The real POSIX platform, for wrappers that forward to it.
Platform& posix_platform();

}  // namespace qx

#endif  // QX_PLATFORM_PLATFORM_H_

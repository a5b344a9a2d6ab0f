// The POSIX implementation of the platform seam: the only file of the system that
// talks to the operating system.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"

// Answers the Platform interface with Linux and POSIX system calls; the file calls report a
// failure as a negative errno value. The single object g_posix does the work, and platform() hands
// it out unless set_platform has put another in its place. Reads and writes run through two static
// loops without state, while the terminal mode, the wake-up pipe, the spawned command, the worker
// and the life lock stay in members between calls. So set_signal makes the pipe that wake_console
// writes to and read_console_byte waits on, and wait_spawned collects what spawn_with_pipe
// started.
extern char** environ;

namespace qx {

// PATH_MAX counts the terminating NUL and NAME_MAX does not, hence the 1 taken from the first
// alone.
static_assert(kPathLimit == PATH_MAX - 1 && kNameLimit == NAME_MAX,
              "the path limits of platform.h are this system's");

namespace {

int neg_errno() { return -errno; }

class PosixPlatform final : public Platform {
 public:
  int open_file(const char* path, int flags) override {
    int mode = 0;
    if ((flags & kOpenRead) && (flags & kOpenWrite)) {
      mode = O_RDWR;
    } else if (flags & kOpenWrite) {
      mode = O_WRONLY;
    } else {
      mode = O_RDONLY;
    }
    if (flags & kOpenCreate) mode |= O_CREAT;
    if (flags & kOpenExclusive) mode |= O_EXCL;
    if (flags & kOpenTruncate) mode |= O_TRUNC;
    if (flags & kOpenAppend) mode |= O_APPEND;
    if (flags & kOpenNoFollow) mode |= O_NOFOLLOW;
    int fd;
    do {
      // O_CLOEXEC keeps the descriptor out of the programs that exec and spawn_with_pipe start.
      fd = ::open(path, mode | O_CLOEXEC, kCreatedFileMode);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? neg_errno() : fd;
  }

  int close_file(int fd) override { return ::close(fd) < 0 ? neg_errno() : 0; }

  int64_t read_at(int fd, void* buf, size_t len, int64_t offset) override {
    return transfer_at(fd, static_cast<char*>(buf), len, offset, false);
  }

  int64_t write_at(int fd, const void* buf, size_t len, int64_t offset) override {
    return transfer_at(fd, const_cast<char*>(static_cast<const char*>(buf)), len, offset, true);
  }

  int64_t read(int fd, void* buf, size_t len) override {
    return transfer(fd, static_cast<char*>(buf), len, false);
  }

  int64_t write(int fd, const void* buf, size_t len) override {
    return transfer(fd, const_cast<char*>(static_cast<const char*>(buf)), len, true);
  }

  int64_t seek(int fd, int64_t offset, int whence) override {
    int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(fd, static_cast<off_t>(offset), w);
    return r < 0 ? neg_errno() : static_cast<int64_t>(r);
  }

  int64_t file_size(int fd) override {
    struct stat st;
    if (::fstat(fd, &st) < 0) return neg_errno();
    return static_cast<int64_t>(st.st_size);
  }

  int sync_file(int fd) override { return ::fsync(fd) < 0 ? neg_errno() : 0; }

  int truncate_file(int fd, int64_t size) override {
    return ::ftruncate(fd, static_cast<off_t>(size)) < 0 ? neg_errno() : 0;
  }

  int reserve_file_space(int fd, int64_t offset, int64_t length) override {
    // posix_fallocate returns the error number itself.
    const int r = ::posix_fallocate(fd, static_cast<off_t>(offset), static_cast<off_t>(length));
    return r == 0 ? 0 : -r;
  }

  int remove_file(const char* path) override { return ::unlink(path) < 0 ? neg_errno() : 0; }

  int rename_file(const char* from, const char* to) override {
    return ::rename(from, to) < 0 ? neg_errno() : 0;
  }

  int rename_new(const char* from, const char* to) override {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // These two errors mean that the flag or the call is not supported; another one, such as
    // EEXIST, is the answer itself.
    if (errno != EINVAL && errno != ENOSYS) return neg_errno();
    // A file system that cannot rename without replacing: a second name, then the
    // first one taken away; link refuses a name that exists.
    if (::link(from, to) < 0) return neg_errno();
    return ::unlink(from) < 0 ? neg_errno() : 0;
  }

  int make_directory(const char* path) override {
    return ::mkdir(path, 0777) < 0 ? neg_errno() : 0;
  }

  int set_mode(const char* path, int mode) override {
    // fchmodat cannot refuse a link on Linux: the link test comes first.
    struct stat st;
    if (::lstat(path, &st) < 0) return neg_errno();
    if (S_ISLNK(st.st_mode)) return -ELOOP;
    return ::chmod(path, static_cast<mode_t>(mode)) < 0 ? neg_errno() : 0;
  }

  bool path_exists(const char* path) override {
    struct stat st;
    return ::stat(path, &st) == 0;
  }

  bool is_directory(const char* path) override {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool is_regular_file(const char* path) override {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
  }

  bool is_symbolic_link(const char* path) override {
    struct stat st;
    return ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
  }

  bool is_readable_directory(const char* path) override {
    return is_directory(path) && ::access(path, R_OK | X_OK) == 0;
  }

  int resolve_path(const char* path, char* buf, size_t capacity) override {
    char resolved[PATH_MAX];
    if (::realpath(path, resolved) == nullptr) return neg_errno();
    size_t n = ::strlen(resolved);
    // The terminating NUL needs a place too: "/tmp" has 4 characters, so a capacity of 4 is
    // refused and 5 is enough.
    if (n >= capacity) return -ENAMETOOLONG;
    ::memcpy(buf, resolved, n + 1);
    return static_cast<int>(n);
  }

  int executable_path(char* buf, size_t capacity) override {
    if (capacity == 0) return -ENAMETOOLONG;
    ssize_t n = ::readlink("/proc/self/exe", buf, capacity);
    if (n < 0) return neg_errno();
    // readlink cuts a long path short without an error and writes no NUL. A count equal to
    // capacity may be a cut path and leaves no room for the NUL.
    if (static_cast<size_t>(n) >= capacity) return -ENAMETOOLONG;
    buf[n] = '\0';
    return static_cast<int>(n);
  }

  int current_directory(char* buf, size_t capacity) override {
    if (capacity == 0) return -ENAMETOOLONG;
    if (::getcwd(buf, capacity) == nullptr) return errno == ERANGE ? -ENAMETOOLONG : neg_errno();
    return static_cast<int>(::strlen(buf));
  }

  int change_directory(const char* path) override { return ::chdir(path) < 0 ? neg_errno() : 0; }

  // An open file description lock belongs to the open file, not to the process: closing another
  // descriptor of the same file does not drop it, and two separate opens in one process can
  // conflict. The call does not wait; a range held elsewhere gives -EAGAIN.
  int lock_range(int fd, LockKind kind, int64_t offset, int64_t len) override {
    struct flock fl = make_flock(kind, offset, len);
    int r;
    do {
      r = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return errno == EACCES ? -EAGAIN : neg_errno();
    return 0;
  }

  int test_lock(int fd, LockKind kind, int64_t offset, int64_t len, bool* conflict) override {
    struct flock fl = make_flock(kind, offset, len);
    // The kernel overwrites fl, either with a lock that stands in the way or with l_type F_UNLCK
    // when the range could be locked. On failure *conflict is not set.
    if (::fcntl(fd, F_OFD_GETLK, &fl) < 0) return neg_errno();
    *conflict = fl.l_type != F_UNLCK;
    return 0;
  }

  // The descriptor of the lock is left open across exec and named in the environment
  // (kLifeLockVariable: "descriptor,offset"), so that the program that replaces this
  // one finds the same open file description, whose lock it already holds.
  int hold_lock_for_life(const char* path, int64_t offset) override {
    struct stat want;
    if (::stat(path, &want) < 0) return neg_errno();
    int64_t held_offset = -1;
    int fd = inherited_life_lock(want, &held_offset);
    const bool fresh = fd < 0;
    if (fresh) {
      do {
        fd = ::open(path, O_RDWR | O_CLOEXEC);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) return neg_errno();
    }
    struct flock fl = make_flock(LockKind::kWrite, offset, 1);
    if (::fcntl(fd, F_OFD_SETLK, &fl) < 0) {
      // errno is kept before close can change it. An inherited descriptor stays open on failure,
      // since closing it could drop the lock it carries.
      int e = errno;
      if (fresh) ::close(fd);
      return e == EACCES || e == EAGAIN ? -EAGAIN : -e;
    }
    // The new byte is locked before the old one is released, so that the process is at no moment
    // without a lock.
    if (!fresh && held_offset >= 0 && held_offset != offset) {
      struct flock old = make_flock(LockKind::kUnlock, held_offset, 1);
      ::fcntl(fd, F_OFD_SETLK, &old);
    }
    // A second call for the same file finds this process's own descriptor through the environment;
    // fd then equals life_lock_fd_ and must stay open. For another file the earlier descriptor is
    // closed.
    if (life_lock_fd_ >= 0 && life_lock_fd_ != fd) ::close(life_lock_fd_);
    life_lock_fd_ = fd;
    ::fcntl(fd, F_SETFD, 0);  // kept across exec
    char text[48];
    // Descriptor 7 with its lock at byte 100 becomes "7,100", which inherited_life_lock reads
    // back.
    std::snprintf(text, sizeof text, "%d,%lld", fd, static_cast<long long>(offset));
    ::setenv(kLifeLockVariable, text, 1);
    return 0;
  }

  bool console_is_terminal() override { return ::isatty(0) == 1; }

  int console_columns() override {
    struct winsize size {};
    if (::ioctl(1, TIOCGWINSZ, &size) < 0) return 0;
    return size.ws_col;
  }

  int console_raw_mode() override {
    if (!::isatty(0)) return 0;
    // The mode is saved once: a second call would otherwise save the raw mode as the one to
    // restore.
    if (!saved_) {
      if (::tcgetattr(0, &saved_mode_) < 0) return neg_errno();
      saved_ = true;
    }
    struct termios raw = saved_mode_;
    // Bytes arrive singly and without echo. Ctrl-C is read as byte 3 instead of raising SIGINT,
    // and Enter gives 13, not 10. Output processing stays as it was.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return ::tcsetattr(0, TCSANOW, &raw) < 0 ? neg_errno() : 0;
  }

  int console_restore_mode() override {
    if (!saved_) return 0;
    return ::tcsetattr(0, TCSANOW, &saved_mode_) < 0 ? neg_errno() : 0;
  }

  int read_console_byte(int timeout_ms) override {
    for (;;) {
      struct pollfd p[2] = {{0, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      // Until set_signal has made the pipe, standard input alone is polled. A handled signal that
      // arrives during the wait ends it with EINTR, whatever the pipe holds.
      int r = ::poll(p, wake_[0] >= 0 ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
      if (r < 0) return errno == EINTR ? kConsoleInterrupted : kConsoleEndOfInput;
      if (r == 0) return kConsoleTimeout;
      // A wake-up goes before a typed byte, which stays unread for the next call. Emptying the
      // pipe makes several wake-ups count as one; its read end does not block, so the loop ends.
      if (wake_[0] >= 0 && (p[1].revents & POLLIN)) {
        char drained[16];
        while (::read(wake_[0], drained, sizeof drained) > 0) {
        }
        return kConsoleInterrupted;
      }
      unsigned char c;
      ssize_t n = ::read(0, &c, 1);
      if (n == 1) return c;
      if (n < 0 && errno == EINTR) return kConsoleInterrupted;
      if (n < 0 && errno == EAGAIN) continue;
      return kConsoleEndOfInput;
    }
  }

  // Closes the gap between a caller's last check and its poll: a signal in between leaves a byte
  // in the pipe, and poll returns at once. Without a pipe it does nothing.
  void wake_console() override {
    if (wake_[1] < 0) return;
    int saved = errno;  // a signal handler leaves errno as it found it
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &b, 1);  // full: a wake-up is pending
    errno = saved;
  }

  int64_t write_console(const void* data, size_t len) override {
    return transfer(1, const_cast<char*>(static_cast<const char*>(data)), len, true);
  }

  int64_t write_error(const void* data, size_t len) override {
    return transfer(2, const_cast<char*>(static_cast<const char*>(data)), len, true);
  }

  LocalTime local_time() override {
    time_t now = ::time(nullptr);
    struct tm tm;
    ::localtime_r(&now, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  }

  int64_t monotonic_microseconds() override {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  }

  void sleep_milliseconds(int ms) override {
    struct timespec ts = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the time left into ts when a signal ends it, so the loop sleeps the
    // remainder, not the whole time again.
    while (::nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
  }

  const char* get_env(const char* name) override { return ::getenv(name); }

  int set_environment(const char* name, const char* value) override {
    int r = value ? ::setenv(name, value, 1) : ::unsetenv(name);
    return r < 0 ? neg_errno() : 0;
  }

  int exec(const char* path, const char* const argv[]) override {
    ::execv(path, const_cast<char* const*>(argv));
    return neg_errno();
  }

  // Starts argv[0], looked up in PATH, with a pipe as its standard input and returns the end to
  // write to. The caller closes that end before wait_spawned, or a command that reads to end of
  // input never ends.
  int spawn_with_pipe(const char* const argv[]) override {
    int fds[2];
    // Both ends close on exec, but the copy that dup2 makes at descriptor 0 does not. A write end
    // left open in the command would keep it from seeing its end of input.
    if (::pipe2(fds, O_CLOEXEC) < 0) return neg_errno();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // A spooler that outlives the station must not hold the station's lock.
    if (life_lock_fd_ >= 0) posix_spawn_file_actions_addclose(&actions, life_lock_fd_);
    // The command starts with the signals as a program expects them: a broken pipe and
    // the file size limit end it (this process ignores them), and nothing is held back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid;
    int r = ::posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv),
                           environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (r != 0) {
      ::close(fds[1]);
      return -r;
    }
    spawned_ = pid;
    return fds[1];
  }

  int wait_spawned() override {
    if (spawned_ <= 0) return 0;
    int st = 0;
    pid_t r;
    do {
      r = ::waitpid(spawned_, &st, 0);
    } while (r < 0 && errno == EINTR);
    // Forgotten even on failure, so that a second call returns 0 and does not wait for a process
    // id that may have been reused.
    spawned_ = 0;
    if (r < 0) return neg_errno();
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  }

  int set_signal(int signal, SignalAction action, SignalHandler handler) override {
    // The pipe that wakes a console wait is made before any handler can need it.
    if (action == SignalAction::kHandle && wake_[0] < 0 &&
        ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) < 0) {
      wake_[0] = wake_[1] = -1;
    }
    // sa_flags stays 0, without SA_RESTART: a blocking call that a handler interrupts can return
    // EINTR, which read_console_byte reports and the transfer loops retry.
    struct sigaction sa = {};
    sigemptyset(&sa.sa_mask);
    if (action == SignalAction::kDefault) {
      sa.sa_handler = SIG_DFL;
    } else if (action == SignalAction::kIgnore) {
      sa.sa_handler = SIG_IGN;
    } else {
      // Other signals wait while a handler runs (it notes the signal, or ends the
      // process).
      sigfillset(&sa.sa_mask);
      sa.sa_handler = handler;
    }
    return ::sigaction(signal, &sa, nullptr) < 0 ? neg_errno() : 0;
  }

  // Holding does not nest: one call with false unblocks the whole set, however many calls held it.
  // A signal that comes while held stays pending and is delivered on release.
  int hold_signals(bool hold) override {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGTSTP,
                  SIGTTIN, SIGTTOU}) {
      sigaddset(&set, s);
    }
    return ::sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr) < 0 ? neg_errno() : 0;
  }

  [[noreturn]] void exit_process(int code) override { ::_exit(code); }

  int start_worker(void (*work)(void*), void* arg) override {
    if (worker_running_) return -EBUSY;
    // The thread starts with every signal that can wait blocked, so that a signal from
    // outside always reaches the program's own thread and its handler.
    sigset_t all, before;
    // A new thread inherits the mask of its creator, so the mask is set before pthread_create and
    // put back after it, also when no thread was made.
    sigfillset(&all);
    // These report a fault in the thread itself; if they were blocked, such a fault would end the
    // process without running its handler.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, s);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    // A member, not a local: the thread reads it through its address, possibly after this method
    // has returned.
    worker_ = Worker{work, arg};
    int r = ::pthread_create(&worker_thread_, nullptr, &PosixPlatform::run_worker, &worker_);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (r != 0) return -r;
    worker_running_ = true;
    return 0;
  }

  void join_worker() override {
    if (!worker_running_) return;
    ::pthread_join(worker_thread_, nullptr);
    worker_running_ = false;
  }

 private:
  static constexpr const char* kLifeLockVariable = "QX_LIFE_LOCK";

  struct Worker {
    void (*work)(void*);
    void* arg;
  };
  static void* run_worker(void* w) {
    auto* worker = static_cast<Worker*>(w);
    worker->work(worker->arg);
    return nullptr;
  }
  Worker worker_ = {};
  pthread_t worker_thread_ = {};
  bool worker_running_ = false;

  // The descriptor that a program before this one in the process left for its lock
  // for life, when it is still open on the file `want`; -1 otherwise.
  static int inherited_life_lock(const struct stat& want, int64_t* offset) {
    const char* v = ::getenv(kLifeLockVariable);
    if (!v) return -1;
    char* end = nullptr;
    long fd = std::strtol(v, &end, 10);
    // "7,100" gives descriptor 7, with end at the comma, and then offset 100. The limit of 1 << 20
    // keeps the number well within an int for the casts below.
    if (end == v || *end != ',' || fd < 0 || fd > 1 << 20) return -1;
    long long at = std::strtoll(end + 1, &end, 10);
    if (*end != '\0') return -1;
    struct stat st;
    if (::fstat(static_cast<int>(fd), &st) < 0) return -1;
    // The number may by now belong to another file; device and inode together tell whether it is
    // still this one.
    if (st.st_dev != want.st_dev || st.st_ino != want.st_ino) return -1;
    *offset = at;
    return static_cast<int>(fd);
  }

  static struct flock make_flock(LockKind kind, int64_t offset, int64_t len) {
    struct flock fl = {};
    fl.l_type = kind == LockKind::kRead ? F_RDLCK : kind == LockKind::kWrite ? F_WRLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(len);
    // The kernel refuses an open file description lock whose l_pid is not 0.
    fl.l_pid = 0;
    return fl;
  }

  // Moves len bytes, going on after short transfers until end of file.
  static int64_t transfer_at(int fd, char* buf, size_t len, int64_t offset, bool out) {
    size_t done = 0;
    while (done < len) {
      ssize_t n = out ? ::pwrite(fd, buf + done, len - done, static_cast<off_t>(offset + done))
                      : ::pread(fd, buf + done, len - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        // An error after some bytes have moved gives their count instead. The caller sees a result
        // below len and meets the error, if it lasts, on its next call.
        return done > 0 ? static_cast<int64_t>(done) : neg_errno();
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
  }

  // Works at the descriptor's own position, which also suits pipes and terminals. A read of a pipe
  // goes on waiting for len bytes or end of file, even when some have come.
  static int64_t transfer(int fd, char* buf, size_t len, bool out) {
    size_t done = 0;
    while (done < len) {
      ssize_t n = out ? ::write(fd, buf + done, len - done) : ::read(fd, buf + done, len - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return done > 0 ? static_cast<int64_t>(done) : neg_errno();
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
  }

  struct termios saved_mode_ = {};
  bool saved_ = false;
  pid_t spawned_ = 0;
  int wake_[2] = {-1, -1};  // a pipe whose byte wakes read_console_byte
  int life_lock_fd_ = -1;
};

PosixPlatform g_posix;
Platform* g_current = &g_posix;

}  // namespace

Platform& platform() { return *g_current; }

Platform* set_platform(Platform* p) {
  Platform* old = g_current;
  // Null brings back the POSIX platform. The object is not owned here, and the returned pointer
  // lets a caller undo the change.
  g_current = p ? p : &g_posix;
  return old;
}

// Not affected by set_platform; JobPdf::draw uses this one on its worker thread.
Platform& posix_platform() { return g_posix; }

}  // namespace qx

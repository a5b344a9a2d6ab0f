/*
 * Stands between the program and a base platform, and decides call by call whether to forward,
 * fail, shorten or answer from test data. Calls that can be faulted first go through hit(), which
 * counts them and looks for a planned fault; without one, control passes on to the base or to a
 * scripted, captured or trapped substitute. Calls on descriptors are filtered by path through a
 * map that open_file fills and close_file empties. Faults are placed relative to the matching
 * calls already counted, so a test plans them just before the step it wants to disturb.
 */
#include "platform/fault_platform.h"

#include <algorithm>
#include <cerrno>

namespace qx {

// The base is held by reference and must outlive the wrapper.
FaultPlatform::FaultPlatform(Platform& base, bool install) : base_(base), installed_(install) {
  if (installed_) previous_ = set_platform(this);
}

// Puts back the platform found at construction; null stands for the POSIX one. Nested wrappers
// must therefore be destroyed in reverse order of their creation.
FaultPlatform::~FaultPlatform() {
  if (installed_) set_platform(previous_ == this ? nullptr : previous_);
}

void FaultPlatform::fail(Call call, int nth, int err, bool persistent) {
  int c = static_cast<int>(call);
  // The position is stored as an absolute count: with 5 matching calls already seen, an nth of 2
  // gives 7, the second call from now.
  faults_.emplace(c, Fault{static_cast<int>(matched_[c]) + nth, err, 0, persistent});
}

void FaultPlatform::shorten(Call call, int nth, size_t bytes) {
  int c = static_cast<int>(call);
  // An err of 0 marks a shortening. Calls that move no bytes test err and go ahead normally when
  // they meet such a fault.
  faults_.emplace(c, Fault{static_cast<int>(matched_[c]) + nth, 0, bytes, false});
}

void FaultPlatform::only_paths_containing(const std::string& fragment) {
  path_fragment_ = fragment;
}

// Also drops the path filter, so a test that goes on with the same files must set it again. The
// counts stay as they are.
void FaultPlatform::clear_faults() {
  faults_.clear();
  path_fragment_.clear();
}

void FaultPlatform::script_console(const std::string& bytes, bool then_timeout) {
  scripted_ = true;
  then_timeout_ = then_timeout;
  // Replaces input not yet read, whereas add_console_input appends to it.
  input_.assign(bytes.begin(), bytes.end());
}

void FaultPlatform::add_console_input(const std::string& bytes) {
  scripted_ = true;
  input_.insert(input_.end(), bytes.begin(), bytes.end());
}

// A name is kept in one of the two maps at most, so the latest call decides whether it reads as
// set or unset.
void FaultPlatform::set_env(const std::string& name, const char* value) {
  if (value) {
    env_[name] = value;
    env_unset_.erase(name);
  } else {
    env_.erase(name);
    env_unset_[name] = true;
  }
}

bool FaultPlatform::matches_path(const char* path) const {
  return path_fragment_.empty() || (path && std::string(path).find(path_fragment_) != std::string::npos);
}

bool FaultPlatform::matches_fd(int fd) const {
  if (path_fragment_.empty()) return true;
  // A descriptor not opened through this wrapper, such as the pipe of spawn_with_pipe, has no path
  // here and matches only while the filter is empty.
  auto it = fd_paths_.find(fd);
  return it != fd_paths_.end() && matches_path(it->second.c_str());
}

// The result points into faults_ and is good only until the faults are cleared.
const FaultPlatform::Fault* FaultPlatform::hit(Call call, bool matches) {
  int c = static_cast<int>(call);
  ++counts_[c];
  // A call outside the filter raises the total but does not bring a planned fault closer.
  if (!matches) return nullptr;
  int64_t n = ++matched_[c];
  auto range = faults_.equal_range(c);
  for (auto it = range.first; it != range.second; ++it) {
    const Fault& f = it->second;
    // Spent faults stay in the list but cannot fire again, because n only grows. If several fit,
    // the one planned first wins.
    if (n == f.nth || (f.persistent && n > f.nth)) return &f;
  }
  return nullptr;
}

int FaultPlatform::open_file(const char* path, int flags) {
  if (const Fault* f = hit(Call::kOpen, matches_path(path)); f && f->err) return -f->err;
  int fd = base_.open_file(path, flags);
  // Recorded even with no filter set, so that a filter chosen later also covers files already
  // open.
  if (fd >= 0) fd_paths_[fd] = path;
  return fd;
}

int FaultPlatform::close_file(int fd) {
  // The match needs the path, so it comes before the erase; the erase keeps a reused descriptor
  // number from carrying the old name.
  const Fault* f = hit(Call::kClose, matches_fd(fd));
  fd_paths_.erase(fd);
  // A close that reports a failure has still freed the descriptor (and its locks), as
  // Linux's does.
  const int closed = base_.close_file(fd);
  return f && f->err ? -f->err : closed;
}

int64_t FaultPlatform::read_at(int fd, void* buf, size_t len, int64_t offset) {
  if (const Fault* f = hit(Call::kReadAt, matches_fd(fd))) {
    if (f->err) return -f->err;
    // The base really moves the smaller amount: a 512-byte request with a limit of 100 reads at
    // most 100 bytes and returns that count.
    len = std::min(len, f->bytes);
  }
  return base_.read_at(fd, buf, len, offset);
}

int64_t FaultPlatform::write_at(int fd, const void* buf, size_t len, int64_t offset) {
  if (const Fault* f = hit(Call::kWriteAt, matches_fd(fd))) {
    if (f->err) return -f->err;
    len = std::min(len, f->bytes);
  }
  return base_.write_at(fd, buf, len, offset);
}

int64_t FaultPlatform::read(int fd, void* buf, size_t len) {
  if (const Fault* f = hit(Call::kRead, matches_fd(fd))) {
    if (f->err) return -f->err;
    len = std::min(len, f->bytes);
  }
  return base_.read(fd, buf, len);
}

int64_t FaultPlatform::write(int fd, const void* buf, size_t len) {
  if (const Fault* f = hit(Call::kWrite, matches_fd(fd))) {
    if (f->err) return -f->err;
    len = std::min(len, f->bytes);
  }
  return base_.write(fd, buf, len);
}

int64_t FaultPlatform::seek(int fd, int64_t offset, int whence) {
  if (const Fault* f = hit(Call::kSeek, matches_fd(fd)); f && f->err) return -f->err;
  return base_.seek(fd, offset, whence);
}

int64_t FaultPlatform::file_size(int fd) {
  if (const Fault* f = hit(Call::kFileSize, matches_fd(fd)); f && f->err) return -f->err;
  return base_.file_size(fd);
}

int FaultPlatform::sync_file(int fd) {
  if (const Fault* f = hit(Call::kSync, matches_fd(fd)); f && f->err) return -f->err;
  return base_.sync_file(fd);
}

int FaultPlatform::truncate_file(int fd, int64_t size) {
  if (const Fault* f = hit(Call::kTruncate, matches_fd(fd)); f && f->err) return -f->err;
  return base_.truncate_file(fd, size);
}

int FaultPlatform::reserve_file_space(int fd, int64_t offset, int64_t length) {
  if (const Fault* f = hit(Call::kReserve, matches_fd(fd)); f && f->err) return -f->err;
  return base_.reserve_file_space(fd, offset, length);
}

int FaultPlatform::remove_file(const char* path) {
  if (const Fault* f = hit(Call::kRemove, matches_path(path)); f && f->err) return -f->err;
  return base_.remove_file(path);
}

int FaultPlatform::rename_file(const char* from, const char* to) {
  // Only the old name is compared with the filter. rename_new shares this counter, so both kinds
  // of rename advance the same fault.
  if (const Fault* f = hit(Call::kRename, matches_path(from)); f && f->err) return -f->err;
  return base_.rename_file(from, to);
}

int FaultPlatform::rename_new(const char* from, const char* to) {
  if (const Fault* f = hit(Call::kRename, matches_path(from)); f && f->err) return -f->err;
  return base_.rename_new(from, to);
}

int FaultPlatform::make_directory(const char* path) {
  if (const Fault* f = hit(Call::kMakeDirectory, matches_path(path)); f && f->err) {
    return -f->err;
  }
  return base_.make_directory(path);
}

int FaultPlatform::set_mode(const char* path, int mode) {
  if (const Fault* f = hit(Call::kSetMode, matches_path(path)); f && f->err) return -f->err;
  return base_.set_mode(path, mode);
}

int FaultPlatform::lock_range(int fd, LockKind kind, int64_t offset, int64_t len) {
  if (const Fault* f = hit(Call::kLock, matches_fd(fd)); f && f->err) return -f->err;
  return base_.lock_range(fd, kind, offset, len);
}

int FaultPlatform::test_lock(int fd, LockKind kind, int64_t offset, int64_t len, bool* conflict) {
  if (const Fault* f = hit(Call::kTestLock, matches_fd(fd))) {
    // A conflict is reported through the flag with a result of 0; other error numbers come back as
    // a failed call.
    if (f->err == EAGAIN) {  // pretend another station holds the range
      *conflict = true;
      return 0;
    }
    if (f->err) return -f->err;
  }
  return base_.test_lock(fd, kind, offset, len, conflict);
}

int FaultPlatform::hold_lock_for_life(const char* path, int64_t offset) {
  if (const Fault* f = hit(Call::kLifeLock, matches_path(path)); f && f->err) return -f->err;
  return base_.hold_lock_for_life(path, offset);
}

bool FaultPlatform::console_is_terminal() { return scripted_ ? false : base_.console_is_terminal(); }

int FaultPlatform::console_columns() {
  // A width that was set wins even over a script; 0 is a valid setting and means unknown.
  if (columns_ >= 0) return columns_;
  return scripted_ ? 0 : base_.console_columns();
}

int FaultPlatform::console_raw_mode() { return scripted_ ? 0 : base_.console_raw_mode(); }

int FaultPlatform::console_restore_mode() { return scripted_ ? 0 : base_.console_restore_mode(); }

int FaultPlatform::read_console_byte(int timeout_ms) {
  // Whatever error was planned, the reader sees the end of input, and no scripted byte is used up.
  if (const Fault* f = hit(Call::kConsoleRead, true); f && f->err) return kConsoleEndOfInput;
  if (!scripted_) return base_.read_console_byte(timeout_ms);
  // A negative timeout waits for ever, so an empty script then answers end of input even when
  // timeouts were asked for.
  if (input_.empty()) return then_timeout_ && timeout_ms >= 0 ? kConsoleTimeout : kConsoleEndOfInput;
  unsigned char c = input_.front();
  input_.pop_front();
  return c;
}

int64_t FaultPlatform::write_console(const void* data, size_t len) {
  // Comes before the capture, so output that fails is not recorded. The path filter does not apply
  // to console calls.
  if (const Fault* f = hit(Call::kConsoleWrite, true); f && f->err) return -f->err;
  if (capture_) {
    output_.append(static_cast<const char*>(data), len);
    return static_cast<int64_t>(len);
  }
  return base_.write_console(data, len);
}

// Shares the capture buffer with write_console, keeping both streams in the order written. It is
// neither counted nor faulted.
int64_t FaultPlatform::write_error(const void* data, size_t len) {
  if (capture_) {
    output_.append(static_cast<const char*>(data), len);
    return static_cast<int64_t>(len);
  }
  return base_.write_error(data, len);
}

LocalTime FaultPlatform::local_time() {
  return has_fixed_time_ ? fixed_time_ : base_.local_time();
}

const char* FaultPlatform::get_env(const char* name) {
  auto it = env_.find(name);
  if (it != env_.end()) return it->second.c_str();
  if (env_unset_.count(name)) return nullptr;
  return base_.get_env(name);
}

int FaultPlatform::exec(const char* path, const char* const argv[]) {
  // An exec failed by a planned fault is not recorded in exec_calls.
  if (const Fault* f = hit(Call::kExec, true); f && f->err) return -f->err;
  if (trap_exec_) {
    // The path comes first and argv follows whole: path /bin/x with argv x, -a is kept as /bin/x,
    // x, -a. argv must end with a null pointer.
    std::vector<std::string> call{path};
    for (int i = 0; argv[i]; ++i) call.emplace_back(argv[i]);
    exec_calls_.push_back(call);
    return -ENOENT;
  }
  return base_.exec(path, argv);
}

int FaultPlatform::spawn_with_pipe(const char* const argv[]) {
  if (const Fault* f = hit(Call::kSpawn, true); f && f->err) return -f->err;
  return base_.spawn_with_pipe(argv);
}

int FaultPlatform::set_signal(int signal, SignalAction action, SignalHandler handler) {
  if (trap_exit_) return 0;  // a test process keeps its own signal handling
  return base_.set_signal(signal, action, handler);
}

void FaultPlatform::exit_process(int code) {
  // Leaving by an exception keeps the promise of a function that never returns, and destructors up
  // to the catching test still run.
  if (trap_exit_) throw ProcessExit{code};
  base_.exit_process(code);
  __builtin_unreachable();
}

}  // namespace qx

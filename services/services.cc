// The service dispatcher's file services: create, delete, open, close, read, write
// and seek, with real share modes, and the single entry point by function code.
#include "services/services.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "services/fatal_exit.h"
#include "services/handle_table.h"
#include "services/keys.h"
#include "services/print.h"
#include "services/service_internal.h"

namespace qx {
namespace {

// Upper-cases the letters a to z of the last path component, in place.
void upper_case_file_name(char* name) {
  char* last = std::strrchr(name, '/');
  for (char* p = last ? last + 1 : name; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
}

// What a failed open answers when another station holds the file in a conflicting
// share mode (no errno means that).
constexpr int kShareConflict = -(1 << 20);

// Takes the share-mode lock of a fresh descriptor: shared or exclusive.
int take_share_mode(int fd, bool exclusive) {
  return platform().lock_range(fd, exclusive ? LockKind::kWrite : LockKind::kRead,
                               kShareModeByte, 1);
}

// The status of a file service that failed with `r` (-errno or kShareConflict). A share
// conflict is the access denied of the tables; an access that the user's rights refuse
// says so, since "another station may be using the file" would send the user looking
// for a station that is not there.
Status file_failure(int16_t code, int r) {
  if (r == kShareConflict) return translate_error(code, EACCES);
  if (r == -EACCES || r == -EPERM) return kNoPermission;
  return translate_error(code, -r);
}

// Puts an open descriptor behind the lowest free handle; -EMFILE when none is free.
int bind_handle(int fd, bool exclusive, int16_t* handle) {
  int16_t h = free_handle();
  if (h < 0) {
    platform().close_file(fd);
    return -EMFILE;
  }
  handle_slot(h) = HandleSlot{true, false, false, fd, 0, exclusive};
  *handle = h;
  return 0;
}

// Opens `name` read-write with the share mode; returns 0, -errno or kShareConflict.
int open_shared_or_exclusive(const char* name, bool exclusive, int extra_flags, int* fd_out) {
  int fd = platform().open_file(name, kOpenRead | kOpenWrite | extra_flags);
  if (fd < 0) return fd;
  if (take_share_mode(fd, exclusive) < 0) {
    platform().close_file(fd);
    return kShareConflict;
  }
  *fd_out = fd;
  return 0;
}

// The open service, following a link in the file's place or not (`extra_flags`).
Status open_service(char* name, int16_t mode, int16_t* handle, int extra_flags) {
  ensure_environment_checked();
  upper_case_file_name(name);
  *handle = -1;
  int fd = -1;
  if (int r = open_shared_or_exclusive(name, mode != 0, extra_flags, &fd); r < 0) {
    return file_failure(kServiceOpenFile, r);
  }
  if (int r = bind_handle(fd, mode != 0, handle); r < 0) {
    return translate_error(kServiceOpenFile, -r);
  }
  if (mode & 2) {
    int64_t size = platform().file_size(fd);
    handle_slot(*handle).position = size > 0 ? size : 0;
  }
  return kOk;
}

bool file_handle(int16_t handle) {
  return handle_open(handle) && !handle_slot(handle).stream && handle_slot(handle).fd >= 0;
}

// Moves `length` bytes between buffer and the handle at `position` (-1: the current
// position), with the lock test of a DOS region lock unless `test_locks` is false.
Status transfer(int16_t code, void* buffer, int64_t position, int32_t length, int16_t handle,
                bool test_locks = true) {
  bool out = code == kServiceWriteBlock;
  if (!handle_open(handle)) return translate_error(code, EBADF);
  HandleSlot& slot = handle_slot(handle);
  if (length < 0) return kShortTransfer;
  if (slot.stream || slot.fd < 0) {
    if (slot.fd < 0) return translate_error(code, EBADF);
    int64_t n = out ? platform().write(slot.fd, buffer, static_cast<size_t>(length))
                    : platform().read(slot.fd, buffer, static_cast<size_t>(length));
    if (n < 0) return translate_error(code, static_cast<int>(-n));
    return n == length ? kOk : kShortTransfer;
  }
  if (position < 0) position = slot.position;
  Status failure = kOk;
  if (test_locks && range_locked_by_other(handle, position, length, out, &failure)) return kLocked;
  if (failure != kOk) return failure;
  int64_t n = out ? platform().write_at(slot.fd, buffer, static_cast<size_t>(length), position)
                  : platform().read_at(slot.fd, buffer, static_cast<size_t>(length), position);
  if (n < 0) return translate_error(code, static_cast<int>(-n));
  slot.position = position + n;
  return n == length ? kOk : kShortTransfer;
}

}  // namespace

// Every file that is created is made by the system for itself (work, sort and
// distribution files, the start-up's test file) or is the print file the user named:
// a symbolic link in its place is never followed, so that a link planted in a shared
// folder cannot make this station write over a file the link points at.
Status svc_create_file(char* name, int16_t mode, int16_t* handle) {
  ensure_environment_checked();
  upper_case_file_name(name);
  *handle = -1;
  int fd = -1;
  if (mode == 0) {
    // Create only when missing: never truncate a file, not even one that is busy (an
    // exclusive create follows no link either).
    fd = platform().open_file(name, kOpenRead | kOpenWrite | kOpenCreate | kOpenExclusive);
    if (fd < 0) return file_failure(kServiceCreateFile, fd);
    if (take_share_mode(fd, false) < 0) {
      platform().close_file(fd);
      return file_failure(kServiceOpenFile, kShareConflict);
    }
  } else {
    int r = open_shared_or_exclusive(name, true, kOpenCreate | kOpenNoFollow, &fd);
    if (r < 0) return file_failure(kServiceCreateFile, r);
    if (int t = platform().truncate_file(fd, 0); t < 0) {
      platform().close_file(fd);
      return file_failure(kServiceCreateFile, t);
    }
  }
  if (int r = bind_handle(fd, mode != 0, handle); r < 0) {
    return translate_error(kServiceOpenFile, -r);
  }
  return kOk;
}

Status svc_delete_file(char* name) {
  ensure_environment_checked();
  upper_case_file_name(name);
  // As under file sharing, a file that is open elsewhere is not deleted: the station
  // that has it open would go on working on a file that no longer has a name. The
  // file is held exclusively while its name is removed. A link is removed as a name;
  // the file it points at is not opened.
  int fd = platform().open_file(name, kOpenRead | kOpenWrite | kOpenNoFollow);
  int r;
  if (fd >= 0) {
    r = take_share_mode(fd, true) < 0 ? kShareConflict : platform().remove_file(name);
    platform().close_file(fd);
  } else {
    r = fd == -ENOENT ? fd : platform().remove_file(name);
  }
  return r < 0 ? file_failure(kServiceDeleteFile, r) : kOk;
}

Status svc_open_file(char* name, int16_t mode, int16_t* handle) {
  return open_service(name, mode, handle, 0);
}

Status svc_open_own_file(char* name, int16_t mode, int16_t* handle) {
  return open_service(name, mode, handle, kOpenNoFollow);
}

Status svc_close_file(int16_t handle) {
  ensure_environment_checked();
  if (handle < 0 || handle == 0 || handle == 1 || handle == 2 || handle == kStandardPrinterHandle) {
    return kOk;
  }
  if (!handle_open(handle)) return translate_error(kServiceCloseFile, EBADF);
  HandleSlot& slot = handle_slot(handle);
  forget_handle_locks(handle);
  int r = 0;
  if (slot.fd >= 0) r = platform().close_file(slot.fd);
  if (slot.spawned) platform().wait_spawned();
  slot = HandleSlot{};
  // The end of a program closes the printer's handle with the others; a later write to
  // the printer must not go to the file that takes the handle next.
  forget_printer_handle(handle);
  return r < 0 ? translate_error(kServiceCloseFile, -r) : kOk;
}

Status svc_read_block(void* buffer, int32_t record, int32_t length, int16_t handle) {
  ensure_environment_checked();
  int64_t position = record < 0 ? -1 : int64_t{record} * length;
  return transfer(kServiceReadBlock, buffer, position, length, handle);
}

Status svc_write_block(const void* buffer, int32_t record, int32_t length, int16_t handle) {
  ensure_environment_checked();
  int64_t position = record < 0 ? -1 : int64_t{record} * length;
  return transfer(kServiceWriteBlock, const_cast<void*>(buffer), position, length, handle);
}

Status svc_read_at(void* buffer, int64_t offset, int32_t length, int16_t handle) {
  ensure_environment_checked();
  return transfer(kServiceReadBlock, buffer, offset < 0 ? 0 : offset, length, handle);
}

Status svc_write_at(const void* buffer, int64_t offset, int32_t length, int16_t handle) {
  ensure_environment_checked();
  return transfer(kServiceWriteBlock, const_cast<void*>(buffer), offset < 0 ? 0 : offset, length,
                  handle);
}

Status svc_read_at_serialised(void* buffer, int64_t offset, int32_t length, int16_t handle) {
  ensure_environment_checked();
  return transfer(kServiceReadBlock, buffer, offset < 0 ? 0 : offset, length, handle, false);
}

Status svc_write_at_serialised(const void* buffer, int64_t offset, int32_t length, int16_t handle) {
  ensure_environment_checked();
  return transfer(kServiceWriteBlock, const_cast<void*>(buffer), offset < 0 ? 0 : offset, length,
                  handle, false);
}

Status svc_file_size(int16_t handle, int64_t* size) {
  *size = 0;
  if (!file_handle(handle)) return kFileNotOpen;
  int64_t bytes = platform().file_size(handle_slot(handle).fd);
  if (bytes < 0) return kUnclassified;
  *size = bytes;
  return kOk;
}

Status svc_sync_file(int16_t handle) {
  if (!file_handle(handle)) return kFileNotOpen;
  int r = platform().sync_file(handle_slot(handle).fd);
  return r < 0 ? translate_error(kServiceWriteBlock, -r) : kOk;
}

Status svc_truncate_file(int16_t handle, int64_t size) {
  if (!file_handle(handle) || size < 0) return kFileNotOpen;
  int r = platform().truncate_file(handle_slot(handle).fd, size);
  return r < 0 ? translate_error(kServiceWriteBlock, -r) : kOk;
}

Status svc_reserve_file_space(int16_t handle, int64_t size) {
  if (!file_handle(handle) || size < 0) return kFileNotOpen;
  const int fd = handle_slot(handle).fd;
  const int64_t now = platform().file_size(fd);
  if (now < 0) return kUnclassified;
  if (size <= now) return kOk;
  int r = platform().reserve_file_space(fd, now, size - now);
  return r < 0 ? translate_error(kServiceWriteBlock, -r) : kOk;
}

Status svc_seek(int16_t handle, int32_t offset) {
  ensure_environment_checked();
  if (!file_handle(handle) || offset < 0) return translate_error(kServiceSeek, EBADF);
  handle_slot(handle).position = offset;
  return kOk;
}

Status svc_lock_record(int32_t record, int32_t length, int16_t handle) {
  ensure_environment_checked();
  if (!file_handle(handle)) return translate_error(kServiceLockRecord, EBADF);
  int64_t position = int64_t{record} * length;
  handle_slot(handle).position = position;
  // A platform lock of length 0 would cover everything from the position on.
  if (length <= 0) return kOk;
  return lock_region(handle, position, length);
}

Status svc_unlock_record(int32_t record, int32_t length, int16_t handle) {
  ensure_environment_checked();
  if (!file_handle(handle)) return translate_error(kServiceUnlockRecord, EBADF);
  int64_t position = int64_t{record} * length;
  handle_slot(handle).position = position;
  if (length <= 0) return kOk;
  return unlock_region(handle, position, length);
}

Status svc_date_time(char* date, char* time) {
  ensure_environment_checked();
  LocalTime t = platform().local_time();
  format_to_buffer(date, 10, "%02d/%02d/%02d", t.month, t.day, t.year - 1900);
  format_to_buffer(time, 6, "%02d:%02d", t.hour, t.minute);
  return kOk;
}

Status service(int16_t code, const ServiceArgs& a) {
  ensure_environment_checked();
  if (code < 0 || code > kServiceDateTime) return kBadFunction;
  switch (code) {
    case kServiceCreateFile:
      return svc_create_file(a.name, a.mode, a.handle_out);
    case kServiceDeleteFile:
      return svc_delete_file(a.name);
    case kServiceOpenFile:
      return svc_open_file(a.name, a.mode, a.handle_out);
    case kServiceCloseFile:
      return svc_close_file(a.handle);
    case kServiceReadBlock:
      return svc_read_block(a.buffer, a.record, a.length, a.handle);
    case kServiceWriteBlock:
      return svc_write_block(a.buffer, a.record, a.length, a.handle);
    case kServiceLockRecord:
      return svc_lock_record(a.record, a.length, a.handle);
    case kServiceUnlockRecord:
      return svc_unlock_record(a.record, a.length, a.handle);
    case kServiceOpenPrinter:
      return svc_open_printer(a.printer);
    case kServiceClosePrinter:
      return svc_close_printer();
    case kServiceConsoleNumber:
      return svc_console_number();
    case kServiceWritePrinter:
      return svc_write_printer(a.buffer, a.length);
    case kServiceNoOperation:
      return kOk;
    case kServiceSeek:
      return svc_seek(a.handle, a.record);
    case kServiceDateTime:
      return svc_date_time(a.date, a.time);
  }
  return kBadFunction;
}

int descriptor_of(int16_t handle) { return handle_open(handle) ? handle_slot(handle).fd : -1; }

void service_print_args(const char* fmt, const FormatArg* args, int count) {
  print_args(fmt, args, count);
}

// The terminal going away while the prompt waits is a hang-up (read_key takes the
// fatal exit with signal 1).
void service_wait_for_key() { read_key(0); }

}  // namespace qx

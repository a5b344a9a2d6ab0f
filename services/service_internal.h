// Pieces shared by the files of the service dispatcher; not for other callers.
#ifndef QX_SERVICES_SERVICE_INTERNAL_H_
#define QX_SERVICES_SERVICE_INTERNAL_H_

#include <cstdint>

#include "base/format.h"
#include "base/status.h"

namespace qx {

// The DOS error code of the last failed call; 0 on this platform unless set.
int& dos_error_code();

// Console lines of the dispatcher's own prompts.
void service_print_args(const char* fmt, const FormatArg* args, int count);
template <typename... Args>
void service_print(const char* fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    service_print_args(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    service_print_args(fmt, list, static_cast<int>(sizeof...(Args)));
  }
}
void service_wait_for_key();

// Record locks (record_locks.cc).
Status lock_region(int16_t handle, int64_t position, int32_t length);
Status unlock_region(int16_t handle, int64_t position, int32_t length);
// True when another station holds bytes of the range locked (a read or write of it
// fails with 6). Ranges inside a lock this process holds on the handle are free.
bool range_locked_by_other(int16_t handle, int64_t position, int64_t length, bool for_write,
                           Status* failure);
// Forgets this process's locks taken through `handle`, held-lock slots included (the
// handle is being closed, which ends its platform locks).
void forget_handle_locks(int16_t handle);
void clear_held_lock_table();

// Printers (printer_service.cc).
void close_printer_handle_for_exit();
// Handle `handle` has been closed: when the printer stood behind it, no printer is
// open any more (the handle may serve a file next).
void forget_printer_handle(int16_t handle);

// Runs the environment check once, before the first service.
void ensure_environment_checked();

}  // namespace qx

#endif  // QX_SERVICES_SERVICE_INTERNAL_H_

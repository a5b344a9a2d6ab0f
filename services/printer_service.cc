// The printer services: open printer, close printer and write to printer, by OS
// type, with the devices mapped as printer_devices.h says.
#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "platform/platform.h"
#include "services/handle_table.h"
#include "services/printer_devices.h"
#include "services/service_internal.h"
#include "services/services.h"

namespace qx {
namespace {

struct PrinterState {
  int16_t handle = -1;  // -1: no printer open
  char device[21] = {};
  int8_t index = 0;
  int16_t highest = 5;
};

PrinterState& printer() {
  static PrinterState p;
  return p;
}

// Opens `device` behind a free handle; 0 or 9.
Status open_device_handle(const char* device) {
  PrinterTarget t = open_printer_device(device);
  if (t.fd < 0) return kInvalidDevice;
  int16_t h = free_handle();
  if (h < 0) {
    platform().close_file(t.fd);
    if (t.spawned) platform().wait_spawned();
    return kInvalidDevice;
  }
  handle_slot(h) = HandleSlot{true, true, t.spawned, t.fd, 0};
  printer().handle = h;
  return kOk;
}

// Routes the standard printer handle (4) to `device`; opened at the first write.
Status use_standard_printer(const char* device, int16_t index) {
  PrinterState& p = printer();
  format_to_buffer(p.device, "%s", device);
  p.index = static_cast<int8_t>(index);
  p.handle = kStandardPrinterHandle;
  return kOk;
}

// Closes what stands behind handle 4, so that a spooled job is handed over.
void release_standard_printer() {
  HandleSlot& s = handle_slot(kStandardPrinterHandle);
  if (s.fd >= 0) {
    platform().close_file(s.fd);
    if (s.spawned) platform().wait_spawned();
  }
  s.fd = -1;
  s.spawned = false;
}

// The status of a printer write that failed with errno `err`: a full disk or file
// system is 4, anything else (a device that refuses, a spooler that has gone) 10.
Status failed_write(int err) {
  return err == ENOSPC || err == EFBIG || err == EDQUOT ? kDiskFull : kPrinterNotAttached;
}

// Writes every byte, or returns the status of the write that failed.
Status write_bytes(int16_t handle, const void* data, int32_t count) {
  HandleSlot& s = handle_slot(handle);
  if (handle == kStandardPrinterHandle && s.fd < 0) {
    PrinterTarget t = open_printer_device(printer().device[0] ? printer().device : "PRN");
    if (t.fd < 0) return kPrinterNotAttached;
    s.fd = t.fd;
    s.spawned = t.spawned;
  }
  if (count <= 0) return kOk;
  if (s.fd < 0) return kPrinterNotAttached;
  const auto* bytes = static_cast<const uint8_t*>(data);
  auto left = static_cast<size_t>(count);
  while (left > 0) {
    int64_t n = platform().write(s.fd, bytes, left);
    if (n < 0) return failed_write(static_cast<int>(-n));
    if (n == 0) return kPrinterNotAttached;
    bytes += n;
    left -= static_cast<size_t>(n);
  }
  return kOk;
}

}  // namespace

void set_highest_printer(int16_t n) { printer().highest = n; }

int16_t highest_printer() { return printer().highest; }

Status svc_open_printer(int16_t n) {
  ensure_environment_checked();
  PrinterState& p = printer();
  if (n < 0 || n > p.highest) return kInvalidDevice;
  if (p.handle != -1) svc_close_printer();
  char device[21];
  switch (os_type()) {
    case kOsDosSharing:
    case kOsDosNetwork:
    case kOsPrinterBios: {
      if (n == 0) n = 1;
      if (n > 3) {
        format_to_buffer(device, "COM%d", n - 3);
      } else {
        format_to_buffer(device, "LPT%d", n);
      }
      format_to_buffer(p.device, "%s", device);
      p.index = static_cast<int8_t>(n - 1);
      return open_device_handle(device);
    }
    case kOsNetworkShell:
      if (n <= 0) return use_standard_printer("PRN", static_cast<int16_t>(n - 1));
      if (n > 3) return kInvalidDevice;
      format_to_buffer(device, "LPT%d", n);
      return use_standard_printer(device, static_cast<int16_t>(n - 1));
    case kOsAlloy:
      return use_standard_printer("PRN", static_cast<int16_t>(n - 1));
    case kOsConcurrentDos:
      if (n == 0) n = 1;
      format_to_buffer(device, "LPT%d", n);
      return use_standard_printer(device, static_cast<int16_t>(n - 1));
    default:
      // Other types open the device left by an earlier call; none at first.
      if (!p.device[0]) return kInvalidDevice;
      return open_device_handle(p.device);
  }
}

Status svc_close_printer() {
  ensure_environment_checked();
  PrinterState& p = printer();
  if (p.handle == -1) return kOk;
  if (p.handle == kStandardPrinterHandle) {
    release_standard_printer();
  } else if (os_type() == kOsDosSharing || os_type() == kOsDosNetwork ||
             os_type() == kOsPrinterBios || handle_open(p.handle)) {
    svc_close_file(p.handle);
  }
  p.handle = -1;
  return kOk;
}

Status svc_write_printer(const void* data, int32_t count) {
  ensure_environment_checked();
  PrinterState& p = printer();
  if (p.handle == -1) {
    if (svc_open_printer(0) != kOk) return kNoPrinter;
    Status s = write_bytes(p.handle, data, count);
    svc_close_printer();
    return s;
  }
  return write_bytes(p.handle, data, count);
}

void close_printer_handle_for_exit() { svc_close_printer(); }

void forget_printer_handle(int16_t handle) {
  if (printer().handle == handle) printer().handle = -1;
}

}  // namespace qx

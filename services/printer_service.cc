// The printer services: open printer, close printer and write to printer, by OS
// type, with the devices mapped as printer_devices.h says. A failed open, write or
// close is returned to the caller and kept, with what it met, for its message.
#include <cerrno>
#include <cstring>
#include <string>

#include "base/format.h"
#include "platform/platform.h"
#include "services/error_reason.h"
#include "services/handle_table.h"
#include "services/pdf_printer_job.h"
#include "services/printer_devices.h"
#include "services/service_internal.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kDeviceNameSize = 21;
constexpr int kDrawingReasonSize = 64;

// What the last failed printer call met: an errno, a refused setting, or a spooler
// command that ended with another exit status than 0.
struct PrinterFailure {
  char device[kDeviceNameSize] = {};
  int error = 0;
  const char* refusal = nullptr;
  int exit_status = 0;
  char drawing[kDrawingReasonSize] = {};  // why a PDF could not be drawn, when it could not
};

struct PrinterState {
  int16_t handle = -1;  // -1: no printer open
  char device[kDeviceNameSize] = {};
  int8_t index = 0;
  int16_t highest = 5;
  int16_t number = 0;       // the printer number of the open, whose language a PDF follows
  int16_t page_length = 0;  // of the report being printed; 0 when not known
  PrinterFailure failure;
};

PrinterState& printer() {
  static PrinterState p;
  return p;
}

void keep_failure(const char* device, int error, const char* refusal = nullptr,
                  int exit_status = 0) {
  PrinterFailure& f = printer().failure;
  format_to_buffer(f.device, "%s", device);
  f.error = error;
  f.refusal = refusal;
  f.exit_status = exit_status;
}

// The status of an open that failed: another station's job on the device is "not
// attached" (10), which the programs offer to wait for; anything else is 9.
Status failed_open(const char* device, const PrinterTarget& t) {
  keep_failure(device, -t.fd, t.refusal);
  return t.fd == -EAGAIN ? kPrinterNotAttached : kInvalidDevice;
}

// The status of a write that failed with errno `err`: a full disk or file system is 4,
// anything else (a device that refuses, a spooler that has gone) 10.
Status failed_write(const char* device, int err) {
  keep_failure(device, err);
  return err == ENOSPC || err == EFBIG || err == EDQUOT ? kDiskFull : kPrinterNotAttached;
}

// A PDF of a pdf: job that could not be drawn or written: 4 for a full disk, 10
// otherwise, with the file (without its folder, which the setting names) and the reason.
Status failed_drawing(const char* device, const DrawOutcome& outcome) {
  keep_failure(device, outcome.error);
  PrinterFailure& f = printer().failure;
  const size_t slash = outcome.file.rfind('/');
  const std::string file = slash == std::string::npos ? outcome.file : outcome.file.substr(slash + 1);
  char reason[48];
  if (outcome.fault) {
    format_to_buffer(reason, "%s", outcome.fault);
  } else {
    error_reason(outcome.error, reason, sizeof reason);
  }
  format_to_buffer(f.drawing, "%s: %s", file.c_str(), reason);
  const int err = outcome.error;
  return err == ENOSPC || err == EFBIG || err == EDQUOT ? kDiskFull : kPrinterNotAttached;
}

const char* standard_device() { return printer().device[0] ? printer().device : "PRN"; }

// Opens `device` behind a free handle; 0, 9 or 10.
Status open_device_handle(const char* device) {
  PrinterTarget t = open_printer_device(device, printer().number);
  if (t.fd < 0) return failed_open(device, t);
  int16_t h = free_handle();
  if (h < 0) {
    platform().close_file(t.fd);
    if (t.spawned) platform().wait_spawned();
    keep_failure(device, EMFILE);
    return kInvalidDevice;
  }
  handle_slot(h) = HandleSlot{true, true, t.spawned, t.fd, 0};
  handle_slot(h).pdf_job = t.pdf;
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

// Closes the descriptor of a printer slot and, for a spooler command, waits for it to
// end. A close that fails or a spooler that ends with another status than 0 (it did
// not take the job) is 10.
Status close_printer_slot(HandleSlot& s, const char* device) {
  Status result = kOk;
  if (s.fd >= 0 && s.pdf_job) {
    DrawOutcome finished = finish_pdf_job(s.fd);
    if (!finished.ok()) result = failed_drawing(device, finished);
  } else if (s.fd >= 0) {
    int r = platform().close_file(s.fd);
    if (r < 0) result = failed_write(device, -r);
    if (s.spawned) {
      int exit_status = platform().wait_spawned();
      if (exit_status != 0 && result == kOk) {
        keep_failure(device, 0, nullptr, exit_status);
        result = kPrinterNotAttached;
      }
    }
  }
  s.fd = -1;
  s.spawned = false;
  s.pdf_job = false;
  return result;
}

// Writes every byte, or returns the status of the write that failed.
Status write_bytes(int16_t handle, const void* data, int32_t count) {
  HandleSlot& s = handle_slot(handle);
  const char* device = handle == kStandardPrinterHandle ? standard_device() : printer().device;
  if (handle == kStandardPrinterHandle && s.fd < 0) {
    PrinterTarget t = open_printer_device(device, printer().number);
    if (t.fd < 0) {
      keep_failure(device, -t.fd, t.refusal);
      return kPrinterNotAttached;
    }
    s.fd = t.fd;
    s.spawned = t.spawned;
    s.pdf_job = t.pdf;
  }
  if (count <= 0) return kOk;
  if (s.fd < 0) return failed_write(device, EBADF);
  if (s.pdf_job) {
    // The drawing starts with the job's first bytes: the report has told its page
    // length by then.
    DrawOutcome started = start_pdf_drawing(printer().page_length);
    if (!started.ok()) return failed_drawing(device, started);
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  auto left = static_cast<size_t>(count);
  while (left > 0) {
    int64_t n = platform().write(s.fd, bytes, left);
    if (n < 0) return failed_write(device, static_cast<int>(-n));
    if (n == 0) return failed_write(device, EIO);
    bytes += n;
    left -= static_cast<size_t>(n);
  }
  return kOk;
}

}  // namespace

void set_highest_printer(int16_t n) { printer().highest = n; }

void set_printer_page_length(int16_t lines) { printer().page_length = lines; }

int16_t highest_printer() { return printer().highest; }

Status svc_open_printer(int16_t n) {
  ensure_environment_checked();
  PrinterState& p = printer();
  if (n < 0 || n > p.highest) return kInvalidDevice;
  if (p.handle != -1) ignore_status(svc_close_printer());
  p.failure = PrinterFailure{};
  p.number = n;
  char device[kDeviceNameSize];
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
  Status s = kOk;
  if (p.handle == kStandardPrinterHandle) {
    s = close_printer_slot(handle_slot(kStandardPrinterHandle), standard_device());
  } else if (handle_open(p.handle)) {
    s = close_printer_slot(handle_slot(p.handle), p.device);
    handle_slot(p.handle) = HandleSlot{};
  }
  p.handle = -1;
  return s;
}

Status svc_write_printer(const void* data, int32_t count) {
  ensure_environment_checked();
  PrinterState& p = printer();
  if (p.handle == -1) {
    if (svc_open_printer(0) != kOk) return kNoPrinter;
    Status s = write_bytes(p.handle, data, count);
    Status closed = svc_close_printer();
    return s != kOk ? s : closed;
  }
  return write_bytes(p.handle, data, count);
}

bool describe_printer_failure(char* out, size_t size) {
  const PrinterFailure& f = printer().failure;
  if (!f.device[0]) return false;
  char target[64];
  describe_printer_device(f.device, target, sizeof target);
  char reason[64];
  if (f.drawing[0]) {
    format_to_buffer(reason, "%s", f.drawing);
  } else if (f.refusal) {
    format_to_buffer(reason, "%s", f.refusal);
  } else if (f.error == 0) {
    format_to_buffer(reason, "spooler ended with status %d", f.exit_status);
  } else {
    error_reason(f.error, reason, sizeof reason);
  }
  format_to_buffer(out, size, "%s (%s): %s", f.device, target, reason);
  return true;
}

bool describe_printer_output(char* device, size_t device_size, char* target,
                             size_t target_size) {
  const PrinterState& p = printer();
  if (!p.device[0]) return false;
  format_to_buffer(device, device_size, "%s", p.device);
  describe_printer_output_target(p.device, target, target_size);
  return true;
}

void close_printer_handle_for_exit() { ignore_status(svc_close_printer()); }

void forget_printer_handle(int16_t handle) {
  if (printer().handle == handle) printer().handle = -1;
}

}  // namespace qx

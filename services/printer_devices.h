// Where a printer device's output goes. The setting QXPRINTER_<DEVICE> (for example
// QXPRINTER_LPT1) maps a device name (PRN, LPT1 to LPT3, COM1, COM2, AUX) to:
//   /dev/usb/lp0 or any path   the device file or a file, written at its end
//   spool:DIR                  a new file DIR/<device>-<date>-<time>-<n>.PRN per job
//   lp:NAME                    the spooler command "lp -d NAME" (no shell involved);
//                              NAME is one word, a setting with more is refused
//   command:PROGRAM ARGS...    any spooler command, split at blanks (no shell involved)
//   pdf:DIR                    a new PDF in DIR per job (services/pdf_printer_job.h)
// Without the setting, output goes to the file "<device>.PRN" in the current
// directory, so nothing printed is lost.
//
// A device file or a file (the default one included) is held with an exclusive lock
// from the printer's open to its close, so that two stations' jobs never mix: while
// one station prints on it, another's open fails with EAGAIN. Every write goes
// straight to it.
#ifndef QX_SERVICES_PRINTER_DEVICES_H_
#define QX_SERVICES_PRINTER_DEVICES_H_

#include <cstddef>
#include <cstdint>

namespace qx {

struct PrinterTarget {
  int fd = -1;           // platform descriptor, or -errno
  bool spawned = false;  // a pipe to a spooler command
  // Why the setting was refused before anything was opened (fd is then -EINVAL).
  const char* refusal = nullptr;
  bool pdf = false;  // the job file of a pdf: job
};

// Opens the destination of `device` for writing, for a job of printer number
// `printer` (whose language a PDF follows).
PrinterTarget open_printer_device(const char* device, int16_t printer);

// Where the output of `device` goes, as messages name it: the setting as it stands
// ("/dev/full", "lp:office"), or the default file ("LPT1.PRN").
void describe_printer_device(const char* device, char* out, size_t size);

// Where the output of `device` has landed, for the end of a report: a file or device
// by its full name ("/home/pay/LPT1.PRN"), a spool setting by the last job's file
// this process made there, a pdf setting by the last job's PDF, a spooler command as
// its setting stands.
void describe_printer_output_target(const char* device, char* out, size_t size);

}  // namespace qx

#endif  // QX_SERVICES_PRINTER_DEVICES_H_

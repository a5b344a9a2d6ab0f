// Where a printer device's output goes. The setting QXPRINTER_<DEVICE> (for example
// QXPRINTER_LPT1) maps a device name (PRN, LPT1 to LPT3, COM1, COM2, AUX) to:
//   /dev/usb/lp0 or any path   the device file or a file, written at its end
//   spool:DIR                  a new file DIR/<device>-<date>-<time>-<n>.PRN per job
//   lp:NAME                    the spooler command "lp -d NAME" (no shell involved)
//   command:PROGRAM ARGS...    any spooler command, split at blanks (no shell involved)
// Without the setting, output goes to the file "<device>.PRN" in the current
// directory, so nothing printed is lost.
#ifndef QX_SERVICES_PRINTER_DEVICES_H_
#define QX_SERVICES_PRINTER_DEVICES_H_

namespace qx {

struct PrinterTarget {
  int fd = -1;          // platform descriptor, or -errno
  bool spawned = false;  // a pipe to a spooler command
};

// Opens the destination of `device` for writing.
PrinterTarget open_printer_device(const char* device);

}  // namespace qx

#endif  // QX_SERVICES_PRINTER_DEVICES_H_

// The life of the chosen print destination around one report: start_print before the
// first line, finish_report after the last, stop_print to release the device; and the
// printer set-up strings of the print modes.
//
// Printer record (record printer + 33 of UTCONFIG.DAT, 810 bytes):
//   25 + 15m   mode-start string of print mode m (0..9), zero-terminated, at most 14 bytes
//   175 + 15m  mode-end string of print mode m
// Station record: 225 auxiliary-port start string, 250 its end string, 275 the
// clear-screen string of a report on a terminal, 807 the screen type.
#ifndef QX_REPORT_PRINT_DEVICE_H_
#define QX_REPORT_PRINT_DEVICE_H_

#include <cstdint>

namespace qx {

inline constexpr int16_t kSendModeStart = -1;
inline constexpr int16_t kSendModeEnd = -2;
inline constexpr int16_t kPrinterNotAsked = 99;  // read as printer 0

// With a printer number (0..highest, or 99) reads that printer's record into the
// print state; with -1 sends the mode-start string of `mode` to the printer, with -2
// its mode-end string. Configuration failures are shown at location 78; the printer
// record then stays as it was.
void printer_setup(int16_t printer, int16_t mode);

// Prepares the destination for the first line and turns the key check on; a failure
// of an earlier report is forgotten.
void start_print();
// The same for a report that goes on after the stop dialogue (the print file opened
// again at its end): a report that has stopped at a failed write stays stopped.
void resume_print();

// Ends the report on the device: the screen's end-of-report pause, the auxiliary
// port's end string, the print file's last page and its close.
void finish_report();

// Releases the device and resets the print state: destination 0, no print file.
void stop_print();

}  // namespace qx

#endif  // QX_REPORT_PRINT_DEVICE_H_

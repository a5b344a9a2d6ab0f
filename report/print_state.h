// The print state: what the choice of destination and the report output share for
// the life of one report (destination, print mode, print file, line on page, the key
// check) and the line being assembled.
#ifndef QX_REPORT_PRINT_STATE_H_
#define QX_REPORT_PRINT_STATE_H_

#include <cstdint>

#include "base/status.h"
#include "data/layout_item.h"
#include "data/print_layout.h"
#include "platform/platform.h"
#include "services/station_record.h"

namespace qx {

// Destinations; 0 is none selected (0xFF after the layout was released).
inline constexpr uint8_t kToScreen = 'S';
inline constexpr uint8_t kToPrinter = 'P';
inline constexpr uint8_t kToPrintMode = 'C';  // a printer in print mode 0..9
inline constexpr uint8_t kToAuxPort = 'A';
inline constexpr uint8_t kToFile = 'F';

inline constexpr int16_t kNoPrintFile = 255;   // print file handle: no file open
// A print file's name: as long as the system can open (platform/platform.h), and the NUL.
inline constexpr int kPrintFileNameSize = kPathLimit + 1;
inline constexpr int kPrintLineSize = 246;     // a report width of 243 and the line end
inline constexpr int kPrinterRecordSize = kStationRecordSize;

struct PrintState {
  int16_t print_mode = 0;  // 0 compressed, 1..9 numbered modes; kept between selections
  char print_file_name[kPrintFileNameSize] = {};
  uint8_t line_on_page = 0;
  int16_t key_check_on = 0;
  int16_t lock_key_count = 0;
  uint8_t printer_record[kPrinterRecordSize] = {};

  // Report output.
  LayoutItem current_item = {};
  const LayoutItem* current_entry = nullptr;  // memory table: the current item's place
  int32_t current_record = 0;                 // layout file: the current item's record
  int16_t repetition_index = 0;
  bool set_key_check = true;  // the key check of the set being printed
  char line_buffer[kPrintLineSize] = {};

  // The report's first failed write since start_print (report/print_failure.h); 0
  // while every line has reached its destination.
  Status write_failure = 0;
  // The printer the destination dialogue opened (0 when no number was asked).
  int16_t printer = 0;
  // The report's pages ended since start_print, and whether the user stopped it (the
  // stop dialogue's Abort or Module Menu): the end of the report says so.
  int32_t pages_printed = 0;
  bool stopped_by_user = false;

  // What start_print switched off for a report on the screen.
  bool screen_suspended = false;
  int16_t saved_recording = 0;
  int16_t saved_full_screen = 0;
};

PrintState& print_state();

// The destination and the print file handle live in the print control block.
inline uint8_t& print_destination() { return print_layout().destination; }
inline int16_t& print_file_handle() { return print_layout().print_file_handle; }

// No print file and no destination: the state every program starts with.
void reset_print_state();

// Fills buffer with `width` spaces and ends it.
void fill_line(char* buffer, int width);

}  // namespace qx

#endif  // QX_REPORT_PRINT_STATE_H_

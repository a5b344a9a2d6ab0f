/*
 * Takes a report's destination through its stages by switching on print_destination() at each one:
 * readying it, ending the output and letting it go. start_print clears what the last report left
 * and continues into resume_print, which is also the way back into an interrupted report.
 * PrintState carries what one stage leaves for the next, such as the console flags saved for the
 * screen and line_on_page, which tells whether a page is still open. finish_report has to run
 * before stop_print, which wipes the destination that both switch on.
 */
#include "report/print_device.h"

#include <cstring>

#include "console/screen_header.h"
#include "data/file_names.h"
#include "data/print_layout.h"
#include "report/print_failure.h"
#include "report/print_file_buffer.h"
#include "report/print_line.h"
#include "report/print_outcome.h"
#include "report/print_state.h"
#include "report/screen_view.h"
#include "services/console_state.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "services/services.h"
#include "services/station_record.h"

namespace qx {

namespace {

constexpr int16_t kDeviceLocation = 78;
constexpr int kPrinterRecordBase = 33;
constexpr int kModeStartByte = 25;
constexpr int kModeEndByte = 175;
constexpr int kModeStringSize = 15;
constexpr int16_t kReportAttribute = 1;

// A station string through the console output stream, not recorded on the screen.
void send_station_string(int offset) {
  ConsoleState& c = console_state();
  int16_t recording = c.recording;
  if (c.recording > 0) --c.recording;
  print("%.*s", kStationStringSize, station_text(offset));
  c.recording = recording;
}

// Mode 3 has its start string at byte 25 + 15 * 3 = 70 and its end string at 175 + 45 = 220. Mode
// 10 would give 25 + 150 = 175, already inside the end strings, so modes outside 0 to 9 send
// nothing. The string goes through write_report_to_printer, so a stopped report sends none.
void send_mode_string(int base, int16_t mode) {
  if (mode < 0 || mode > 9) return;
  const uint8_t* s = print_state().printer_record + base + kModeStringSize * mode;
  int32_t length =
      static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(s), kModeStringSize - 1));
  write_report_to_printer(s, length);
}

// The screen gets the report as scrolling lines: the window recording and direct
// cursor-addressed writing are switched off until finish_report.
void start_screen_report() {
  ConsoleState& c = console_state();
  set_attributes(kReportAttribute);
  if (station_record()[kStationVideoMethod] != 0) {
    for (int16_t row = 0; row < kScreenRows; ++row) {
      print_at(row, 0, kReportAttribute, "%*r", kScreenColumns, ' ');
    }
    move_cursor(0, 0);
  } else {
    print_at(0, 0, kReportAttribute, "%.*s", kStationStringSize, station_text(kStationReportClear));
  }
  move_cursor(23, 0);
  PrintState& p = print_state();
  // Saved only the first time: a second start before finish_screen_report would otherwise store
  // the zeros set below as the values to restore.
  if (!p.screen_suspended) {
    p.saved_recording = c.recording;
    p.saved_full_screen = c.full_screen;
    p.screen_suspended = true;
  }
  c.recording = 0;
  c.full_screen = 0;
  start_screen_view();
}

void finish_screen_report() {
  PrintState& p = print_state();
  if (p.line_on_page != 0) {
    char prompt[sizeof kContinuePrompt + 2];
    format_to_buffer(prompt, "\n\n%s", kContinuePrompt);
    pause_screen_view(prompt);
    blank_line(23);
  }
  if (p.screen_suspended) {
    ConsoleState& c = console_state();
    c.recording = p.saved_recording;
    c.full_screen = p.saved_full_screen;
    p.screen_suspended = false;
    forget_terminal_state();
  }
  discard_typed_keys();
}

void open_print_file_at_end() {
  if (print_file_handle() != kNoPrintFile) return;
  discard_print_file_lines();
  char name[kPrintFileNameSize];
  std::memcpy(name, print_state().print_file_name, sizeof name);
  int16_t handle = -1;
  Status s = svc_open_own_file(name, 3, &handle);
  if (s != kOk) {
    show_message(kDeviceLocation, s, name);
    stop_at_print_file_open(s);  // no line of the report can reach the file
    return;
  }
  print_file_handle() = handle;
}

void read_printer_record(int16_t printer) {
  if (printer == kPrinterNotAsked) printer = 0;
  char name[kFileNameSize];
  configuration_file_name(name, sizeof name);
  int16_t handle = -1;
  Status s = svc_open_file(name, 0, &handle);
  if (s != kOk) {
    show_message(kDeviceLocation, s, name);
    return;
  }
  // Read into a local block and copied only on success, so a read that fails partway cannot leave
  // a mixed record behind. Printer 2 is record 35.
  uint8_t record[kPrinterRecordSize];
  s = svc_read_block(record, printer + kPrinterRecordBase, kPrinterRecordSize, handle);
  if (s == kOk) {
    std::memcpy(print_state().printer_record, record, sizeof record);
  } else {
    show_message(kDeviceLocation, s, name);
  }
  ignore_status(svc_close_file(handle));
}

}  // namespace

void printer_setup(int16_t printer, int16_t mode) {
  if (printer == kSendModeStart) {
    send_mode_string(kModeStartByte, mode);
  } else if (printer == kSendModeEnd) {
    send_mode_string(kModeEndByte, mode);
  } else if (printer >= 0) {
    read_printer_record(printer);
  }
}

void start_print() {
  // Has to come before resume_print: while a failure is held, write_report_to_printer would drop
  // the mode-start string, and a failed open of the print file must be kept for this report.
  clear_print_failure();
  print_state().pages_printed = 0;
  print_state().stopped_by_user = false;
  resume_print();
}

void resume_print() {
  PrintState& p = print_state();
  p.key_check_on = 1;
  p.lock_key_count = 0;
  // A printer that draws its pages (a pdf: destination) ends them where end_page does.
  set_printer_page_length(print_layout_loaded() ? print_page().page_length : 0);
  switch (print_destination()) {
    case kToAuxPort:
      send_station_string(kStationAuxBefore);
      break;
    case kToPrintMode:
      printer_setup(kSendModeStart, p.print_mode);
      break;
    case kToFile:
      open_print_file_at_end();
      break;
    case kToScreen:
      start_screen_report();
      break;
  }
}

void finish_report() {
  // The printer destinations have no case here: their last page is ended in stop_print, before the
  // close.
  switch (print_destination()) {
    case kToAuxPort:
      send_station_string(kStationAuxAfter);
      break;
    case kToFile:
      if (print_file_handle() != kNoPrintFile) {
        if (print_state().line_on_page != 0) end_page();
        close_print_file();
      }
      break;
    case kToScreen:
      finish_screen_report();
      break;
  }
}

void stop_print() {
  PrintState& p = print_state();
  switch (print_destination()) {
    case kToAuxPort:
      // finish_report may already have sent the end string, so ending the page gets its own start
      // and end strings.
      if (p.line_on_page != 0) {
        send_station_string(kStationAuxBefore);
        end_page();
        send_station_string(kStationAuxAfter);
      }
      break;
    case kToPrinter:
    case kToPrintMode:
      // The order matters: the page ends before the mode-end string goes out, and the outcome is
      // kept after the close, whose failure counts too.
      if (p.line_on_page != 0) end_page();
      if (print_destination() == kToPrintMode) printer_setup(kSendModeEnd, p.print_mode);
      note_printer_close(svc_close_printer());
      keep_print_outcome();
      break;
    case kToFile:
      // A report that was not finished keeps its lines.
      if (print_file_handle() != kNoPrintFile && print_file_handle() > 0)
        ignore_status(flush_print_file());
      keep_print_outcome();
      break;
    case kToScreen:
      screen_header(kHeaderResetOnly);
      break;
  }
  // Reset after the switch, since the steps above still need the destination and the file handle.
  print_destination() = 0;
  p.print_file_name[0] = '\0';
  p.line_on_page = 0;
  print_file_handle() = -1;
}

}  // namespace qx

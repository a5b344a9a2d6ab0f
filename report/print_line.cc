/*
 * Sends assembled report lines to the print destination and keeps the line and page counts.
 * print_line copies the caller's text, adds the line end where it is needed and leaves the choice
 * of writer to write_line. The screen pause, the page padding and the page counter all work from
 * the line count in the print state. end_page pads through print_line too, so padding lines are
 * counted and can meet the key check.
 */
#include "report/print_line.h"

#include <cstring>

#include "base/format.h"
#include "data/print_layout.h"
#include "report/print_failure.h"
#include "report/print_file_buffer.h"
#include "report/print_keys.h"
#include "report/print_state.h"
#include "report/screen_view.h"
#include "services/console_state.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/services.h"
#include "services/signal_hold.h"
#include "services/station_record.h"

namespace qx {

namespace {

constexpr int kScreenPauseLines = 20;
constexpr int kScreenWidth = 80;
constexpr char kFormFeed = '\f';

bool all_spaces(const char* line, int length) {
  for (int i = 0; i < length; ++i) {
    if (line[i] != ' ') return false;
  }
  return true;
}

// The console output stream, as a report on the screen or the auxiliary port uses it.
void write_to_console_stream(const char* line) {
  ConsoleState& c = console_state();
  int16_t recording = c.recording;
  if (print_destination() == kToAuxPort && c.recording > 0) --c.recording;  // not the screen's
  print("%s", line);
  c.recording = recording;
}

void pause_screen_page() {
  char prompt[kScreenWidth + 4];
  format_to_buffer(prompt, "%-79.79s", kContinuePrompt);
  pause_screen_view(prompt);
  // Forty blanks cover the 29 characters of the prompt, and the last carriage return puts the
  // cursor back at column 0.
  print("\r%40s\r", " ");
}

void write_line(const char* line, int length) {
  switch (print_destination()) {
    case kToAuxPort:
      write_to_console_stream(line);
      break;
    case kToPrinter:
    case kToPrintMode:
      write_report_to_printer(line, length);
      break;
    case kToFile:
      write_print_file(line, length);
      break;
    case kToScreen: {
      uint8_t on_page = print_state().line_on_page;
      if (on_page % kScreenPauseLines == 0 && on_page != 0) pause_screen_page();
      show_screen_line(line, length);  // cut at the terminal's width, with its line end
      break;
    }
  }
}

}  // namespace

bool key_waiting() {
  read_key(-1);
  return console_state().look_ahead != 0;
}

void discard_typed_keys() {
  while (key_waiting()) read_key(0);
}

void print_line(char* buffer) {
  act_on_noted_signal();  // between two lines nothing of the report is half written
  PrintState& p = print_state();
  uint8_t destination = print_destination();
  char line[kPrintLineSize];
  int length = static_cast<int>(strnlen(buffer, kReportWidthLimit));
  std::memcpy(line, buffer, static_cast<size_t>(length));
  bool printer =
      destination == kToPrinter || destination == kToPrintMode || destination == kToAuxPort;
  if (printer && all_spaces(line, length)) length = 0;
  if (destination != kToScreen) {  // the screen view adds its own line end
    line[length++] = '\r';
    line[length++] = '\n';
  }
  line[length] = '\0';
  write_line(line, length);
  // Counting and refilling come before the key check, which may leave the report and not return.
  ++p.line_on_page;
  fill_line(buffer, print_page().report_width);
  if (p.set_key_check) check_print_keys();
}

void end_page() {
  PrintState& p = print_state();
  if (print_destination() == kToScreen) {
    char prompt[kScreenWidth + 4];
    format_to_buffer(prompt, "\n\n%-79.79s", kContinuePrompt);
    pause_screen_view(prompt);
    print("\r");
  } else if (!print_layout_loaded()) {
    // print_line refills its buffer to the report width, and form_feed has room for just one
    // character and the terminator.
    print_page().report_width = 1;
    char form_feed[2] = {kFormFeed, '\0'};
    print_line(form_feed);
  } else {
    // A page length below the line count leaves the page as it is.
    while (p.line_on_page < print_page().page_length) {
      fill_line(p.line_buffer, print_page().report_width);
      print_line(p.line_buffer);
    }
  }
  if (print_destination() == kToFile) ignore_status(flush_print_file());
  // Tested after the padding, so blank lines or a form feed alone make a page, while a screen page
  // without lines is not counted.
  if (p.line_on_page > 0) ++p.pages_printed;
  p.line_on_page = 0;
}

}  // namespace qx

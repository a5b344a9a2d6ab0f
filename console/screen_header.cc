/*
 * Clears the console and draws the fixed parts of a program screen. A reset has to come before the
 * drawing because it wipes whatever was printed earlier, and the kept message line is shown last.
 * That line waits in a static buffer which the reset does not touch, so it can be stored before
 * the screen is cleared and printed afterwards.
 */
#include "console/screen_header.h"

#include <cstring>

#include "base/format.h"
#include "base/text_helpers.h"
#include "data/screen_formats.h"
#include "services/company_file.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_bios.h"
#include "services/screen_output.h"
#include "services/screen_terminal.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr int16_t kHeaderFlags = 4;
constexpr int16_t kTitleFlags = 1;
constexpr int kScreenWidth = 80;
constexpr int kDescriptorTitleSize = kCompanyRecordSize - kProductTitleOffset;
constexpr int16_t kMessageLineRow = 23;
constexpr int16_t kMessageLineFlags = 2;
constexpr int kKeptLineSize = 80;  // 79 columns and the NUL: column 79 would wrap

// The line kept for the message line of the next screen (keep_for_message_line).
char* kept_message_line() {
  static char line[kKeptLineSize] = "";
  return line;
}

void show_kept_message_line() {
  char* line = kept_message_line();
  if (!line[0]) return;
  blank_line(kMessageLineRow);
  print_at(kMessageLineRow, 0, kMessageLineFlags, "%s", line);
  set_attributes(0);
  message_line_flag() = 1;
  line[0] = '\0';
}

// Closes windows 9 down to 1 without repainting them.
void drop_windows() {
  ConsoleState& c = console_state();
  for (int w = kWindowCount - 1; w >= 1; --w) {
    WindowRecord& r = c.windows[w];
    // Released only while the heap still reports a size for the block. The record is cleared
    // either way, so no pointer to released cells remains in it.
    if (r.buffer_size != 0 && r.cells && heap_block_size(r.cells) > 0) heap_release(r.cells);
    r = WindowRecord{};
  }
}

void reset_screen() {
  ConsoleState& c = console_state();
  drop_windows();
  // Off until the clear has gone out, so that it is not recorded as window content. Depth 0 makes
  // window 0, the whole screen, the current one.
  c.recording = 0;
  c.depth = 0;
  WindowRecord& w = c.windows[0];
  w.row = 0;
  w.column = 0;
  set_up_whole_screen_window();
  if (directly_driven()) {
    bios_clear_screen(c.attribute_word);
    move_cursor(0, 0);
  } else {
    StationString clear = station_string(kStationClearScreen);
    // Zeroed and one byte longer than kStationStringSize, so that a copied string of up to that
    // length ends in a NUL.
    char text[kStationStringSize + 1] = {};
    std::memcpy(text, clear.text, clear.length);
    print_at(0, 0, kHeaderFlags, "%s", text);
    forget_terminal_state();
  }
  c.recording = 1;
}

// Text centred on the screen: column 40 - length / 2.
int16_t centred(int length) { return static_cast<int16_t>(40 - length / 2); }

void draw_company() {
  const char* code = program_context().company;
  if (code[0] == '\0' || std::strcmp(code, "  ") == 0 || std::strcmp(code, "00") == 0) return;
  char name[kCompanyRecordSize];
  std::strncpy(name, company_name(), sizeof name - 1);
  name[sizeof name - 1] = '\0';
  // Trailing blanks are dropped so that the centring counts only the visible name.
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
  char text[kScreenWidth + 1];
  // Cut to the screen's width, so that a long name cannot run past row 1.
  int length = format_to_buffer(text, sizeof text, " %2s-%s ", code, name);
  // A ten-letter name with a two-character code makes 15 characters, so it starts at column 40 - 7
  // = 33.
  print_at(1, centred(length), kHeaderFlags, "%s", text);
}

void draw_header() {
  const ProgramContext& p = program_context();
  char line = station_text(kStationBoxChars)[1];
  // The rules come first because the help text, the company and the console number are printed
  // over them.
  print_at(1, 0, kHeaderFlags, "%s", fill_string(line, kScreenWidth));
  print_at(21, 0, kHeaderFlags, "%s", fill_string(line, kScreenWidth));
  print_at(21, 5, kHeaderFlags, "F1=Help");
  // With a two-digit program number the fields fill the row exactly: 25 + 2 + 23 + 5 + 4 + 4 + 2 +
  // 1 + 5 + 1 + 8 = 80. The blanks in the middle leave room for the centred title printed next.
  print_at(0, 0, kHeaderFlags, "%-25.25s  %s     Ver.%4.4s%02.2d:%5.5s %8.8s",
           product_title(p.module), fill_string(' ', 23), p.module, p.program_number, p.version,
           station_text(kStationWorkingDate));
  print_at(0, centred(static_cast<int>(strnlen(p.title, sizeof p.title))), kTitleFlags, "%s",
           p.title);
  draw_company();
  if (std::strcmp(p.module, "UTIL") == 0 || std::strcmp(p.module, "QXBU") == 0) {
    print_at(1, 58, kHeaderFlags, "Console:%02d", p.console);
  }
}

}  // namespace

const char* product_title(const char* module) {
  if (std::strcmp(module, "UTIL") == 0) return "Varnolite+ Pelmora";
  if (std::strcmp(module, "QXBU") == 0) return "Varnolite+ Betra";
  // Static because the caller gets a pointer to it; the next call that reads the descriptor
  // overwrites the text.
  static char title[kDescriptorTitleSize + 1];
  std::memcpy(title, company_descriptor() + kProductTitleOffset, kDescriptorTitleSize);
  title[kDescriptorTitleSize] = '\0';
  return title;
}

void keep_for_message_line(const char* text) {
  format_to_buffer(kept_message_line(), kKeptLineSize, "%s", text);
}

int16_t screen_header(int16_t mode) {
  set_attributes(0);
  if (mode == kHeaderResetAndDraw || mode == kHeaderResetOnly) reset_screen();
  if (mode == kHeaderResetAndDraw || mode == kHeaderDrawOnly) draw_header();
  // Modes -1 and -2 leave the line kept for a later call of mode 0.
  if (mode == kHeaderResetAndDraw) show_kept_message_line();
  if (mode > 0) blank_screen_area(mode);
  return 0;
}

}  // namespace qx

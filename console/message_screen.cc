#include "console/message_screen.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "base/text_helpers.h"
#include "console/abort_prompt.h"
#include "console/field_editor.h"
#include "console/help.h"
#include "console/message_window.h"
#include "services/console_state.h"
#include "services/heap.h"
#include "services/keys.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr int16_t kMessageFlags = 2;
constexpr int16_t kPromptRow = 22;
constexpr uint8_t kManualHelp = 'R';
constexpr int kScreenWidth = 80;
constexpr int kRecordTextOffset = 3;
constexpr int kRecordTextSize = 61;
constexpr int kNextRecordOffset = 64;

// The message line is a line of the screen: with a window open (the window form did
// not fit) it is written in screen coordinates, not clipped into the window.
void show_on_line_23(const char* shown_line) {
  ConsoleState& c = console_state();
  const int16_t depth = c.depth;
  c.depth = 0;
  print_at(kMessageRow, 0, kMessageFlags, "%*r", kScreenWidth, ' ');
  // The line ends at the screen's edge: a character past column 79 would wrap onto
  // row 24, and on a directly driven screen scroll the whole screen.
  print_at(kMessageRow, 0, kMessageFlags, "\a%.80s", shown_line);
  c.depth = depth;
}

// The record's text used as a format with the caller's text as its argument.
void format_record_line(char* line, const uint8_t* record, const char* text) {
  char format[kRecordTextSize + 1] = {};
  std::memcpy(format, record + kRecordTextOffset, kRecordTextSize);
  format_to_buffer(line, kWindowLineSize, format, text);
}

// Fills the text lines from the record and its continuation records: at most `count`
// lines, so a chain that loops ends after the message's line count.
void fill_text_lines(char* lines, int count, const MessageScreenForm& form) {
  uint8_t record[kMessageRecordSize];
  std::memcpy(record, form.record, sizeof record);
  format_record_line(lines, record, form.text);
  for (int i = 1; i < count; ++i) {
    int32_t next = get_be32s(record + kNextRecordOffset);
    if (next <= 0 || form.file < 0) break;
    if (svc_read_block(record, next, kMessageRecordSize, form.file) != kOk) break;
    format_record_line(lines + i * kWindowLineSize, record, form.text);
  }
}

void fill_footer(char* separator, char* number_line, const MessageScreenForm& form) {
  const ProgramContext& p = program_context();
  format_to_buffer(separator, kWindowLineSize, "%-60.60s",
                   fill_string(station_text(kStationBoxChars)[1], 60));
  char footer[128];
  format_to_buffer(footer, "Message Number:%3d/%3d%c:   Program:%s%02d:    Version:%s:",
                   form.location, form.number, static_cast<char>(form.record[0]), p.module,
                   p.program_number, p.version);
  format_to_buffer(number_line, kWindowLineSize, "%-60.60s", footer);
}

void discard_waiting_keys() {
  while (read_key(-1) != 0) read_key(0);
}

// The window form; false when there is no room for it.
bool show_in_window(const MessageScreenForm& form) {
  int count = form.record[2] == 0 ? 1 : form.record[2];
  auto size = static_cast<uint16_t>(kWindowLineSize * count + 2 * kWindowLineSize);
  auto* lines = static_cast<char*>(heap_allocate(size));
  if (!lines) return false;
  std::memset(lines, 0, size);
  fill_text_lines(lines, count, form);
  fill_footer(lines + count * kWindowLineSize, lines + (count + 1) * kWindowLineSize, form);
  print("\a");
  discard_waiting_keys();
  int16_t shown = message_window(static_cast<int16_t>(count + 2), kMessageFlags, lines);
  heap_release(lines);
  return shown == 0;
}

}  // namespace

void show_message_on_screen(const MessageScreenForm& form) {
  bool window_form = form.record[1] == 'W' || console_state().depth > 0;
  if (window_form && show_in_window(form)) return;
  show_on_line_23(form.shown_line);
}

void acknowledge_on_screen() {
  blank_line(kPromptRow);
  print_at(kPromptRow, 0, 0, "%s", kReferToManual);
  const auto column = static_cast<int16_t>(std::strlen(kReferToManual));
  for (;;) {
    char key_text[2] = {};
    int16_t key = edit_field(kPromptRow, column, 0, 0, key_text);
    if (key == kKeyHelp) {
      help(0, 0, kManualHelp, 0);
      continue;
    }
    if (key == kKeyAbort) {
      abort_prompt(1);
      help(0, 0, kManualHelp, 0);
      continue;
    }
    break;
  }
  blank_line(kPromptRow);
  blank_line(kMessageRow);
  message_line_flag() = 0;
}

}  // namespace qx

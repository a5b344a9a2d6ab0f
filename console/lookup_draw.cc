// Drawing a look-up list in its window (window coordinates; W is the window width):
//   rows 1 to 7   the lines: the key text from column 2 in the width, the vertical line
//                 at column width + 2, the display field from column W - length - 1
//   row 8         W - 1 horizontal line characters from column 1
//   row 9         "Up/Dn", "<RTN>=Select" and "<ESC>=Quit"
//   row 10        "Select:" and the selection field from column 9
// Everything with attribute flags 16; the current line's key text and display field
// with 32.
#include <cstring>

#include "base/format.h"
#include "base/text_helpers.h"
#include "console/lookup_state.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/field_descriptor.h"
#include "data/field_values.h"
#include "data/record_file.h"
#include "services/keys.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr int16_t kListFlags = 16;
constexpr int16_t kCurrentFlags = 32;
constexpr int16_t kDataRecords = 2;
constexpr int16_t kSelectionRow = 10;
constexpr int16_t kSelectionColumn = 9;
constexpr int kDisplayTextSize = 256;

char vertical_line() { return station_text(kStationBoxChars)[0]; }
char horizontal_line() { return station_text(kStationBoxChars)[1]; }

// Bytes that are not printable characters (binary parts of keys and fields) are shown
// as blanks, so that nothing but text reaches the terminal.
void printable_copy(char* out, const char* in, int length) {
  int i = 0;
  for (; i < length && in[i] != '\0'; ++i) {
    auto c = static_cast<unsigned char>(in[i]);
    out[i] = c < 32 || c == 127 ? ' ' : in[i];
  }
  out[i] = '\0';
}

// The display field of the record in the buffer, as text: a number as its decimal
// value.
void display_text(const LookupState& s, char* out) {
  const FieldDescriptor* d = find_field(kDataRecords, s.display_field, s.data_handle);
  char text[kDisplayTextSize] = {};
  switch (d ? d->type_letter : 'T') {
    case 'D':
    case 'F': {
      double v = 0;
      ignore_status(get_number_field(kDataRecords, s.display_field, s.data_handle, &v));
      format_to_buffer(text, "%.2lf", v);
      break;
    }
    case 'I':
    case 'J':
    case 'L': {
      double v = 0;
      ignore_status(get_number_field(kDataRecords, s.display_field, s.data_handle, &v));
      format_to_buffer(text, "%ld", static_cast<int32_t>(v));
      break;
    }
    default:
      ignore_status(
          get_text_field(kDataRecords, s.display_field, s.data_handle, text, sizeof text));
      break;
  }
  printable_copy(out, text, kDisplayTextSize - 1);
}

int16_t description_column(const LookupState& s) {
  return static_cast<int16_t>(s.window_width - s.description_length - 1);
}

void draw_line(const LookupState& s, int16_t line) {
  int32_t record = s.line_record[line - 1];
  if (record_op(kDataRecords, &record, s.data_handle, kRecordGetNoWait) != kOk) {
    ignore_status(clear_record_buffer(kDataRecords, s.data_handle));
  }
  char description[kDisplayTextSize];
  display_text(s, description);
  char key[kLookupKeySize + 1];
  printable_copy(key, s.line_text[line - 1], s.width < kLookupKeySize ? s.width : kLookupKeySize);
  print_at(line, 2, kListFlags, "%-*.*s%*s", s.width, s.width, key,
           s.window_width - s.description_length - s.width - 4, "");
  print_at(line, static_cast<int16_t>(s.width + 2), kListFlags, "%c", vertical_line());
  print_at(line, description_column(s), kListFlags, "%-*.*s", s.description_length,
           s.description_length, description);
}

void blank_line_of_list(const LookupState& s, int16_t line) {
  print_at(line, 2, kListFlags, "%*r", s.window_width - 3, ' ');
  print_at(line, static_cast<int16_t>(s.width + 2), kListFlags, "%c", vertical_line());
}

}  // namespace

void draw_lookup_frame_rows() {
  const LookupState& s = lookup_state();
  int16_t w = s.window_width;
  print_at(8, 1, kListFlags, "%s", fill_string(horizontal_line(), w - 1));
  print_at(9, 2, kListFlags, "Up/Dn");
  print_at(9, static_cast<int16_t>(w / 2 - 7), kListFlags, "<RTN>=Select");
  print_at(9, static_cast<int16_t>(w - 11), kListFlags, "<ESC>=Quit");
  print_at(kSelectionRow, 2, kListFlags, "Select:");
}

// Stops as soon as a key is waiting; the drawing is then repeated later.
void draw_lookup_lines() {
  LookupState& s = lookup_state();
  s.lines_drawn = false;
  for (int16_t line = 1; line <= kLookupLines; ++line) {
    if (read_key(-1) != 0) return;
    if (line <= s.lines_filled) {
      draw_line(s, line);
    } else {
      blank_line_of_list(s, line);
    }
  }
  s.lines_drawn = true;
}

void highlight_current_line(bool on) {
  const LookupState& s = lookup_state();
  if (s.current_line < 1 || s.current_line > s.lines_filled) return;
  int16_t flags = on ? kCurrentFlags : kListFlags;
  repaint_region(s.current_line, 2, s.current_line, static_cast<int16_t>(s.width + 1), flags);
  repaint_region(s.current_line, description_column(s), s.current_line,
                 static_cast<int16_t>(s.window_width - 2), flags);
}

void show_selection() {
  const LookupState& s = lookup_state();
  char shown[kLookupKeySize + 1];
  printable_copy(shown, s.selection, s.width < kLookupKeySize ? s.width : kLookupKeySize);
  print_at(kSelectionRow, kSelectionColumn, kListFlags, "%-*.*s", s.width, s.width, shown);
}

}  // namespace qx

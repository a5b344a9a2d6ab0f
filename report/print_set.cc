/*
 * Assembles the lines of a layout's sets in the shared line buffer and passes them to print_line.
 * print_set looks up the set's header and chooses by its kind: a normal set is built and printed
 * within one call, while a repeated set fills part of one line per call and keeps its place in
 * repetition_index. Both rely on the layout reader giving items in line order. Since the buffer
 * and the index live in the print state, a half-filled line outlasts the call that began it.
 */
#include "report/print_set.h"

#include <cstring>

#include "base/scratch_text.h"
#include "data/print_layout.h"
#include "report/layout_reader.h"
#include "report/print_line.h"
#include "report/print_state.h"
#include "services/messages.h"
#include "values/value_formatter.h"
#include "values/value_text.h"

namespace qx {

namespace {

constexpr uint8_t kSetNormal = 'N';
constexpr uint8_t kSetRepeated = 'R';
constexpr int16_t kSetInfoLocation = 67;
// The repetition record holds its column offsets in bytes 9 to 35.
constexpr int kMostAcross = kLayoutItemSize - kItemRepeatOffsetsByte;

// A length of zero or less copies nothing; cast to size_t, a negative one would become a huge
// count.
void copy_into_line(char* line, int at, const char* text, int length) {
  if (length > 0) std::memcpy(line + at, text, static_cast<size_t>(length));
}

// Places a text item whose column C (from 1) lies within width W after offset d.
void place_text(const LayoutItem& item, int d, int c, int w, char* line) {
  char text[kItemTextSize + 1];
  item.text(text);
  int length = static_cast<int>(std::strlen(text));
  // The columns left from d + c to the width, both included: at width 30, offset 0 and column 27
  // there are 30 - 27 + 1 = 4.
  if (length > w - d - c + 1) length = w - d - c + 1;
  copy_into_line(line, d + c - 1, text, length);
}

void place_fill(const LayoutItem& item, int d, int c, int w, char* line) {
  int end = item.bytes[kItemEndColumnByte];
  if (end > w) end = w;
  if (end < c) return;
  // The end column moves with the offset and is cut a second time: at width 30, offset 20 and end
  // column 15 give index 34, which becomes 29.
  int last = d + end - 1;
  if (last > w - 1) last = w - 1;
  for (int i = d + c - 1; i <= last; ++i)
    line[i] = static_cast<char>(item.bytes[kItemFillCharByte]);
}

void place_value(const LayoutItem& item, int d, int c, int w, char style, char* line) {
  int16_t use =
      style == kStyleTestPattern ? kUseTestPattern : print_use(static_cast<uint8_t>(style));
  // A value that cannot be formatted leaves its columns as they were, and the rest of the line is
  // still printed.
  if (value_formatter(item, use, 0) != kOk) return;
  const char* text = scratch_text();
  int length = item.width();
  if (length > w - d - c + 1) length = w - d - c + 1;
  // The formatted text can be shorter than the item's width; copying the full width would put the
  // terminator and the bytes after it into the line.
  int formatted = static_cast<int>(strnlen(text, kScratchTextSize));
  if (length > formatted) length = formatted;
  copy_into_line(line, d + c - 1, text, length);
}

// Places one item at column offset d in the line buffer.
void place_item(const LayoutItem& item, int d, char style) {
  int w = print_page().report_width;
  int c = item.column();
  // An item starting beyond the width is dropped whole, and column 0 would index before the buffer
  // at offset 0. What passes has at least one column left.
  if (d + c > w || c < 1) return;
  char* line = print_state().line_buffer;
  switch (item.type()) {
    case kItemText:
      place_text(item, d, c, w, line);
      break;
    case kItemFill:
      place_fill(item, d, c, w, line);
      break;
    case kItemValue:
      if (style != kStyleNoValues) place_value(item, d, c, w, style, line);
      break;
  }
}

void print_normal_set(uint8_t set, int lines, char style) {
  PrintState& p = print_state();
  LayoutItem& item = p.current_item;
  // One item is read ahead, so a set without items returns before any line is printed, whatever
  // its line count.
  bool more = read_layout_record(kReadNextItem, set, &item) == kOk;
  if (!more) return;
  fill_line(p.line_buffer, print_page().report_width);
  for (int line = 1; line <= lines; ++line) {
    // Items of earlier lines (a line 0 among them) can no longer be placed.
    while (more && item.line() <= line) {
      if (item.line() == line) place_item(item, 0, style);
      more = read_layout_record(kReadNextItem, set, &item) == kOk;
    }
    print_line(p.line_buffer);
  }
}

void print_repeated_set(uint8_t set, int requested, char style) {
  PrintState& p = print_state();
  // Index 0 begins a new line, so the buffer is cleared only then; later repetitions add to what
  // is already there.
  if (p.repetition_index <= 0) {
    p.repetition_index = 0;
    fill_line(p.line_buffer, print_page().report_width);
  }
  LayoutItem repetition;
  int offset = 0;
  int across = 1;
  if (read_layout_record(kReadRepetition, set, &repetition) == kOk) {
    across = repetition.bytes[kItemRepeatCountByte];
    if (across < 1) across = 1;
    // The count comes from the layout; a larger one would let the index run past the offsets held
    // in the record.
    if (across > kMostAcross) across = kMostAcross;
    if (p.repetition_index >= across) p.repetition_index = 0;
    offset = repetition.bytes[kItemRepeatOffsetsByte + p.repetition_index];
  }
  LayoutItem& item = p.current_item;
  while (read_layout_record(kReadNextItem, set, &item) == kOk) {
    if (item.line() < requested) continue;
    // Items come in line order, so the first one of a later line ends the search.
    if (item.line() > requested) break;
    place_item(item, offset, style);
  }
  // With 3 across, the first two calls only fill the buffer; the third brings the index to 3,
  // prints the line and starts over.
  if (++p.repetition_index >= across) {
    print_line(p.line_buffer);
    p.repetition_index = 0;
  }
}

}  // namespace

int16_t print_set(int16_t set, int16_t line, char style) {
  PrintState& p = print_state();
  // This style returns before the set number is looked at, so the key check stays as the previous
  // set left it.
  if (style == kStyleBlankLine) {
    fill_line(p.line_buffer, print_page().report_width);
    print_line(p.line_buffer);
    return 0;
  }
  // Must be set before printing, because print_line consults it after each line. Set -3 prints set
  // 3 with the check off.
  p.set_key_check = set >= 0;
  uint8_t number = static_cast<uint8_t>(set < 0 ? -set : set);
  LayoutItem header;
  if (read_layout_record(kReadSetHeader, number, &header) != kOk) return 0;
  if (header.bytes[kItemSetKindByte] == kSetNormal) {
    print_normal_set(number, header.bytes[kItemLineCountByte], style);
  } else if (header.bytes[kItemSetKindByte] == kSetRepeated) {
    print_repeated_set(number, line, style);
  }
  return 0;
}

Status set_info(int16_t set, SetInfo* info) {
  const PrintPage& page = print_page();
  // A caller can compare these figures to see whether a set still fits: page length 10 with 2 foot
  // lines gives 8, and after 6 lines the 2 left are too few for a set of 3.
  info->usable_lines = static_cast<int16_t>(page.page_length - page.foot_lines);
  info->line_on_page = print_state().line_on_page;
  info->line_count = 0;
  info->across = 0;
  uint8_t number = static_cast<uint8_t>(set < 0 ? -set : set);
  LayoutItem header;
  if (read_layout_record(kReadSetHeader, number, &header) != kOk) {
    return show_message(kSetInfoLocation, kNoLineSet, "");
  }
  info->line_count = header.bytes[kItemLineCountByte];
  LayoutItem repetition;
  if (header.bytes[kItemSetKindByte] == kSetRepeated &&
      read_layout_record(kReadRepetition, number, &repetition) == kOk) {
    info->across = repetition.bytes[kItemRepeatCountByte];
  }
  return kOk;
}

}  // namespace qx

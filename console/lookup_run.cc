// Running a look-up list: the window, the first page, and the keys of the list.
#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "console/abort_prompt.h"
#include "console/field_editor.h"
#include "console/help.h"
#include "console/lookup_list.h"
#include "console/lookup_state.h"
#include "console/windows.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "data/field_descriptor.h"
#include "data/field_values.h"
#include "data/index_format.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "services/heap.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/print.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kListFlags = 16;
constexpr int16_t kKeyReadFlags = 17;
constexpr int16_t kNoDataFlags = 2;
constexpr int16_t kTopRow = 5;
constexpr int16_t kLastRow = 11;
constexpr int16_t kSelectionRow = 10;
constexpr int16_t kSelectionColumn = 9;
constexpr int16_t kControlRecord = 1;
constexpr int16_t kDataRecords = 2;
constexpr int16_t kLastRecordField = 3;
constexpr int16_t kWidestKeyColumn = kLookupWidestWindow - 9;
constexpr int16_t kLineFeed = 10;
constexpr uint8_t kHelpEntry = 'W';

// The saved record buffer of the data file, put back when the list ends.
struct SavedBuffer {
  uint8_t* buffer = nullptr;
  uint8_t* copy = nullptr;
  uint16_t size = 0;
};

void release(void* block) {
  if (block) heap_release(block);
}

void release_lines(LookupState& s) {
  for (char*& line : s.line_text) {
    release(line);
    line = nullptr;
  }
  release(s.key);
  s.key = nullptr;
  s.selection = nullptr;
}

void restore(SavedBuffer& saved) {
  if (!saved.copy) return;
  std::memcpy(saved.buffer, saved.copy, saved.size);
  release(saved.copy);
  saved.copy = nullptr;
}

void end_list(LookupState& s, SavedBuffer& saved, Status message) {
  release_lines(s);
  show_message(kLookupLocation, message, "");
  restore(saved);
  close_window();
}

// The record buffer of the data records: the whole heap block that holds it (the
// record and its shadow copies), or the record alone.
bool save_record_buffer(const LookupState& s, SavedBuffer* saved) {
  const FieldDescriptor* d = find_field(kDataRecords, 0, s.data_handle);
  if (!d || !d->data) {
    show_message(kLookupLocation, kRecordTypeUnknown, file_display_name(s.data_handle));
    return false;
  }
  saved->buffer = d->data;
  saved->size = heap_block_size(d->data);
  if (saved->size == 0) saved->size = open_file_entry(s.data_handle).record_length;
  saved->copy = static_cast<uint8_t*>(heap_allocate(static_cast<uint16_t>(
      std::min<uint32_t>(uint32_t{saved->size} + 10, UINT16_MAX))));
  if (!saved->copy) {
    show_message(kLookupLocation, kOutOfMemory, "");
    return false;
  }
  std::memcpy(saved->copy, saved->buffer, saved->size);
  return true;
}

// The last record number of record mode: field 3 of the control record, within the
// records the file holds.
bool read_last_record(LookupState& s) {
  int32_t zero = 0;
  if (record_op(kControlRecord, &zero, s.data_handle, kRecordGet) != kOk) return false;
  double last = 0;
  ignore_status(get_number_field(kControlRecord, kLastRecordField, s.data_handle, &last));
  int32_t length = open_file_entry(s.data_handle).record_length;
  int64_t size = 0;
  // An unknown size counts as an empty file: nothing beyond it is listed.
  ignore_status(svc_file_size(s.data_handle, &size));
  int64_t in_file = length > 0 ? size / length - 1 : 0;
  double highest = static_cast<double>(std::max<int64_t>(in_file, 0));
  s.last_record = static_cast<int32_t>(last > 0 ? std::min(last, highest) : 0);
  return true;
}

// The length of the index's keys as its key fields give it (the lengths of the fields
// its field list names, and the record number); 0 when they cannot be had.
int key_fields_length(const LookupState& s) {
  int length = kRecordNumberSize;
  const FieldDescriptor* d = find_field(kControlRecord, 0, s.index_handle);
  for (; d && !is_terminator(*d); ++d) {
    if (d->record_type != kControlRecord) continue;
    const FieldDescriptor* f = find_field(kDataRecords, d->field_number, s.data_handle);
    if (!f) return 0;
    length += f->length;
  }
  return length;
}

// Room for whole keys: the largest of 80, the key fields' length (what build_key
// writes) and the index header's key length (what index_find hands back).
int16_t key_room(const LookupState& s) {
  uint8_t header[kIndexHeaderSize] = {};
  int room = std::max(kLookupKeySize, key_fields_length(s));
  if (svc_read_block(header, 0, kIndexHeaderSize, s.index_handle) == kOk) {
    room = std::max<int>(room, decode_index_header(header).key_length);
  }
  return static_cast<int16_t>(std::min(room, 30000));
}

// The window width W, with the key column and the description cut so that the window
// fits on the screen.
void compute_window_width(LookupState& s) {
  s.width = std::min(s.width, kWidestKeyColumn);
  s.description_length = std::min<int16_t>(
      s.description_length, static_cast<int16_t>(kLookupWidestWindow - s.width - 4));
  s.window_width = std::max({kLookupMinimumWidth,
                             static_cast<int16_t>(s.description_length + s.width + 4),
                             static_cast<int16_t>(s.width + 9)});
}

bool allocate_key(LookupState& s) {
  s.key = static_cast<uint8_t*>(heap_allocate(static_cast<uint16_t>(2 * (s.key_size + 1))));
  if (!s.key) return false;
  std::memset(s.key, 0, 2 * (static_cast<size_t>(s.key_size) + 1));
  s.selection = reinterpret_cast<char*>(s.key + s.key_size + 1);
  return true;
}

bool allocate_lines(LookupState& s) {
  for (char*& line : s.line_text) {
    line = static_cast<char*>(heap_allocate(static_cast<uint16_t>(s.line_length + 5)));
    if (!line) return false;
  }
  return true;
}

// The key buffer and the line texts, and the line length: key mode the key length
// that build_key gives for record 0, record mode the width. False after the message
// (35 from build_key, or 26 when the heap has no room); nothing is left allocated.
bool set_up_lines(LookupState& s) {
  s.key_size = s.key_mode ? key_room(s) : kLookupKeySize;
  if (!allocate_key(s)) {
    show_message(kLookupLocation, kOutOfMemory, "");
    return false;
  }
  s.line_length = s.width;
  if (s.key_mode) {
    int16_t length = 0;
    if (build_key(s.key, 0, s.data_handle, s.index_handle, &length) != kOk ||
        length > s.key_size) {
      release_lines(s);
      return false;
    }
    s.line_length = length;
  }
  if (!allocate_lines(s)) {
    release_lines(s);
    show_message(kLookupLocation, kOutOfMemory, "");
    return false;
  }
  return true;
}

bool blank_text(const char* text) { return !text || text[std::strspn(text, " ")] == '\0'; }

int32_t leading_number(const char* text) {
  while (*text == ' ') ++text;
  int64_t n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) n = std::min<int64_t>(n * 10 + (*text - '0'), INT32_MAX);
  return static_cast<int32_t>(n);
}

void clear_selection(LookupState& s) { std::memset(s.selection, 0, static_cast<size_t>(s.key_size) + 1); }

// The key buffer holds `text`, right-justified to the width with 'R'.
void put_into_key(LookupState& s, const char* text) {
  std::memset(s.key, 0, static_cast<size_t>(s.key_size) + 1);
  if (s.right_justified) {
    format_to_buffer(reinterpret_cast<char*>(s.key), static_cast<size_t>(s.key_size) + 1, "%*s",
                     s.width, text);
  } else {
    format_to_buffer(reinterpret_cast<char*>(s.key), static_cast<size_t>(s.key_size) + 1, "%s",
                     text);
  }
}

void start_from_text(LookupState& s, const char* text) {
  if (blank_text(text)) return;
  if (s.key_mode) {
    put_into_key(s, text);
    std::memcpy(s.selection, s.key, static_cast<size_t>(s.key_size) + 1);
    int32_t record = 0;
    if (index_find(reinterpret_cast<uint8_t*>(s.selection), s.line_length, kFindGreater,
                   s.index_handle, &record) != kOk) {
      std::memset(s.key, 0, static_cast<size_t>(s.key_size) + 1);
    }
    return;
  }
  int32_t n = leading_number(text);
  s.current_record = n != 0 && record_in_use(n, s.data_handle) == kRecordInUse ? n - 1 : 0;
}

// The selection text becomes the first width characters of the current line's text.
void select_current_line(LookupState& s) {
  clear_selection(s);
  if (s.current_line < 1) return;
  const char* line = s.line_text[s.current_line - 1];
  size_t length = strnlen(line, static_cast<size_t>(s.line_length) + 4);
  std::memcpy(s.selection, line, std::min(length, static_cast<size_t>(s.width)));
}

void draw_if_filled(LookupState& s) {
  if (s.lines_filled > 0) draw_lookup_lines();
}

void refresh(LookupState& s) {
  if (s.lines_drawn) highlight_current_line(true);
  select_current_line(s);
}

void search(LookupState& s) {
  if (s.key_mode) {
    put_into_key(s, s.selection);
  } else {
    s.current_record = std::max(leading_number(s.selection) - 1, 0);
  }
  fill_page_forward(1);
  draw_if_filled(s);
  highlight_current_line(true);
}

void move_up(LookupState& s) {
  s.typed = 0;
  if (s.current_line <= 1) {
    fill_page_backward();
    draw_if_filled(s);
  } else {
    highlight_current_line(false);
    --s.current_line;
  }
  refresh(s);
}

void move_down(LookupState& s) {
  s.typed = 0;
  if (s.current_line >= kLookupLines || s.current_line >= s.lines_filled) {
    fill_page_forward(1);
    draw_if_filled(s);
  } else {
    highlight_current_line(false);
    ++s.current_line;
  }
  refresh(s);
}

// Page Up and Page Down: the page before or after the one shown, whatever its
// current line.
void page_up(LookupState& s) {
  s.typed = 0;
  fill_page_backward();
  draw_if_filled(s);
  refresh(s);
}

void page_down(LookupState& s) {
  s.typed = 0;
  fill_page_forward(1);
  draw_if_filled(s);
  refresh(s);
}

void take_back_typed(LookupState& s) {
  if (s.typed == 0) return;
  s.selection[--s.typed] = '\0';
  if (s.typed == 0) select_current_line(s);
  search(s);
}

void type_into_selection(LookupState& s, int16_t key) {
  if (s.typed >= s.width || key < 32 || key > 126) return;
  if (!s.key_mode && (key < '0' || key > '9')) return;
  if (s.typed == 0) clear_selection(s);
  s.selection[s.typed++] = static_cast<char>(key);
  s.selection[s.typed] = '\0';
  search(s);
}

// The chosen line's key text into the caller's text (without the leading blanks of a
// right-justified key).
void hand_back(LookupState& s, char* text) {
  select_current_line(s);
  if (!text) return;
  const char* chosen = s.selection;
  if (s.right_justified) chosen += std::strspn(chosen, " ");
  std::memmove(text, chosen, std::strlen(chosen) + 1);
}

Status run_list(LookupState& s, char* text) {
  SavedBuffer saved;
  if (!save_record_buffer(s, &saved)) return kLookupNone;
  if (!s.key_mode) {
    s.key_field = 0;
    if (!read_last_record(s)) {
      restore(saved);
      return kLookupNone;
    }
  }
  compute_window_width(s);
  if (!set_up_lines(s)) {
    restore(saved);
    return kLookupNone;
  }
  int16_t w = s.window_width;
  if (open_window(kTopRow, static_cast<int16_t>(40 - w / 2), kLastRow, w, kListFlags) != 0) {
    release_lines(s);
    show_message(kLookupLocation, kNoWindowFree, "");
    restore(saved);
    return kLookupNone;
  }
  draw_lookup_frame_rows();
  clear_selection(s);
  std::memset(s.key, 0, static_cast<size_t>(s.key_size) + 1);
  s.current_record = 0;
  s.typed = 0;
  start_from_text(s, text);

  fill_page_forward();
  if (s.lines_filled == 0) {
    print_at(4, static_cast<int16_t>(w / 2 - 9), kNoDataFlags, "No Data To Display");
    chosen_record_number() = 0;
    edit_field(kSelectionRow, kSelectionColumn, kKeyReadFlags, 0, nullptr);
    end_list(s, saved, 0);
    return kLookupNone;
  }
  draw_lookup_lines();
  s.current_line = 1;
  highlight_current_line(true);
  select_current_line(s);
  s.typed = 0;

  for (;;) {
    show_selection();
    if (!s.lines_drawn) {
      draw_lookup_lines();
      if (s.lines_drawn) highlight_current_line(true);
    }
    chosen_record_number() = 0;
    int16_t key = edit_field(kSelectionRow, static_cast<int16_t>(kSelectionColumn + s.typed),
                             kKeyReadFlags, 0, nullptr);
    switch (key) {
      case kKeyTab:
      case kKeyEscape:
        end_list(s, saved, 0);
        return kLookupNone;
      case kKeyEnter:
      case kLineFeed: {
        if (s.current_line < 1) break;  // nothing to choose on an empty page
        int32_t record = s.line_record[s.current_line - 1];
        hand_back(s, text);
        end_list(s, saved, 0);
        chosen_record_number() = record;
        return kOk;
      }
      case kKeyAbort:
        abort_prompt(1);
        break;
      case kKeyHelp:
        help(0, 0, kHelpEntry, 0);
        break;
      case kKeyUp:
        move_up(s);
        break;
      case kKeyDown:
        move_down(s);
        break;
      case kKeyPageUp:
        page_up(s);
        break;
      case kKeyPageDown:
        page_down(s);
        break;
      case kKeyLeft:
      case kKeyRight:
        refresh(s);
        break;
      case kKeyBackspace:
      case kKeyDelete:
        take_back_typed(s);
        break;
      default:
        type_into_selection(s, key);
        break;
    }
  }
}

}  // namespace

Status look_up_list(LayoutItem* value_item, char* text, int16_t run) {
  LookupState& s = lookup_state();
  s = LookupState{};
  bool running = run != kLookupTest;
  if (Status st = check_lookup_record(value_item, running); st != kOk) return st;
  if (!running) return kOk;
  return run_list(s, text);
}

}  // namespace qx

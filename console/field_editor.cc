#include "console/field_editor.h"

#include <cstring>

#include "base/text_helpers.h"
#include "services/console_state.h"
#include "services/keys.h"
#include "services/keys_sequence.h"
#include "services/message_line.h"
#include "services/print.h"
#include "services/screen_output.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr int16_t kFieldAttribute = 8;    // added to the caller's flags inside the field
constexpr int16_t kUpperCaseFlag = 64;
constexpr int16_t kIndicatorFlags = 4;
constexpr int16_t kLookUpRow = 21;
constexpr int16_t kLookUpColumn = 17;
constexpr int kLookUpLabelLength = 10;    // "F6=Look-Up"
constexpr int16_t kMessageLineRow = 23;

CalculatorHook g_calculator = nullptr;
AbortPromptHook g_abort_prompt = nullptr;
bool g_calculator_active = false;

// The state of one call. Each call has its own, so that a field edited inside the
// calculator or a prompt leaves the interrupted one as it was.
struct Field {
  int16_t row;
  int16_t column;
  int16_t flags;
  int length;
  int width;   // the columns on the screen: the length, or fewer for a long field
  int offset;  // a long field: the first character in view
  char* caller_text;
  char buffer[kLongFieldLimit + 1];
  int text_length;
  int cursor;
  bool insert;
  bool look_up;
  bool truncate;
  int16_t indicator_row;
  int16_t indicator_column;
};

char fill_character() {
  char fill = station_text(kStationFillChar)[0];
  return fill != '\0' ? fill : ' ';  // a station without one shows the field blank
}

char horizontal_line_character() { return station_text(kStationBoxChars)[1]; }

bool is_printable(int16_t key) { return key >= 32 && key <= 126; }

bool starts_with_command_mark(const char* text) { return text[0] == ';' || text[0] == '@'; }

void beep() { print("\a"); }

// A long field whose text does not fit in its columns: the view moves with the cursor,
// and the field is shown whole after each key instead of character by character.
bool scrolls(const Field& f) { return f.width < f.length; }

void copy_caller_text(Field& f) {
  std::memset(f.buffer, 0, sizeof f.buffer);
  f.text_length = static_cast<int>(strnlen(f.caller_text, static_cast<size_t>(f.length)));
  std::memcpy(f.buffer, f.caller_text, static_cast<size_t>(f.text_length));
}

void cut_at_cursor(Field& f) {
  f.text_length = f.cursor;
  f.buffer[f.cursor] = '\0';
}

void show_mode(const Field& f) {
  print_at(f.indicator_row, f.indicator_column, kIndicatorFlags, f.insert ? "Ins" : "Chg");
}

void clear_look_up_label() {
  print_at(kLookUpRow, kLookUpColumn, kIndicatorFlags, "%s",
           fill_string(horizontal_line_character(), kLookUpLabelLength));
}

void clear_message_line() {
  if (!message_line_flag()) return;
  message_line_flag() = 0;
  if (console_state().depth == 0) blank_line(kMessageLineRow);
}

// A long field's view: the offset moves so that the cursor is in view and no more of
// the field than needed lies past the text's end; then the text in view, with flags |
// 8, and fill characters to the field's last column.
void show_view(Field& f) {
  if (f.cursor < f.offset) f.offset = f.cursor;
  if (f.cursor - f.offset >= f.width) f.offset = f.cursor - f.width + 1;
  int last_start = f.text_length - f.width + 1;
  if (f.offset > last_start) f.offset = last_start > 0 ? last_start : 0;
  int shown = f.text_length - f.offset;
  if (shown > f.width) shown = f.width;
  print_at(f.row, f.column, f.flags | kFieldAttribute, "%.*s", shown, f.buffer + f.offset);
  set_attributes_if_changed(kFieldAttribute);
  print("%s", fill_string(fill_character(), f.width - shown));
}

// The text from the field start, then fill characters to the end of the field, with
// the attributes in force.
void reprint_whole_field(Field& f) {
  if (scrolls(f)) {
    show_view(f);
    return;
  }
  move_cursor(f.row, f.column);
  print("%s%s", f.buffer, fill_string(fill_character(), f.length - f.text_length));
}

void place_cursor(const Field& f) {
  int offset = f.cursor - f.offset < f.width ? f.cursor - f.offset : f.width - 1;
  move_cursor(f.row, static_cast<int16_t>(f.column + (offset > 0 ? offset : 0)));
  if (f.length != 0) set_attributes_if_changed(f.flags | kFieldAttribute);
}

void type_character(Field& f, int16_t key) {
  bool fits = f.text_length < f.length || (!f.insert && f.cursor < f.length);
  if (!fits) {
    beep();
    return;
  }
  char ch = static_cast<char>(f.flags & kUpperCaseFlag ? upper_case_char(key) : key);
  if (f.insert) {
    std::memmove(f.buffer + f.cursor + 1, f.buffer + f.cursor,
                 static_cast<size_t>(f.text_length - f.cursor + 1));
    f.buffer[f.cursor] = ch;
    ++f.text_length;
    if (!scrolls(f)) print("%s", f.buffer + f.cursor);
  } else {
    f.buffer[f.cursor] = ch;
    if (!scrolls(f)) print("%c", ch);
  }
  ++f.cursor;
  if (f.cursor > f.text_length) {
    f.text_length = f.cursor;
    f.buffer[f.text_length] = '\0';
  }
}

// Closes the gap at the cursor and reprints the rest and one fill character.
void close_gap(Field& f) {
  std::memmove(f.buffer + f.cursor, f.buffer + f.cursor + 1,
               static_cast<size_t>(f.text_length - f.cursor));
  --f.text_length;
  if (scrolls(f)) return;
  move_cursor(f.row, static_cast<int16_t>(f.column + f.cursor));
  print("%s%c", f.buffer + f.cursor, fill_character());
}

void backspace(Field& f) {
  if (f.cursor == 0) return;
  if (f.cursor == f.text_length) {
    if (!scrolls(f)) {
      move_cursor(f.row, static_cast<int16_t>(f.column + f.cursor - 1));
      print("%c", fill_character());
    }
    --f.cursor;
    cut_at_cursor(f);
    return;
  }
  --f.cursor;
  close_gap(f);
}

void delete_at_cursor(Field& f) {
  if (f.cursor >= f.text_length) return;
  close_gap(f);
}

void blank_to_end(Field& f) {
  if (scrolls(f)) {  // blanks to the end of thousands of columns would be a name's part
    cut_at_cursor(f);
    return;
  }
  for (int i = f.cursor; i < f.length; ++i) f.buffer[i] = ' ';
  f.text_length = f.length;
  f.buffer[f.length] = '\0';
  print("%s", fill_string(fill_character(), f.length - f.cursor));
}

void restore(Field& f) {
  copy_caller_text(f);
  f.cursor = 0;
  reprint_whole_field(f);
}

void run_calculator(Field& f) {
  if (f.cursor != 0 || g_calculator_active || !g_calculator) return;
  char result[kFieldLengthLimit + 1] = {};
  // The flag also drops when a chain from inside the calculator jumps back to the
  // dispatcher through this frame, so that the next program can start it again.
  struct ActiveWhileRunning {
    ActiveWhileRunning() { g_calculator_active = true; }
    ~ActiveWhileRunning() { g_calculator_active = false; }
  };
  {
    ActiveWhileRunning active;
    g_calculator(result, static_cast<int16_t>(f.length));
  }
  result[kFieldLengthLimit] = '\0';
  if (result[std::strspn(result, " ")] == '\0') return;  // blank: nothing handed back
  std::memset(f.buffer, 0, sizeof f.buffer);
  f.text_length = static_cast<int>(strnlen(result, static_cast<size_t>(f.length)));
  std::memcpy(f.buffer, result, static_cast<size_t>(f.text_length));
  set_attributes_if_changed(f.flags | kFieldAttribute);
  f.cursor = f.text_length;
  reprint_whole_field(f);
}

void run_abort_prompt() {
  if (g_abort_prompt) g_abort_prompt(console_state().full_screen ? 1 : 0);
}

// Shows `text` in the field with the caller's flags, blanks after it.
void show_final_text(const Field& f, const char* text) {
  print_at(f.row, f.column, f.flags, "%-*.*s", f.width, f.width, text);
}

int16_t accept(Field& f, int16_t key) {
  clear_message_line();
  if (starts_with_command_mark(f.buffer)) cut_at_cursor(f);
  if (f.look_up) clear_look_up_label();
  show_final_text(f, f.buffer);
  bool changed = std::strcmp(f.buffer, f.caller_text) != 0;
  if (changed) std::memcpy(f.caller_text, f.buffer, static_cast<size_t>(f.text_length) + 1);
  return key == kKeyDown && !changed ? kFieldUnchanged : kFieldAccepted;
}

int16_t previous_field(Field& f, int16_t key) {
  clear_message_line();
  if (key == kKeyUp && !starts_with_command_mark(f.buffer)) {
    std::memcpy(f.caller_text, f.buffer, static_cast<size_t>(f.text_length) + 1);
  }
  if (f.look_up) clear_look_up_label();
  show_final_text(f, f.caller_text);
  return key == kKeyEscape ? kFieldEscape : kFieldPrevious;
}

// Shows the field as it starts: the text with flags | 8, then fill characters.
void show_field(Field& f, int16_t given_length) {
  char fill = fill_character();
  if (given_length < 0) {
    print_at(f.row, f.column, kFieldAttribute, "%s", fill_string(fill, f.width));
    return;
  }
  copy_caller_text(f);
  if (f.text_length > 0) {
    print_at(f.row, f.column, f.flags | kFieldAttribute, "%.*s", f.width, f.buffer);
    if (f.text_length < f.width) {
      set_attributes_if_changed(kFieldAttribute);
      print("%s", fill_string(fill, f.width - f.text_length));
    }
  } else {
    print_at(f.row, f.column, kFieldAttribute, "%s", fill_string(fill, f.width));
  }
}

// Acts on one key; returns true with *result set when the field ends.
bool act_on_key(Field& f, int16_t key, int16_t* result) {
  if (is_printable(key)) {
    type_character(f, key);
    return false;
  }
  switch (key) {
    case kKeyBackspace:
      backspace(f);
      return false;
    case kKeyDelete:
      delete_at_cursor(f);
      return false;
    case kKeyLeft:
      if (f.cursor > 0) --f.cursor;
      return false;
    case kKeyRight:
      if (f.cursor < f.text_length && f.cursor < f.length) ++f.cursor;
      return false;
    case kKeyHome:
      f.cursor = 0;
      return false;
    case kKeyEnd:
      f.cursor = f.text_length < f.length ? f.text_length : f.length;
      return false;
    case kKeyBlankToEnd:
      blank_to_end(f);
      return false;
    case kKeyRestore:
      restore(f);
      return false;
    case kKeyInsertChange:
      f.insert = !f.insert;
      show_mode(f);
      return false;
    case kKeyCalculator:
      run_calculator(f);
      return false;
    case kKeyAbort:
      if (f.cursor == 0) run_abort_prompt();
      return false;
    case kKeyTab:
      if (f.cursor != 0) return false;
      *result = previous_field(f, key);
      return true;
    case kKeyUp:
    case kKeyEscape:  // back out, leaving the text as the caller gave it
      *result = previous_field(f, key);
      return true;
    case kKeyEnter:
      if ((!f.insert && f.cursor > 0) || f.truncate) cut_at_cursor(f);
      *result = accept(f, key);
      return true;
    case kKeyDown:
      *result = accept(f, key);
      return true;
    default:
      return false;  // keys without a role in a field
  }
}

// The field editor behind both: `width` 0 shows the whole length.
int16_t edit(int16_t row, int16_t column, int16_t flags, int16_t length, int width, char* text) {
  Field f{};
  f.flags = flags;
  f.caller_text = text;
  f.insert = false;
  const ConsoleState& c = console_state();
  const WindowRecord& w = c.windows[c.depth];
  f.indicator_row = c.depth > 0 ? w.last_row : 21;
  f.indicator_column = static_cast<int16_t>(c.depth > 0 ? w.last_column - 7 : 72);
  f.truncate = row < 0;
  f.row = static_cast<int16_t>(row < 0 ? -static_cast<int>(row) : row);
  f.look_up = column >= 80;
  if (f.look_up) {
    print_at(kLookUpRow, kLookUpColumn, kIndicatorFlags, "F6=Look-Up");
    column = static_cast<int16_t>(column - 80);
  }
  f.column = column;
  f.length = length < 0 ? -length : length;
  f.width = width > 0 && width < f.length ? width : f.length;
  if (length != 0) show_mode(f);
  if (length != 0) show_field(f, length);
  f.cursor = 0;
  for (;;) {
    place_cursor(f);
    int16_t key = next_key();
    if (f.length == 0) {
      if (f.look_up) clear_look_up_label();
      return key;
    }
    if (key == kKeyHelp || (key == kKeyLookUp && f.look_up)) {
      if (f.look_up) {
        clear_look_up_label();
        std::memcpy(f.caller_text, f.buffer, static_cast<size_t>(f.text_length) + 1);
      }
      return key;
    }
    int16_t result;
    if (act_on_key(f, key, &result)) return result;
    if (scrolls(f)) show_view(f);
  }
}

}  // namespace

int16_t edit_field(int16_t row, int16_t column, int16_t flags, int16_t length, char* text) {
  if (length > kFieldLengthLimit || length < -kFieldLengthLimit) return kFieldRefused;
  if (length != 0 && !text) return kFieldRefused;
  return edit(row, column, flags, length, 0, text);
}

int16_t edit_long_field(int16_t row, int16_t column, int16_t flags, int16_t width, int16_t length,
                        char* text) {
  if (length <= 0 || length > kLongFieldLimit || width <= 0 || width > kFieldLengthLimit || !text) {
    return kFieldRefused;
  }
  return edit(row, column, flags, length, width, text);
}

void set_calculator_hook(CalculatorHook hook) { g_calculator = hook; }
void set_abort_prompt_hook(AbortPromptHook hook) { g_abort_prompt = hook; }
bool calculator_active() { return g_calculator_active; }

}  // namespace qx

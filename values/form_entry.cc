// Form entry: the walk over a screen's fields with start codes, jumps, must-visit
// fields and the move back, and the advance that checks each field it leaves.
#include "values/form_entry.h"

#include <cstring>

#include "base/format.h"
#include "base/scratch_text.h"
#include "console/field_editor.h"
#include "console/help.h"
#include "data/screen_formats.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "values/screen_layout.h"
#include "values/value_formatter.h"
#include "values/value_text.h"

namespace qx {

namespace {

constexpr int16_t kEntryLocation = 76;
constexpr int16_t kHelpKey = -1;
constexpr int16_t kLookUpKey = -6;
constexpr int16_t kLookUpColumn = 80;

LookUpHooks& look_up_hooks() {
  static LookUpHooks hooks;
  return hooks;
}

bool belongs(const LayoutItem* item, int16_t screen) {
  return !item->ends_table() && item->set() == screen;
}

bool must_visit(const LayoutItem& item) { return item.bytes[kItemEntryKindByte] == 'M'; }

// A field to edit: an editable value item (the other records of a screen hold texts
// where a value item's entry kind is).
bool is_field(const LayoutItem& item) { return item.type() == kItemValue && editable(item); }

int16_t editor_flags(const LayoutItem& item) {
  switch (item.print_option()) {
    case 'H':
      return 65;
    case 'L':
      return 64;
    case 'l':
      return 0;
    default:
      return 1;
  }
}

// The stored value of the current item as text, in out (kEntryTextSize bytes): the
// formatter's screen text without its leading blanks (kept for texts other than
// right-aligned ones) and, unless `keep_padding`, without its trailing blanks.
void stored_text(const LayoutItem& item, bool keep_padding, char* out) {
  ignore_status(value_formatter(item, kUseScreenText, -1));
  const char* text = scratch_text();
  bool text_item = item.data_type() == 'T';
  if (!text_item || item.bytes[kItemAlignmentByte] == 'R') {
    while (*text == ' ') ++text;
  }
  int length = format_to_buffer(out, kEntryTextSize, "%s", text);
  if (keep_padding) return;
  while (length > 0 && out[length - 1] == ' ') out[--length] = '\0';
}

// The stored value as the item check sees it: as store entry left it, so a text
// aligned on the left keeps the blanks that pad it to its width.
Status check_stored_value(int16_t screen) {
  const LayoutItem& item = *current_form_item();
  char text[kEntryTextSize];
  bool padded = item.data_type() == 'T' && item.bytes[kItemAlignmentByte] == 'L';
  stored_text(item, padded, text);
  return item_check(screen, text);
}

void refuse() { show_message(kEntryLocation, kInvalidEntry, ""); }

bool blank(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

// One call of form entry.
class Form {
 public:
  Form(int16_t screen, int16_t* start_code) : screen_(screen), code_(start_code) {}
  int16_t run(int16_t position);

 private:
  enum class Next { kEdit, kAdvance, kReturn };
  Next edit_field_once();
  Next act(int16_t k);
  Next move_back();
  Next back_out();
  Next go_on();
  void show_stored_value(bool report_failure);
  int16_t row() const { return static_cast<int16_t>(item().row() + offsets_.row); }
  int16_t column() const { return static_cast<int16_t>(item().column() + offsets_.column); }
  LayoutItem& item() const { return *current_form_item(); }

  int16_t screen_;
  int16_t* code_;
  bool truncate_ = false;
  ScreenOffsets offsets_;
  LayoutItem* first_ = nullptr;
  int16_t result_ = 0;
  char text_[kEntryTextSize] = {};
  char offered_[kEntryTextSize] = {};
  bool text_given_ = false;  // the look-up list left the text to edit
};

int16_t Form::run(int16_t position) {
  truncate_ = screen_ < 0;
  if (truncate_) screen_ = static_cast<int16_t>(-screen_);
  if (repetition_offsets(static_cast<uint8_t>(screen_), position, &offsets_) != kOk) return 0;
  first_ = find_screen_item(static_cast<uint8_t>(screen_), kItemValue);
  if (first_ == nullptr) return 0;
  current_form_item() = first_;
  if (*code_ == -2) {
    last_editable_field(screen_);
    *code_ = 0;
  } else if (*code_ != 0) {
    if (advance(screen_, code_) == -1) return 0;
  }
  while (!is_field(item())) {
    ++current_form_item();
    if (!belongs(current_form_item(), screen_)) return 0;
  }
  Next next = Next::kEdit;
  while (next != Next::kReturn) {
    next = next == Next::kEdit ? edit_field_once() : go_on();
  }
  return result_;
}

Form::Next Form::edit_field_once() {
  if (!text_given_) {
    stored_text(item(), false, text_);
    std::memcpy(offered_, text_, sizeof text_);
  }
  text_given_ = false;
  int16_t r = truncate_ ? static_cast<int16_t>(-row()) : row();
  int16_t c = column();
  LookUpHooks& hooks = look_up_hooks();
  bool look_up = hooks.available != nullptr && hooks.run != nullptr && hooks.available(&item());
  if (look_up) c = static_cast<int16_t>(c + kLookUpColumn);
  int16_t width = item().width() > kFieldLengthLimit ? kFieldLengthLimit : item().width();
  int16_t k = edit_field(r, c, editor_flags(item()), width, text_);
  if (k == kHelpKey) {
    help(program_context().program_number, static_cast<uint8_t>(screen_), item().source(),
         static_cast<int16_t>(item().variable_number()));
    return Next::kEdit;
  }
  if (k == kLookUpKey && look_up) {
    if (hooks.run(&item(), text_) == kFormLeftBackwards) return Next::kEdit;
    text_given_ = true;
    return Next::kEdit;
  }
  if (k == kFieldEscape) return back_out();
  if (k == kFieldUnchanged && (std::strcmp(text_, offered_) != 0 || !blank(text_))) k = 0;
  if (k == 0 && text_[0] != '-') k = static_cast<uint8_t>(text_[0]);
  return act(k);
}

void Form::show_stored_value(bool report_failure) {
  Status s = value_formatter(item(), row(), column());
  if (report_failure && s != kOk) show_message(kEntryLocation, s, "");
}

Form::Next Form::act(int16_t k) {
  if (k == kFieldUnchanged) {
    show_stored_value(false);
    if (must_visit(item()) || check_stored_value(screen_) != kOk) {
      if (!must_visit(item())) *code_ = 0;
      refuse();
      return Next::kEdit;
    }
    *code_ = 1;
    return Next::kAdvance;
  }
  if (k == kFieldPrevious) {
    if (std::strcmp(text_, offered_) != 0) {
      Status s = store_entry(screen_, text_);
      if (s == kEntryRefused) {
        refuse();
        return Next::kEdit;
      }
      if (s != kOk) {
        result_ = show_message(kEntryLocation, s, "");
        return Next::kReturn;
      }
    }
    show_stored_value(false);
    return move_back();
  }
  if (k == ';' || k == '@') {
    show_stored_value(true);
    if (must_visit(item())) {
      refuse();
      return Next::kEdit;
    }
    int32_t n = leading_decimal(text_ + 1);
    if (n != 0) {
      *code_ = static_cast<int16_t>(n);
      return Next::kAdvance;
    }
    if (check_stored_value(screen_) != kOk) {
      *code_ = 0;
      refuse();
      return Next::kEdit;
    }
    *code_ = -1;
    return Next::kAdvance;
  }
  Status s = store_entry(screen_, text_);
  if (s == kEntryRefused) {
    refuse();
    return Next::kEdit;
  }
  if (s != kOk) {
    result_ = show_message(kEntryLocation, s, "");
    return Next::kReturn;
  }
  show_stored_value(false);
  *code_ = 1;
  return Next::kAdvance;
}

Form::Next Form::move_back() {
  while (current_form_item() != first_) {
    --current_form_item();
    if (is_field(item())) return Next::kEdit;
  }
  *code_ = -2;
  result_ = kFormLeftBackwards;
  return Next::kReturn;
}

// Escape leaves the form from any field, as the move back does from its first: what
// was typed in the field is not stored.
Form::Next Form::back_out() {
  show_stored_value(false);
  *code_ = -2;
  result_ = kFormLeftBackwards;
  return Next::kReturn;
}

Form::Next Form::go_on() {
  if (advance(screen_, code_) == -1) {
    result_ = 0;
    return Next::kReturn;
  }
  return Next::kEdit;
}

}  // namespace

LayoutItem*& current_form_item() {
  static LayoutItem* item = nullptr;
  return item;
}

bool editable(const LayoutItem& item) {
  uint8_t kind = item.bytes[kItemEntryKindByte];
  return kind == 'I' || kind == 'M' || kind == 'V';
}

void set_look_up_hooks(const LookUpHooks& hooks) { look_up_hooks() = hooks; }

int16_t form_entry(int16_t screen, int16_t position, int16_t* start_code) {
  Form form(screen, start_code);
  return form.run(position);
}

int32_t leading_decimal(const char* text) {
  while (*text == ' ') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    n = n * 10 + (*text - '0');
    if (n > INT32_MAX) n = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -n : n);
}

int16_t advance(int16_t screen, int16_t* count) {
  for (;;) {
    if (check_stored_value(screen) != kOk) {
      *count = 0;
      return -2;
    }
    LayoutItem*& item = current_form_item();
    ++item;
    if (!belongs(item, screen)) {
      if (*count > 0) --*count;
      return -1;
    }
    bool value = item->type() == kItemValue;
    if (value && must_visit(*item)) {
      *count = 0;
      return 0;
    }
    if (value && !editable(*item)) continue;
    if (*count > 0) {
      --*count;
      if (*count == 0) return value ? 0 : -1;
      if (value) continue;
      return -1;
    }
    if (value) continue;
    *count = -1;
    return -1;
  }
}

void last_editable_field(int16_t screen) {
  LayoutItem* first = find_screen_item(static_cast<uint8_t>(screen), kItemValue);
  if (first == nullptr) return;
  LayoutItem*& item = current_form_item();
  item = first;
  // Forward over the screen's value items only, and back to an editable value item:
  // the validation, repetition and look-up records behind the fields hold other data
  // where a value item's entry kind is (a bound's text can put an 'I', 'M' or 'V'
  // there), so walking on over them, or taking their byte 23 for an entry kind, could
  // make one of them the field to edit.
  while (belongs(item, screen) && item->type() == kItemValue) ++item;
  // Back over the value items that are not editable, never before the first one.
  do {
    --item;
  } while (item != first && !is_field(*item));
}

}  // namespace qx

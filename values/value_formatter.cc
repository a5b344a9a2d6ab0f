/*
 * Turns one layout item into text in the shared scratch buffer and, when given a position, prints
 * it there. The value is fetched from a bound variable or an open data file into a zeroed local
 * buffer, and format_value_text then makes the text. The scratch text is shared, so a caller must
 * use the result before the next call overwrites it.
 */
#include "values/value_formatter.h"

#include <cstring>

#include "base/scratch_text.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "services/messages.h"
#include "services/print.h"
#include "values/value_text.h"
#include "values/variable_binding.h"

namespace qx {

namespace {

constexpr int16_t kFieldFileLocation = 38;
constexpr int16_t kHighlighted = 1;  // attribute flag bit 0

// Bytes of a program variable by data type; a text is copied to its zero byte.
size_t variable_size(uint8_t type) {
  switch (type) {
    case 'I':
      return 2;
    case 'L':
      return 4;
    case 'D':
    case 'F':
    // A date variable holds its day number as a real, hence eight bytes; value_formatter passes
    // is_variable() on so that the formatter reads it that way.
    case 'J':
      return 8;
    case 'Y':
      return 1;
    default:
      return 0;
  }
}

// The item's value in program form into value (kScratchTextSize bytes, zeroed).
Status fetch_value(const LayoutItem& item, char kind, uint8_t* value) {
  if (item.is_variable()) {
    void* address = nullptr;
    Status status = find_bound_address(kind, item.set(), item.variable_number(), &address);
    if (status != kOk) return status;
    if (address == nullptr) return kUnclassified;
    if (item.data_type() == 'T') {
      const char* text = static_cast<const char*>(address);
      // One byte less than the buffer is copied, so the zeroed buffer still ends the text.
      std::memcpy(value, text, strnlen(text, kScratchTextSize - 1));
    } else {
      std::memcpy(value, address, variable_size(item.data_type()));
    }
    return kOk;
  }
  char module[kItemModuleSize + 1];
  item.module_code(module);
  int16_t handle = find_open_file(module, "00", item.file_number());
  if (handle < 0) return show_message(kFieldFileLocation, kFileNotOpen, "");
  return get_field(item.record_type(), static_cast<int16_t>(item.variable_number()), value, handle);
}

}  // namespace

Status value_formatter(const LayoutItem& item, int16_t a, int16_t b) {
  bool on_screen = a >= 0 && b >= 0;
  bool print = a < -1;
  uint8_t option = print ? item.print_option() : item.screen_option();
  // Leaves before the scratch text is touched, so the text of an earlier call remains.
  if (on_screen && option != 'D' && option != 'Z') return kOk;
  char* text = scratch_text();
  // The pattern needs no value, so it works for items with no bound variable or open file.
  if (a == kUseTestPattern) {
    format_value_text(item, nullptr, false, a, text, kScratchTextSize);
    return kOk;
  }
  uint8_t mark = item.print_option();
  int16_t flags = mark == 'H' || mark == 'h' ? kHighlighted : 0;
  // Blanked before the fetch, so that a value that fails leaves an empty field and not the
  // previous value.
  if (on_screen) print_at(a, b, flags, "%*r", item.width(), ' ');

  // Room for any field: a text field is at most 255 bytes and its zero byte.
  alignas(8) uint8_t value[kScratchTextSize] = {};
  Status status = fetch_value(item, print ? 'R' : 'S', value);
  text[0] = '\0';
  if (status != kOk) return status;
  format_value_text(item, value, item.is_variable(), a, text, kScratchTextSize);
  if (on_screen) print_at(a, b, flags, "%.*s", item.width(), text);
  return kOk;
}

}  // namespace qx

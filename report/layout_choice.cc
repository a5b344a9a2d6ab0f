/*
 * Lets the user pick a report layout by number from a list shown a page at a time. One static list
 * state holds the page's number range, the start of the next page and the buffers bound to the
 * screens' value items, so a later call can go on with the page already shown. Each round proposes
 * a number, reads the entry, then turns the page, refuses the number or stores it in the program
 * context.
 */
#include "report/layout_choice.h"

#include <cstring>

#include "base/format.h"
#include "data/file_names.h"
#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"
#include "values/form_entry.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace qx {

namespace {

constexpr uint8_t kListScreen = 2;
constexpr uint8_t kEntryScreen = 3;
constexpr uint16_t kNumberVariable = 1;
constexpr uint16_t kNameVariable = 2;
constexpr int16_t kChoiceLocation = 82;
// The report number is kept in one byte, so the listing cannot go past this.
constexpr int kHighestReport = 255;

// What the list shows, kept from one call to the next.
struct LayoutList {
  // An empty page is lowest 1 and highest 0, a range that no number falls in.
  int lowest = 1;  // the numbers shown on the page
  int highest = 0;
  int shown = 0;  // positions in use on the page
  int next = 1;   // the first number of the next page
  // The variables behind the list's and the entry's value items.
  alignas(8) uint8_t number[kEntryTextSize] = {};
  alignas(8) uint8_t name[kEntryTextSize] = {};
  alignas(8) uint8_t entry[kEntryTextSize] = {};
};

LayoutList& list() {
  static LayoutList l;
  return l;
}

// Puts n into the variable of `item` by the item's data type.
void put_number(const LayoutItem* item, int n, uint8_t* variable) {
  // Clearing the whole buffer first keeps bytes of a longer earlier value from staying behind a
  // shorter one.
  std::memset(variable, 0, kEntryTextSize);
  // Without an item the number is written as text.
  char type = item ? static_cast<char>(item->data_type()) : 'T';
  switch (type) {
    case 'I': {
      auto v = static_cast<int16_t>(n);
      std::memcpy(variable, &v, sizeof v);
      break;
    }
    case 'L': {
      int32_t v = n;
      std::memcpy(variable, &v, sizeof v);
      break;
    }
    case 'Y':
      variable[0] = static_cast<uint8_t>(n);
      break;
    case 'D':
    case 'F':
    case 'J': {
      double v = n;
      std::memcpy(variable, &v, sizeof v);
      break;
    }
    default:
      format_to_buffer(reinterpret_cast<char*>(variable), kEntryTextSize, "%d", n);
      break;
  }
}

const LayoutItem* variable_item(uint8_t screen, uint16_t variable) {
  const LayoutItem* item = find_screen_item(screen, kItemValue);
  // The walk relies on a screen's items standing together: it ends at the table's end or at the
  // first item of another set.
  for (; item != nullptr && !item->ends_table() && item->set() == screen; ++item) {
    if (item->type() == kItemValue && item->is_variable() && item->variable_number() == variable) {
      return item;
    }
  }
  return nullptr;
}

int16_t page_positions() {
  int16_t n = screen_positions(kListScreen);
  return n > 0 ? n : 1;
}

// Shows the next page of layouts: from the number after the page before, until the
// page is full or a number has no layout (the page after that starts at 1 again).
void show_page(bool first_call) {
  LayoutList& l = list();
  if (first_call) {
    l.next = 1;
  } else {
    // Needs the old count, so it must run before shown is reset. With three positions, a page of 4
    // and 5 after 1 to 3 would otherwise leave 3 on the last row.
    for (int16_t p = 1; p <= l.shown; ++p) blank_screen_fields(kListScreen, p);
  }
  const ProgramContext& c = program_context();
  const LayoutItem* number_item = variable_item(kListScreen, kNumberVariable);
  int next = l.next;
  l.shown = 0;
  l.lowest = 1;
  l.highest = 0;
  bool wrap = false;
  for (int16_t position = 1; position <= page_positions(); ++position) {
    char name[kLayoutNameSize];
    // The limit is tested first because the cast would turn 256 into 0.
    if (next > kHighestReport ||
        layout_name(c.module, c.company, static_cast<uint8_t>(next), name) != kOk) {
      wrap = true;
      break;
    }
    put_number(number_item, next, l.number);
    format_to_buffer(reinterpret_cast<char*>(l.name), kEntryTextSize, "%s", name);
    show_screen_values(kListScreen, position);
    if (l.shown++ == 0) l.lowest = next;
    l.highest = next++;
  }
  // With five layouts and three positions, the first page leaves 4 here; the second shows 4 and 5,
  // finds no 6 and leaves 1.
  l.next = wrap ? 1 : next;
}

}  // namespace

Status choose_print_layout(int16_t list_position) {
  const ProgramContext& context = program_context();
  LayoutList& l = list();
  PrintLayout& layout = print_layout();
  char file[kFileNameSize];
  if (open_print_layout_file(context.module, context.company, &layout.handle, file) != kOk) {
    layout.handle = -1;
  }
  // The bound buffers are static, so they outlive this call. Binding comes before the first page
  // is shown from them.
  ignore_status(bind_variable('S', kListScreen, kNumberVariable, l.number));
  ignore_status(bind_variable('S', kListScreen, kNameVariable, l.name));
  ignore_status(bind_variable('S', kEntryScreen, kNumberVariable, l.entry));
  if (list_position == kFirstLayoutChoice) show_page(true);
  // Cleared up front, so a cancelled choice leaves 0 and not an earlier number.
  program_context().report_number = 0;
  Status result = kOk;
  for (;;) {
    // Set again each round, so the proposal follows a page turn and replaces a refused entry.
    put_number(variable_item(kEntryScreen, kNumberVariable), l.lowest, l.entry);
    show_screen_values(kEntryScreen, 0);
    int16_t code = 0;
    if (form_entry(kEntryScreen, 0, &code) == kFormLeftBackwards) {
      result = kFormLeftBackwards;
      break;
    }
    const char* typed = reinterpret_cast<const char*>(l.entry);
    if (*typed == 'R') {
      show_page(false);
      continue;
    }
    int n = leading_decimal(typed) & 0xFF;
    // Only numbers on the current page count: with 1 to 3 shown, 4 is refused until its page is
    // up.
    if (n < l.lowest || n > l.highest) {
      show_message(kChoiceLocation, kInvalidEntry, "");
      continue;
    }
    program_context().report_number = static_cast<uint8_t>(n);
    break;
  }
  // Both ways out of the loop come through here, and -1 marks the file as closed.
  ignore_status(svc_close_file(layout.handle));
  layout.handle = -1;
  return result;
}

}  // namespace qx

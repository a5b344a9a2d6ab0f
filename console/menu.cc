/*
 * Draws the prompt, reads one selection and sorts it by its first character until an item, a
 * number, Quit or a program jump ends the loop. The tests run in a fixed order (empty, "#", Quit,
 * jump, item text, number), because an earlier test takes texts that a later one would accept too.
 * A jump is split by parse_program_jump, shown to the installed check when the menu is the module
 * menu, and then chained to. Only that check outlives a call; the prompt and the typed text are
 * local to menu.
 */
#include "console/menu.h"

#include <cstring>

#include "base/format.h"
#include "base/text_helpers.h"
#include "console/field_editor.h"
#include "console/help.h"
#include "console/message_screen.h"
#include "data/chaining.h"
#include "services/keys.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/screen_output.h"

namespace qx {
namespace {

constexpr int16_t kPromptRow = 22;
constexpr int16_t kAnswerFlags = 1;
constexpr int16_t kFieldFlags = 65;  // upper-case input
constexpr int16_t kMenuLocation = 21;
constexpr int kPromptSize = 256;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The number the text begins with; anything above 999 counts as 1000.
int leading_number(const char* text) {
  // Stops before the value can overflow, however many digits follow. A text without a leading
  // digit gives 0, which is how "PABCD" comes to mean number 0.
  int n = 0;
  for (const char* p = text; is_digit(*p); ++p) {
    n = n * 10 + (*p - '0');
    if (n > 999) return 1000;
  }
  return n;
}

// "Select- Quit," and each item text with a comma; the last comma becomes a colon.
void build_prompt(char* prompt, const char* const* items, int16_t count) {
  int length = format_to_buffer(prompt, kPromptSize, "Select- Quit,");
  for (int16_t i = 1; i <= count; ++i) {
    length += format_to_buffer(prompt + length, static_cast<size_t>(kPromptSize - length), "%s,",
                               items[i]);
  }
  // Items "Add" and "Edit" give "Select- Quit,Add,Edit:"; with no items it is "Select- Quit:".
  if (length > 0 && prompt[length - 1] == ',') prompt[length - 1] = ':';
}

// True when `typed` is the beginning of `item`, compared in upper case.
bool begins(const char* item, const char* typed) {
  for (size_t i = 0; typed[i] != '\0'; ++i) {
    if (item[i] == '\0' || upper_case_char(item[i]) != upper_case_char(typed[i])) return false;
  }
  return true;
}

// The first item that begins with "P", in either case. With none (null), menu takes every
// selection beginning with "P" as a program jump.
const char* program_item(const char* const* items, int16_t count) {
  for (int16_t i = 1; i <= count; ++i) {
    if (upper_case_char(items[i][0]) == 'P') return items[i];
  }
  return nullptr;
}

bool accepts_numbers(const char* const* items, int16_t count) {
  return count >= 1 && items[count][0] == '#';
}

void show_answer(const char* fmt, const char* text) {
  blank_line(kPromptRow);
  print_at(kPromptRow, 0, kAnswerFlags, fmt, text);
}

// Sets the message-line flag because the line is written here directly; while the flag is 1,
// show_message prints nothing.
void ask_for_number() {
  blank_line(kMessageRow);
  print_at(kMessageRow, 0, kAnswerFlags, "Please Enter A Number From The Above Menu\a");
  message_line_flag() = 1;
}

[[noreturn]] void quit(int16_t type) {
  if (type == kProgramMenu) chain_to("P00");
  chain_to("MAINMENU");
}

// While this is null, the module menu's jumps go on unchecked.
ProgramJumpCheck g_jump_check = nullptr;

// What a program jump that returns came to: no form fits it (or its number is above
// 99), or it was answered with a message. A jump taken chains and does not return.
enum class Jump { kUnknown, kAnswered };

Jump jump(const char* typed, int16_t type) {
  ProgramJump j;
  if (!parse_program_jump(typed, program_context().module, &j)) return Jump::kUnknown;
  // Comes before the range test, so a closed sub-menu answers a well-formed jump with the message
  // even when its number is above 99.
  if (type == kClosedSubMenu) {
    show_message(kMenuLocation, kNoProgramJumps, "");
    return Jump::kAnswered;
  }
  if (j.number > 99) return Jump::kUnknown;
  if (type == kModuleMenu && g_jump_check != nullptr) {
    // Starts empty, so a check that refuses without leaving a text still gives show_message a
    // valid string.
    char text[kJumpCheckTextSize] = "";
    if (Status s = g_jump_check(j, text); s != kOk) {
      show_message(kMenuLocation, s, text);
      return Jump::kAnswered;
    }
  }
  char reference[16];
  // Module "QXPY" and number 5 give "PQXPY05". The limit of 99 keeps the number to two digits.
  format_to_buffer(reference, "P%4.4s%02d", j.module, j.number);
  chain_to(reference);
}

// The module menu answers a choice it does not know with message 62; the other menus
// ask again without a word.
void refuse_unknown(int16_t type) {
  if (type == kModuleMenu) show_message(kMenuLocation, kInvalidEntry, "");
}

void show_help() {
  uint8_t number = program_context().program_number;
  if (number == 0) {
    help(0, 0, 'O', 0);
  } else {
    help(0, number, 'X', 0);
  }
}

}  // namespace

bool parse_program_jump(const char* typed, const char* current_module, ProgramJump* jump) {
  size_t length = std::strlen(typed);
  // Length 4 is "P" and three characters, too long for a number of two digits and too short for a
  // module code. Length 7 is "P", four characters and two digits.
  if (typed[0] != 'P' || length < 2 || length == 4 || length > 7) return false;
  if (is_digit(typed[1])) {
    std::strncpy(jump->module, current_module, 4);
    jump->module[4] = '\0';
    jump->number = leading_number(typed + 1);
    return true;
  }
  if (length < 5) return false;
  const char* code = typed + 1;
  for (int i = 0; i < 4; ++i) {
    // Letters only, except that the second character of the code may be a digit. The first may
    // not, since a digit there selects the short form above.
    if (!is_letter(code[i]) && !(i == 1 && is_digit(code[i]))) return false;
  }
  if (code[4] != '\0' && !is_digit(code[4])) return false;
  std::memcpy(jump->module, code, 4);
  jump->module[4] = '\0';
  jump->number = leading_number(code + 4);
  return true;
}

int16_t menu(const char* const* items, int16_t count, int16_t type) {
  char prompt[kPromptSize];
  build_prompt(prompt, items, count);
  const char* item_p = program_item(items, count);
  const bool numbers = accepts_numbers(items, count);
  for (;;) {
    set_attributes(0);
    blank_line(kPromptRow);
    // The prompt is cut to 64 characters each time it is shown.
    print_at(kPromptRow, 0, 0, "%.64s", prompt);
    // The field starts right after the prompt as cut: at most column 64, and 64 + 15 = 79 stays
    // within an 80-column row.
    const auto shown = static_cast<int16_t>(strnlen(prompt, kMenuPromptLimit));
    char typed[kMenuFieldLength + 1] = {};
    int16_t result = edit_field(kPromptRow, shown, kFieldFlags, kMenuFieldLength, typed);
    if (result == kKeyHelp) {
      show_help();
      continue;
    }
    set_attributes(0);
    move_cursor(kPromptRow, 79);
    // An empty text is the beginning of every item, so without this test Enter alone would choose
    // item 1.
    if (typed[0] == '\0') continue;
    // Must precede the item loop, where "#" would match the last item and return its position
    // instead of asking for a number.
    if (typed[0] == '#') {
      ask_for_number();
      continue;
    }
    if (typed[0] == 'Q') {
      show_answer("%s", "Quit Selected.");
      if (type == kProgramMenu || type == kModuleMenu) quit(type);
      if (type == kSubMenu || type == kClosedSubMenu) return 0;
      continue;
    }
    // Text that begins the "P" item goes on to the item loop: with an item "Print", "PR" chooses
    // it while "P5" is a jump.
    if (typed[0] == 'P' && (!item_p || !begins(item_p, typed))) {
      if (jump(typed, type) == Jump::kUnknown) refuse_unknown(type);
      continue;
    }
    // The first match wins: with "Save" before "Search", "S" returns Save and "SE" is needed for
    // Search.
    for (int16_t i = 1; i <= count; ++i) {
      if (!begins(items[i], typed)) continue;
      show_answer("%s Selected.", items[i]);
      return i;
    }
    if (numbers && is_digit(typed[0])) {
      int value = leading_number(typed);
      // With 5 items "12" returns 17 and "0" returns 5. That 5 cannot be mistaken for a choice of
      // the last item, whose "#" is caught above.
      if (value <= 99) return static_cast<int16_t>(count + value);
    }
    refuse_unknown(type);
  }
}

void set_program_jump_check(ProgramJumpCheck check) { g_jump_check = check; }

}  // namespace qx

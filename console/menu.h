// The menu of a program: a prompt on line 22 ("Select- Quit," and the item texts) and a
// typed selection. Besides the items it takes Quit ("Q"), program jumps ("P" and a
// number, or "P", a module code and a number) and, when the last item begins with
// "#", a number.
#ifndef QX_CONSOLE_MENU_H_
#define QX_CONSOLE_MENU_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

// Menu types.
inline constexpr int16_t kProgramMenu = 0;  // Quit goes to the module menu
inline constexpr int16_t kSubMenu = 1;      // Quit returns 0
inline constexpr int16_t kModuleMenu = 2;   // Quit goes to the product menu
inline constexpr int16_t kClosedSubMenu = 3;  // Quit returns 0; no program jumps

inline constexpr int kMenuPromptLimit = 64;
inline constexpr int kMenuFieldLength = 15;

// items[1] to items[count] are the item texts (items[0] is not used). Returns the item
// chosen (1 to count), count + n for an accepted number n (0 to 99), or 0 for Quit in
// the sub-menus. Quit in the other menus and program jumps chain and do not return.
// The module menu (type 2) answers a choice it does not know, a jump that fits no form
// or names a number above 99 included, with message 62; the other menus ask again
// without a word.
int16_t menu(const char* const* items, int16_t count, int16_t type);

// How a typed selection that begins with "P" names a program: the module code (4
// characters and NUL) and the number. False when no form fits: a length other than 2,
// 3, 5, 6 or 7, or neither "P" and a digit nor "P", a module code and a digit or the
// end. The number may be above 99; the caller refuses it.
struct ProgramJump {
  char module[5];
  int number;
};
bool parse_program_jump(const char* typed, const char* current_module, ProgramJump* jump);

// The module menu's look at a program jump before it chains, installed by the module
// menu program: 0 lets the jump go on; any other status is shown as a message, with
// the text the check left (at most kJumpCheckTextSize bytes with its NUL), and the
// menu asks again. Only menus of type 2 ask it.
inline constexpr int kJumpCheckTextSize = 80;
using ProgramJumpCheck = Status (*)(const ProgramJump& jump, char* text);
void set_program_jump_check(ProgramJumpCheck check);

}  // namespace qx

#endif  // QX_CONSOLE_MENU_H_

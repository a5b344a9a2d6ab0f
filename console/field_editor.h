// The field editor: every data-entry screen, menu and prompt reads one text field, or
// one key, through edit_field.
//
// edit_field(row, column, flags, length, text) edits `text` in a field of `length`
// characters at (row, column) of the current window, with attribute flags `flags`
// (the field itself shows flags | 8; bit 6, value 64, turns typed letters to upper
// case). Special arguments:
//   row < 0        the truncate flag: Enter cuts the text at the cursor, also at 0
//   column >= 80   look-up mode: "F6=Look-Up" is shown and the look-up key ends the
//                  field; the field is at column - 80
//   length < 0     the field starts empty (the text is kept for Restore and Tab)
//   length 0       no field: the call reads one key and returns it
// Results: 0 accepted (Enter always, Down when the text changed), -45 accepted
// unchanged with Down, 45 back to the previous field (Up, or Tab at the first
// position), -17 Escape (back out of the dialogue: the caller backs out one step, as
// Up on a dialogue's first field does), -1 help, -6 look-up, and the key itself when
// the length is 0. On acceptance the text receives the edited text; on help and
// look-up in look-up mode too; on Up unless the text begins with ";" or "@"; on
// Escape never (the field shows the caller's text again). Home and End move the
// cursor to the field's start and to the end of its text.
//
// edit_long_field edits the same way a text of up to `length` characters (at most
// kLongFieldLimit) in `width` columns of the screen: the view moves sideways with the
// cursor, and Blank to End cuts the text at the cursor instead of filling the rest of
// the field with blanks. File names are asked for with it.
//
// Ctrl-C at the first position runs the calculator and Ctrl-Z the abort prompt,
// through hooks that their code installs; until then those keys leave the field as it
// is.
#ifndef QX_CONSOLE_FIELD_EDITOR_H_
#define QX_CONSOLE_FIELD_EDITOR_H_

#include <cstdint>

namespace qx {

inline constexpr int kFieldLengthLimit = 80;
inline constexpr int kLongFieldLimit = 4095;

inline constexpr int16_t kFieldAccepted = 0;
inline constexpr int16_t kFieldUnchanged = -45;
inline constexpr int16_t kFieldPrevious = 45;
inline constexpr int16_t kFieldEscape = -17;
// A length over 80 (or a missing text) is a caller error: nothing is shown or changed.
inline constexpr int16_t kFieldRefused = -100;

// REQUIRES: text holds at least |length| + 1 bytes.
int16_t edit_field(int16_t row, int16_t column, int16_t flags, int16_t length, char* text);
// REQUIRES: text holds at least length + 1 bytes; 0 < width <= 80, length > 0. Other
// arguments are refused (kFieldRefused).
int16_t edit_long_field(int16_t row, int16_t column, int16_t flags, int16_t width, int16_t length,
                        char* text);

// The calculator: `result` is an empty text of 80 bytes (and a NUL) that receives the
// value handed back; `length` is the field's length.
using CalculatorHook = void (*)(char* result, int16_t length);
// The abort prompt: flag 1 in full-screen mode, 0 in line mode.
using AbortPromptHook = void (*)(int16_t flag);
void set_calculator_hook(CalculatorHook hook);
void set_abort_prompt_hook(AbortPromptHook hook);

// Set while the calculator runs, so that a field inside it does not start another.
bool calculator_active();

}  // namespace qx

#endif  // QX_CONSOLE_FIELD_EDITOR_H_

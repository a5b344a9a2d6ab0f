// What the calculator draws in its window (window coordinates; the window is 55
// columns by 15 rows):
//   row 0, column 18     "Calculator-02.09" on the frame
//   row 1                "Memory" at column 1, the memory (text B) at column 7
//   row 3                the display (text B) at column 7; "\aError" at column 2
//   rows 2 and 4         25 horizontal line characters from column 1
//   rows 5 to 13         the key pad, columns 2 to 24
//   column 26            the vertical line between the key pad and the tape
//   rows 1 to 13         the tape from column 28: 21 characters of a tape line, the
//                        vertical line character, the entry number in 4 digits
//   row 14, column 5     "F1=Help" on the frame
#ifndef QX_CONSOLE_CALCULATOR_SCREEN_H_
#define QX_CONSOLE_CALCULATOR_SCREEN_H_

#include <cstdint>

namespace qx {

inline constexpr int16_t kCalculatorDisplayRow = 3;
inline constexpr int16_t kCalculatorTapeRows = 13;

// Everything but the tape's lines: cleared rows, title, dividing lines, "Memory", the
// key pad labels, "F1=Help".
void draw_calculator_window();

void show_calculator_display(const char* text_b);
void show_calculator_display_error();
void clear_calculator_display_error();
void show_calculator_memory(const char* text_b);
void show_calculator_memory_error();
void show_calculator_memory_label();
// A tape row (1 to 13): the line's text and entry number, or (text null) a row
// without an entry.
void show_calculator_tape_row(int16_t row, const char* text, int number);
void calculator_beep();

}  // namespace qx

#endif  // QX_CONSOLE_CALCULATOR_SCREEN_H_

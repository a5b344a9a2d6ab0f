/*
 * Draws the calculator at fixed places, counted from the corner of its window.
 * draw_calculator_window lays down what stays, and the show functions then print over single
 * fields of it without clearing them first, so a new text has to be as wide as what it replaces.
 * No state is kept here: the line characters are read from the station record at each call.
 */
#include "console/calculator_screen.h"

#include "base/text_helpers.h"
#include "console/calculator_keypad.h"
#include "services/print.h"
#include "services/station_record.h"

namespace qx {
namespace {

constexpr int16_t kFrameFlags = 16;
constexpr int16_t kTextFlags = 32;
constexpr int16_t kTitleFlags = 4;
constexpr int16_t kErrorFlags = 2;
constexpr int16_t kBeepFlags = 1;
constexpr int16_t kValueColumn = 7;
constexpr int16_t kErrorColumn = 2;
constexpr int16_t kMemoryRow = 1;
constexpr int16_t kTapeColumn = 28;
constexpr int16_t kDividerColumn = 26;
constexpr char kVersion[] = "02.09";

char vertical_line() { return station_text(kStationBoxChars)[0]; }
char horizontal_line() { return station_text(kStationBoxChars)[1]; }

}  // namespace

void draw_calculator_window() {
  // Clearing comes first because the 48 blanks run over column 26, where the divider is drawn
  // next. The line character lands in column 49, the same place as in a tape row (28 + 21).
  for (int16_t row = 1; row <= kCalculatorTapeRows; ++row) {
    print_at(row, 1, kTextFlags, "%48r%c%4r", ' ', vertical_line(), ' ');
  }
  print_at(0, 18, kTitleFlags, "Calculator-%s", kVersion);
  for (int16_t row = 1; row <= kCalculatorTapeRows; ++row) {
    print_at(row, kDividerColumn, kFrameFlags, "%c", vertical_line());
  }
  print_at(2, 1, kFrameFlags, "%s", fill_string(horizontal_line(), 25));
  print_at(4, 1, kFrameFlags, "%s", fill_string(horizontal_line(), 25));
  show_calculator_memory_label();
  for (const CalculatorKey* k = calculator_keys(); k->row != -1; ++k) {
    print_at(k->row, k->column, kTextFlags, "%s", k->label);
  }
  print_at(14, 5, kTitleFlags, "F1=Help");
}

void show_calculator_display(const char* text_b) {
  print_at(kCalculatorDisplayRow, kValueColumn, kTextFlags, "%s", text_b);
}

void show_calculator_display_error() {
  print_at(kCalculatorDisplayRow, kErrorColumn, kErrorFlags, "\aError");
}

void clear_calculator_display_error() {
  // Blanks columns 2 to 6, the five letters of "Error"; the value starts at column 7 and stays.
  print_at(kCalculatorDisplayRow, kErrorColumn, kTextFlags, "%5r", ' ');
}

void show_calculator_memory(const char* text_b) {
  print_at(kMemoryRow, kValueColumn, kTextFlags, "%s", text_b);
}

// The blank and "Error" fill the same six columns as "Memory", so printing the label again wipes
// the error.
void show_calculator_memory_error() { print_at(kMemoryRow, 1, kErrorFlags, " \aError"); }

void show_calculator_memory_label() { print_at(kMemoryRow, 1, kTextFlags, "Memory"); }

void show_calculator_tape_row(int16_t row, const char* text, int number) {
  if (text == nullptr) {
    print_at(row, kTapeColumn, kTextFlags, "%21r%c%4r", ' ', vertical_line(), ' ');
  } else {
    print_at(row, kTapeColumn, kTextFlags, "%-21.21s%c%4d", text, vertical_line(), number);
  }
}

void calculator_beep() { print_at(0, 0, kBeepFlags, "\a"); }

}  // namespace qx

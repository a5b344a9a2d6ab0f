// The calculator's arithmetic, as a desk calculator with a paper tape: the display
// value x, an accumulator with a pending operator, a repeat of the last operation on a
// second "=", percent, N (change sign), a memory with M+, M-, MR and MC, and the tape.
// All reals keep four decimals (decimal rounding, mode N).
//
// Keys are fed one at a time, as the field editor reads them in key mode. They are
// read in readings: a reading starts with a new number pending (the first key that
// types into the display starts from 0) and ends with an operator, "=" (or Enter), C,
// T, MC, MR, S or Q (or Escape); the engine then acts on the ending key and a new
// reading starts. Results go to the window through calculator_screen.h.
#ifndef QX_CONSOLE_CALCULATOR_ENGINE_H_
#define QX_CONSOLE_CALCULATOR_ENGINE_H_

#include <cstdint>

#include "console/calculator_tape.h"
#include "console/calculator_texts.h"

namespace qx {

// What the caller does after a key.
enum class CalculatorAction { kGoOn, kHelp, kSelect, kQuit };

inline constexpr double kDivisionByZeroValue = -9999999999.0;

class CalculatorEngine {
 public:
  // The state of an opening: every register 0, the tape on `lines` emptied; only the
  // current and the previous key stay. Shows the memory and the display.
  void open(char* const* lines, int count);
  CalculatorAction press(int16_t key);

  // Where the cursor waits on the display row.
  int16_t cursor_column() const { return cursor_column_; }
  // S: the display value as "%.4lf", cut to `length` characters (0 to 80).
  // REQUIRES: result holds length + 1 bytes.
  void selected_text(char* result, int length) const;

  double display_value() const { return x_; }
  double accumulator() const { return accumulator_; }
  double memory() const { return memory_; }
  char pending_operator() const { return pending_; }
  const CalculatorTexts& texts() const { return texts_; }
  const CalculatorTape& tape() const { return tape_; }

 private:
  enum class Ending { kNone, kOperator, kEquals, kClear, kClearTape, kMemoryRecall,
                      kMemoryClear, kSelect, kQuit };

  Ending read(int16_t key);
  bool after_memory_key(int16_t key, Ending* ending);
  void type_into_display(int16_t key);
  CalculatorAction act(Ending ending, int16_t key);
  void act_on_operator(char op);
  void act_on_equals();
  bool apply_pending();  // false on a division by 0
  void start_reading();
  void not_typed();

  void show_display(double v);
  void show_memory();

  double x_ = 0;
  double accumulator_ = 0;
  char pending_ = 0;
  double repeat_operand_ = 0;
  int16_t after_equals_ = 0;
  double memory_ = 0;
  int16_t decimal_position_ = 0;
  bool new_number_ = true;
  int16_t current_key_ = 0;  // kept between openings
  int16_t previous_key_ = 0;
  bool memory_prefix_ = false;
  int16_t key_before_memory_ = 0;
  bool display_error_ = false;
  bool memory_error_ = false;
  int16_t cursor_column_ = 25;
  CalculatorTexts texts_;
  CalculatorTape tape_;
};

}  // namespace qx

#endif  // QX_CONSOLE_CALCULATOR_ENGINE_H_

/*
 * Turns single keys into the calculator's results, tape entries and cursor position. press()
 * settles what any key must do first, then read() either changes the number being typed or names
 * an ending; act() carries the ending out and start_reading() prepares the next number. Between
 * keys the state lives in x_ (the number typed or the last result), accumulator_ with pending_,
 * and the last two keys, which decide what an operator or "=" means. show_display() and
 * show_memory() also do the overflow handling, so a result is not settled until it has been shown.
 * open() comes first, since it attaches the tape.
 */
#include "console/calculator_engine.h"

#include <cstring>

#include "base/decimal_rounding.h"
#include "base/format.h"
#include "base/text_helpers.h"
#include "console/calculator_keypad.h"
#include "console/calculator_screen.h"
#include "services/keys.h"

namespace qx {
namespace {

constexpr int16_t kDecimalsFull = 5;  // decimal position after the fourth decimal
constexpr int16_t kZeroCursorColumn = 18;
// Decimal n stands at column 19 + n: after "12." the cursor waits at 20, after "12.5" at 21.
constexpr int16_t kPointColumn = 19;
constexpr int16_t kTextBColumnOffset = 6;  // text B at column 7; the cursor in front
constexpr double kEntryLimit = 999999999.9999;

bool is_operator(int16_t k) { return k == '+' || k == '-' || k == '*' || k == '/'; }
bool is_digit(int16_t k) { return k >= '0' && k <= '9'; }

double rounded(double v) { return decimal_rounded(v, kCalculatorDecimals, kRoundHalfAway); }

}  // namespace

void CalculatorEngine::open(char* const* lines, int count) {
  x_ = 0;
  repeat_operand_ = 0;
  accumulator_ = 0;
  memory_ = 0;
  after_equals_ = 0;
  pending_ = 0;
  display_error_ = false;
  memory_error_ = false;
  memory_prefix_ = false;
  key_before_memory_ = 0;
  decimal_position_ = 0;
  tape_.attach(lines, count);
  show_memory();
  cursor_column_ = 25;
  show_display(0);
  start_reading();
}

// x_ keeps its value here, so an operator or "=" pressed next can still use the last result; the
// first typing key sets it to 0.
void CalculatorEngine::start_reading() {
  new_number_ = true;
  decimal_position_ = 0;
}

// The key counts as not typed: the next key's previous key is the one before it.
void CalculatorEngine::not_typed() {
  calculator_beep();
  // In "6+K*" the star therefore still finds + as its previous key and replaces it, as in "6+*".
  current_key_ = previous_key_;
}

CalculatorAction CalculatorEngine::press(int16_t key) {
  previous_key_ = current_key_;
  current_key_ = key;
  if (key == kKeyHelp) return CalculatorAction::kHelp;
  // Help and scrolling return before the error marks are taken off, so an error stays on the
  // screen while the tape is being looked at.
  if (key == kKeyUp || key == kKeyDown) {
    bool moved = key == kKeyUp ? tape_.scroll_up() : tape_.scroll_down();
    if (!moved) calculator_beep();
    return CalculatorAction::kGoOn;
  }
  if (display_error_) {
    clear_calculator_display_error();
    display_error_ = false;
  }
  if (memory_error_) {
    show_calculator_memory_label();
    memory_ = 0;
    show_memory();
    memory_error_ = false;
  }
  if (key == kKeyEnter) key = current_key_ = '=';
  // In "6+*2=" the star only replaces the plus: 6 is not applied a second time, and the result is
  // 6 * 2 = 12.
  if (is_operator(key) && is_operator(previous_key_)) {
    tape_.add(0, static_cast<int16_t>(-key));  // the operator alone replaces the pending one
    pending_ = static_cast<char>(key);
    return CalculatorAction::kGoOn;
  }
  key = current_key_ = upper_case_char(key);
  Ending ending = read(key);
  if (ending == Ending::kNone) return CalculatorAction::kGoOn;
  CalculatorAction action = act(ending, key);
  start_reading();
  return action;
}

// The tests of one key of a reading; the ending it makes, or kNone.
CalculatorEngine::Ending CalculatorEngine::read(int16_t key) {
  // N does not end the reading, so digits typed after it extend the negated number. It is tested
  // before the memory prefix, so an N after M leaves the prefix waiting for its key.
  if (key == 'N') {
    x_ = -x_;
    show_display(x_);
    return Ending::kNone;
  }
  if (key == 'M' && !memory_prefix_) {
    memory_prefix_ = true;
    // Once + or - arrives, the previous key is M itself, so the key before M has to be kept for
    // after_memory_key().
    key_before_memory_ = previous_key_;
    return Ending::kNone;
  }
  Ending ending = Ending::kNone;
  if (memory_prefix_) {
    memory_prefix_ = false;
    after_memory_key(key, &ending);
    return ending;
  }
  if (key == kKeyEscape || key == 'Q') return Ending::kQuit;
  if (key == 'S') return Ending::kSelect;
  if (key == 'T') return Ending::kClearTape;
  if (key == 'C') return Ending::kClear;
  if (key == '=') return Ending::kEquals;
  if (is_operator(key)) {
    tape_.add(x_, key);
    return Ending::kOperator;
  }
  type_into_display(key);
  return Ending::kNone;
}

// The key after M: + and - add to or take from the memory; C and R end the reading
// with MC and MR; anything else is not typed.
bool CalculatorEngine::after_memory_key(int16_t key, Ending* ending) {
  if (key == '+' || key == '-') {
    double v = x_;
    // After an operator the display shows the accumulator while x_ still holds the last operand:
    // "2+3+M+" must store 5, not 3.
    if (is_operator(key_before_memory_)) v = accumulator_;
    memory_ = key == '+' ? memory_ + v : memory_ - v;
    int16_t code = key == '+' ? kCalculatorMemoryPlus : kCalculatorMemoryMinus;
    tape_.add(v, code);
    show_memory();
    // Recorded under its own code, M+ is not taken for a plain + by the next key; otherwise the
    // star in "12M+*" would only replace an operator and 12 would be lost. The reading goes on, so
    // a digit typed now extends the number.
    current_key_ = code;
    return true;
  }
  if (key == 'C') {
    *ending = Ending::kMemoryClear;
    return true;
  }
  if (key == 'R') {
    *ending = Ending::kMemoryRecall;
    return true;
  }
  not_typed();
  return false;
}

// Keys that type into the display: digits, the point, Backspace (Delete, Left), Right
// and percent. The first of a reading starts a new number from 0.
void CalculatorEngine::type_into_display(int16_t key) {
  bool entry_key = is_digit(key) || key == '.' || key == '%' || key == kKeyRight ||
                   key == kKeyBackspace || key == kKeyDelete || key == kKeyLeft;
  if (!entry_key) {
    not_typed();
    return;
  }
  // Wrong keys have been turned away above, so a stray key after "=" does not wipe the result.
  if (new_number_) {
    x_ = 0;
    texts_.build(0);
    new_number_ = false;
  }
  if (key == kKeyRight) {
    show_display(x_);
  } else if (key == '%') {
    tape_.add(x_, '%');
    // Percent is taken of the accumulator: "200+10%" gives 0.1, then 20. The fraction is rounded
    // first, so 1.234% of 200 is 200 * 0.0123 = 2.46.
    x_ = rounded(x_ * 0.01);
    x_ = rounded(accumulator_ * x_);
    show_display(x_);
  } else if (key == '.') {
    if (decimal_position_ == 0) {
      decimal_position_ = 1;
    } else {
      not_typed();
    }
    show_display(x_);
  } else if (!is_digit(key)) {  // Backspace, Delete, Left
    // The position names the next decimal to type, so the last one typed is one below it. "12.345"
    // has position 4; two Backspaces clear decimals 3 and 2 and leave 12.3. With no decimal left,
    // the point goes together with the last whole digit: "12." becomes 1.
    if (decimal_position_ > 1) {
      --decimal_position_;
      texts_.put_decimal_digit(decimal_position_, '0');
      x_ = texts_.value_of_a();
    } else {
      x_ = texts_.value_without_last_whole_digit();
      decimal_position_ = 0;
    }
    show_display(x_);
  } else if (decimal_position_ >= kDecimalsFull) {
    not_typed();
  } else if (decimal_position_ >= 1) {
    // The digit goes into text A and the value is read back from it, so text A must match x_ at
    // this point; show_display() rebuilds it after each change.
    texts_.put_decimal_digit(decimal_position_, static_cast<char>(key));
    x_ = texts_.value_of_a();
    ++decimal_position_;
    show_display(x_);
  } else {
    // A digit moves the value away from zero, so -12 and 3 give -123. A tenth whole digit would
    // pass the limit and is dropped without a beep.
    double t = 10 * x_;
    if (t <= kEntryLimit && t >= -kEntryLimit) x_ = t >= 0 ? t + (key - '0') : t - (key - '0');
    show_display(x_);
  }
}

CalculatorAction CalculatorEngine::act(Ending ending, int16_t key) {
  switch (ending) {
    case Ending::kOperator:
      act_on_operator(static_cast<char>(key));
      break;
    case Ending::kEquals:
      act_on_equals();
      break;
    case Ending::kClear:
      x_ = 0;
      accumulator_ = 0;
      after_equals_ = 0;
      pending_ = 0;
      tape_.add(0, 'C');
      show_display(accumulator_);
      break;
    case Ending::kClearTape:
      tape_.clear();
      break;
    case Ending::kMemoryRecall:
      x_ = memory_;
      tape_.add(x_, kCalculatorMemoryRecall);
      show_display(x_);
      break;
    case Ending::kMemoryClear:
      // The old memory moves to the display before it is cleared: "12M+MC" leaves 12 on the
      // display and 0 in the memory.
      x_ = memory_;
      memory_ = 0;
      tape_.add(x_, kCalculatorMemoryClear);
      show_display(x_);
      show_memory();
      break;
    case Ending::kSelect:
      return CalculatorAction::kSelect;
    case Ending::kQuit:
      return CalculatorAction::kQuit;
    case Ending::kNone:
      break;
  }
  return CalculatorAction::kGoOn;
}

// The accumulator is the left operand and x_ the right one. With nothing pending, x_ simply
// becomes the accumulator.
bool CalculatorEngine::apply_pending() {
  switch (pending_) {
    case '*':
      accumulator_ = x_ * accumulator_;
      break;
    case '+':
      accumulator_ = x_ + accumulator_;
      break;
    case '-':
      accumulator_ = accumulator_ - x_;
      break;
    case '/':
      if (x_ == 0) {
        accumulator_ = kDivisionByZeroValue;
        return false;
      }
      accumulator_ = accumulator_ / x_;
      break;
    default:
      accumulator_ = x_;
      break;
  }
  return true;
}

void CalculatorEngine::act_on_operator(char op) {
  // After "=" the result is in x_ and the old operator is still pending for a repeat. Applying it
  // here would turn "2+3=+" into 10; taking x_ over keeps 5, and also honours a sign changed by N.
  if (after_equals_ != 0) {
    pending_ = op;
    after_equals_ = 0;
    accumulator_ = x_;
  } else {
    // A division by 0 leaves the pending operator and the display as they are.
    if (!apply_pending()) return;
    accumulator_ = rounded(accumulator_);
    pending_ = op;
  }
  show_display(accumulator_);
}

void CalculatorEngine::act_on_equals() {
  // x_ still holds the number typed before the operator, so without this "5+=" would give 10
  // instead of 5.
  if (is_operator(previous_key_)) x_ = 0;
  if (after_equals_ != 0) {  // a repeated "=": the last operation again
    tape_.add(accumulator_, pending_);
    x_ = repeat_operand_;
  }
  // No operator means no operation to repeat: after_equals_ stays as it was, and "7=" makes a
  // single tape entry.
  if (pending_ == 0) {
    accumulator_ = x_;
    tape_.add(x_, '=');
    show_display(accumulator_);
    return;
  }
  apply_pending();
  tape_.add(x_, '=');
  accumulator_ = rounded(accumulator_);
  tape_.add(accumulator_, 0);
  tape_.add(0, kTapeBlankLine);
  // Only zero or not zero matters, so the count stops at its maximum instead of wrapping round.
  if (after_equals_ < INT16_MAX) ++after_equals_;
  // The operand must be saved before x_ takes the result. "2+3==" needs the 3 again to get from 5
  // to 8.
  repeat_operand_ = x_;
  x_ = accumulator_;
  show_display(x_);
}

void CalculatorEngine::show_display(double v) {
  if (!in_calculator_range(v)) {
    show_calculator_display_error();
    // The registers are cleared at once, but the mark stays until press() gets a key other than
    // help, Up or Down.
    display_error_ = true;
    pending_ = 0;
    x_ = 0;
    accumulator_ = 0;
    texts_.build(0);  // what is typed next starts from the cleared value
    return;
  }
  texts_.build(v);
  if (decimal_position_ >= 1) {
    cursor_column_ = static_cast<int16_t>(kPointColumn + decimal_position_);
  } else if (v == 0) {
    cursor_column_ = kZeroCursorColumn;
  } else {
    cursor_column_ = static_cast<int16_t>(texts_.first_shown_in_b() + kTextBColumnOffset);
  }
  show_calculator_display(texts_.b());
}

void CalculatorEngine::show_memory() {
  memory_prefix_ = false;
  if (!in_calculator_range(memory_)) {
    show_calculator_memory_error();
    memory_error_ = true;
    memory_ = 0;
    return;
  }
  // Separate texts are used because texts_ may hold a number still being typed: in "1.2M+M+5" the
  // 5 must extend 1.2 to 1.25, not the memory's 2.4.
  CalculatorTexts memory_texts;
  memory_texts.build(memory_);
  show_calculator_memory(memory_texts.b());
}

void CalculatorEngine::selected_text(char* result, int length) const {
  if (length < 0) length = 0;
  if (length > 80) length = 80;
  char text[64];
  format_to_buffer(text, "%.4lf", x_);
  // length + 1 bytes are written even for a short value. The cut counts characters and does not
  // round: 1234.5 at length 8 becomes "1234.500".
  std::memset(result, 0, static_cast<size_t>(length) + 1);
  std::strncpy(result, text, static_cast<size_t>(length));
  result[length] = '\0';
}

}  // namespace qx

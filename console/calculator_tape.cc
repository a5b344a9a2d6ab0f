/*
 * Keeps numbered entries in a ring and the tape rows of the window in step with it. add formats an
 * entry, stores it at the counter modulo the ring's size, draws it and only then moves the counter
 * on; scrolling just moves first_shown_ and redraws. A row whose entry has left the ring is drawn
 * blank, so the tape also works with few lines or none. Until attach has supplied lines, entries
 * are drawn as blank rows and not kept.
 */
#include "console/calculator_tape.h"

#include <cstring>

#include "base/format.h"
#include "console/calculator_keypad.h"
#include "console/calculator_screen.h"
#include "console/calculator_texts.h"

namespace qx {

void CalculatorTape::attach(char* const* lines, int count) {
  count_ = count < 0 ? 0 : (count > kTapeLines ? kTapeLines : count);
  for (int i = 0; i < count_; ++i) lines_[i] = lines[i];
  for (int i = count_; i < kTapeLines; ++i) lines_[i] = nullptr;
  // reset writes to the first count_ lines, so the pointers must be in place by now. The memory
  // stays the caller's.
  reset();
}

void CalculatorTape::reset() {
  empty_lines();
  counter_ = 0;
  oldest_ = 0;
  first_shown_ = 0;
}

void CalculatorTape::empty_lines() {
  for (int i = 0; i < count_; ++i) std::memset(lines_[i], 0, kTapeLineSize);
}

// Entries newest - size + 1 to newest are in the ring.
bool CalculatorTape::held(int n, int newest) const {
  return count_ > 0 && n >= 0 && n <= newest && n > newest - count_;
}

const char* CalculatorTape::entry(int n) const {
  return held(n, counter_ - 1) ? lines_[n % count_] : nullptr;
}

// newest is a parameter because add draws before it raises counter_; -1 makes every row blank.
void CalculatorTape::show(int from, int to, int newest) const {
  for (int n = from; n <= to; ++n) {
    int16_t row = static_cast<int16_t>(n - first_shown_ + 1);
    if (row < 1 || row > kCalculatorTapeRows) continue;
    show_calculator_tape_row(row, held(n, newest) ? lines_[n % count_] : nullptr, n + 1);
  }
}

void CalculatorTape::add(double v, int16_t k) {
  char text[kTapeLineSize];
  CalculatorTexts texts;
  texts.build(v);
  text[0] = '\0';
  if (k < 0) {
    // Nineteen blanks put the operator where a key label starts: after the 17 characters of text B
    // and two blanks.
    format_to_buffer(text, "%*r%c", 19, ' ', -k);
  } else if (k == kTapeBlankLine) {
    // a blank line
  } else if (!in_calculator_range(v)) {
    format_to_buffer(text, "Overflow Error");
  } else {
    format_to_buffer(text, "%s  %s", texts.b(), calculator_key_label(k));
  }
  if (count_ > 0) std::memcpy(lines_[counter_ % count_], text, kTapeLineSize);

  if (counter_ >= first_shown_ && counter_ <= first_shown_ + kCalculatorTapeRows - 1) {
    show(counter_, counter_, counter_);
  } else {
    // With first_shown_ at 0, entry 13 falls below the 13 rows, so first_shown_ becomes 1 and
    // entries 1 to 13 are redrawn.
    first_shown_ = counter_ - (kCalculatorTapeRows - 1);
    if (first_shown_ < 0) first_shown_ = 0;
    show(first_shown_, counter_, counter_);
  }

  ++counter_;
  if (counter_ > kTapeCounterLimit) {
    // The numbers start again from 1 on an empty tape.
    reset();
    show(0, kCalculatorTapeRows - 1, -1);
  } else if (counter_ > count_) {
    // With 130 lines, a counter of 131 means that entry 130 has overwritten entry 0, so the oldest
    // is now 1.
    ++oldest_;
  }
}

bool CalculatorTape::scroll_up() {
  if (first_shown_ <= oldest_) return false;
  --first_shown_;
  show(first_shown_, first_shown_ + kCalculatorTapeRows - 1, counter_ - 1);
  return true;
}

bool CalculatorTape::scroll_down() {
  if (first_shown_ + kCalculatorTapeRows - 1 >= counter_ - 1) return false;
  ++first_shown_;
  show(first_shown_, first_shown_ + kCalculatorTapeRows - 1, counter_ - 1);
  return true;
}

void CalculatorTape::clear() {
  reset();
  show(0, kCalculatorTapeRows - 1, -1);
}

}  // namespace qx

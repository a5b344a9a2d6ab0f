// The calculator's paper tape: a ring of up to 130 numbered lines of the last entries,
// of which 13 are shown and can be scrolled. Entry n lives in line n modulo the ring's
// size and is shown with the number n + 1. The lines come from the heap; when fewer
// than 130 could be had, the ring is that much shorter (none: no entry is kept).
//
// Entry counter: 0 to 32766; past that it starts again at 0 with every line emptied.
#ifndef QX_CONSOLE_CALCULATOR_TAPE_H_
#define QX_CONSOLE_CALCULATOR_TAPE_H_

#include <cstdint>

namespace qx {

inline constexpr int kTapeLines = 130;
inline constexpr int kTapeLineSize = 26;
inline constexpr int kTapeCounterLimit = 32766;
// Tape entry key for a blank line.
inline constexpr int16_t kTapeBlankLine = 255;

class CalculatorTape {
 public:
  // REQUIRES: lines[0..count) are kTapeLineSize bytes each; count <= kTapeLines.
  void attach(char* const* lines, int count);
  // Empties every line; counter, oldest and first shown 0. Draws nothing.
  void reset();

  // An entry of value v made by key k: k < 0 the operator -k alone; k = 255 a blank
  // line; v out of range "Overflow Error"; otherwise text B of v and the label of k.
  // Shows it, scrolling the shown lines when it is not among them.
  void add(double v, int16_t k);
  // Scroll the shown lines by one entry; false (nothing done) at either end.
  bool scroll_up();
  bool scroll_down();
  // T: empties every line, blanks the shown rows and starts again at entry 0.
  void clear();

  int counter() const { return counter_; }
  int oldest() const { return oldest_; }
  int first_shown() const { return first_shown_; }
  int size() const { return count_; }
  // The text of entry n, or null when the ring does not hold it.
  const char* entry(int n) const;

 private:
  bool held(int n, int newest) const;
  void show(int from, int to, int newest) const;
  void empty_lines();

  char* lines_[kTapeLines] = {};
  int count_ = 0;
  int counter_ = 0;
  int oldest_ = 0;
  int first_shown_ = 0;
};

}  // namespace qx

#endif  // QX_CONSOLE_CALCULATOR_TAPE_H_

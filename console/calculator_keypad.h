// The calculator's key pad: one entry per key with its place in the window, its label
// and its key code, ended by an entry of row -1. The labels are printed at their
// places, and the tape shows the label of the key that made an entry.
#ifndef QX_CONSOLE_CALCULATOR_KEYPAD_H_
#define QX_CONSOLE_CALCULATOR_KEYPAD_H_

#include <cstdint>

namespace qx {

// Codes of the memory keys as the tape and the key pad name them.
inline constexpr int16_t kCalculatorMemoryClear = 'Z';     // MC
inline constexpr int16_t kCalculatorMemoryRecall = 'Y';    // MR
inline constexpr int16_t kCalculatorMemoryMinus = 'X';     // M-
inline constexpr int16_t kCalculatorMemoryPlus = 'W';      // M+

struct CalculatorKey {
  int16_t row;
  int16_t column;
  const char* label;
  int16_t code;
};

// The table, ended by {-1, -1, "", 0}.
const CalculatorKey* calculator_keys();
// The label of the key of that code; "" when there is none (as for 0).
const char* calculator_key_label(int16_t code);

}  // namespace qx

#endif  // QX_CONSOLE_CALCULATOR_KEYPAD_H_

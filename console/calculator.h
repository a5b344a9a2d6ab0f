// The pop-up calculator that every input field offers (Ctrl-C at the first position
// of a field): an adding machine with a paper tape in a window in the middle of the
// screen. S hands the displayed value back; Q or Escape leave without a value.
#ifndef QX_CONSOLE_CALCULATOR_H_
#define QX_CONSOLE_CALCULATOR_H_

#include <cstdint>

namespace qx {

// Called by the field editor with an empty result text of 80 bytes and a NUL and the
// field's length. On S the text receives the displayed value ("%.4lf" cut to the
// length); otherwise, and when no window can be opened, it is left unchanged.
void calculator(char* result, int16_t length);

class CalculatorEngine;
// The registers and the tape of the last opening (they stay readable after it closed).
const CalculatorEngine& calculator_engine();

}  // namespace qx

#endif  // QX_CONSOLE_CALCULATOR_H_

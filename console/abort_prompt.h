// The abort prompt (Ctrl-Z in any field): leave the program for the operating system,
// the product menu or the module menu, or go back to the interrupted input.
#ifndef QX_CONSOLE_ABORT_PROMPT_H_
#define QX_CONSOLE_ABORT_PROMPT_H_

#include <cstdint>

namespace qx {

// Flag 1 in full-screen mode (the prompt on line 23), 0 in line mode (a plain line).
// Returns only for "A" (abort exit: the interrupted input goes on).
void abort_prompt(int16_t flag);

}  // namespace qx

#endif  // QX_CONSOLE_ABORT_PROMPT_H_

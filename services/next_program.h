// The way a program ends: it names the program to run next and jumps back to the
// dispatcher's return point (program/dispatcher.h), which runs that program.
//
// The return point. A program never returns normally: it ends by writing the next
// program's name and calling return_to_dispatcher, which throws ReturnToDispatcher.
// The dispatcher catches it around the program's entry, and nothing else in the system
// catches it. It is the only exception type of the system: every failure is a status
// code; only this jump back over a finished program's frames unwinds the stack.
#ifndef QX_SERVICES_NEXT_PROGRAM_H_
#define QX_SERVICES_NEXT_PROGRAM_H_

#include <cstdint>

namespace qx {

inline constexpr int kNextProgramNameSize = 80;  // 79 characters and the NUL
inline constexpr int16_t kSubNumber = 2;         // "%02d": the last digits of overlay names
inline constexpr char kProductMenuName[] = "QAVIK.OVR";

// The jump back to the dispatcher's return point (see above). `value` is never 0.
struct ReturnToDispatcher {
  int16_t value;
};

// The overlay name of the program to run next (kNextProgramNameSize bytes); empty
// means the product menu.
char* next_program_name();
// Copies `name` into the next-program name. False, and nothing changed, when it is
// longer than 79 characters.
bool set_next_program_name(const char* name);
// Copies at most 79 characters of `name` into the next-program name.
void set_next_program_name_cut(const char* name);

// Jumps to the return point with `value` (0 becomes 1). REQUIRES: a program is running
// under run_program (tests may catch the exception themselves).
[[noreturn]] void return_to_dispatcher(int16_t value);

}  // namespace qx

#endif  // QX_SERVICES_NEXT_PROGRAM_H_

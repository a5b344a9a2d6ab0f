/*
 * Keeps the next program's name in one static buffer, empty at start, and ends a program by
 * throwing.
 */
#include "services/next_program.h"

#include <cstring>

namespace qx {
namespace {

char g_next_program[kNextProgramNameSize];

}  // namespace

char* next_program_name() { return g_next_program; }

bool set_next_program_name(const char* name) {
  if (std::strlen(name) >= kNextProgramNameSize) return false;
  set_next_program_name_cut(name);
  return true;
}

void set_next_program_name_cut(const char* name) {
  // Stopping at 79 leaves room for the NUL: a 100-character name keeps its first 79.
  size_t n = strnlen(name, kNextProgramNameSize - 1);
  std::memcpy(g_next_program, name, n);
  g_next_program[n] = '\0';
}

void return_to_dispatcher(int16_t value) {
  throw ReturnToDispatcher{value == 0 ? int16_t{1} : value};
}

}  // namespace qx

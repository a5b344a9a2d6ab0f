// Chaining, in its first form: a program reference becomes the next-program name with
// no directory (programs are taken from the current directory), and the running
// program ends. The program location records, the module menu fallback and the other
// operations of chaining.h are still to come and replace this file.
#include "runtime/chaining.h"

#include <cstring>

#include "console/format.h"
#include "data/open_file_table.h"
#include "runtime/dispatcher.h"
#include "runtime/heap.h"
#include "runtime/program_context.h"
#include "runtime/services.h"

namespace qx {
namespace {

void upper_case(char* text) {
  for (char* p = text; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
}

// The number the text begins with, read up to the first character that is not a
// digit; outside 0 to 99 it is 0.
int program_number_of(const char* text) {
  int n = 0;
  for (const char* p = text; *p >= '0' && *p <= '9' && n <= 99; ++p) n = n * 10 + (*p - '0');
  return n > 99 ? 0 : n;
}

}  // namespace

void chain_to_program(char* reference) {
  upper_case(reference);
  if (std::strcmp(reference, "MAINMENU") == 0) {
    set_next_program_name(kProductMenuName);
    end_program();
  }
  char module[5];
  const char* number = *reference ? reference + 1 : reference;
  if (std::strlen(reference) >= 7) {
    format_to_buffer(module, "%4.4s", reference + 1);
    number = reference + 5;
  } else {
    format_to_buffer(module, "%s", program_context().module);
  }
  char name[kNextProgramNameSize];
  format_to_buffer(name, "%4s%02d%02d.OVR", module, program_number_of(number), kSubNumber);
  set_next_program_name(name);
  end_program();
}

void end_program() {
  for (int16_t h = 0; h < kHandleCount; ++h) svc_close_file(h);
  release_all_held_locks();
  heap_reset();
  clear_open_file_table();
  return_to_dispatcher(0);
}

}  // namespace qx

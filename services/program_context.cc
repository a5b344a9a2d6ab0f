/*
 * Keeps one context for the process, zeroed at first use and handed out by reference.
 */
#include "services/program_context.h"

#include <cstring>

namespace qx {
namespace {

void copy_cut(char* dest, size_t size, const char* src) {
  // A null src gives an empty string; size must be at least 1. With size 6, "02.015" is cut to
  // "02.01".
  size_t n = src ? strnlen(src, size - 1) : 0;
  std::memcpy(dest, src ? src : "", n);
  dest[n] = '\0';
}

}  // namespace

ProgramContext& program_context() {
  static ProgramContext context{};
  return context;
}

void set_program_context(const char* title, const char* module, const char* version,
                         uint8_t program_number) {
  // Company, report number and console keep their earlier values.
  ProgramContext& c = program_context();
  copy_cut(c.title, sizeof c.title, title);
  copy_cut(c.module, sizeof c.module, module);
  copy_cut(c.version, sizeof c.version, version);
  c.program_number = program_number;
}

}  // namespace qx

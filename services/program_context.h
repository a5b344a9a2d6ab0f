// The program context: set by each program's entry before its start-up, read
// everywhere (headers, messages, file names).
#ifndef QX_SERVICES_PROGRAM_CONTEXT_H_
#define QX_SERVICES_PROGRAM_CONTEXT_H_

#include <cstdint>

namespace qx {

struct ProgramContext {
  char title[24];         // up to 23 characters
  char module[5];         // module code, e.g. "QXPY"
  char company[3];        // company code, e.g. "01"
  char version[6];        // e.g. "02.01"
  uint8_t program_number;  // 0 for a module's menu program
  uint8_t report_number;   // report layout to load; 0 = none chosen
  int16_t console;        // 0 to 31
};

ProgramContext& program_context();

// Sets title, module code, version and program number (each cut to its field).
void set_program_context(const char* title, const char* module, const char* version,
                         uint8_t program_number);

}  // namespace qx

#endif  // QX_SERVICES_PROGRAM_CONTEXT_H_

// The programs of the payroll module and the groups of the executables that hold them,
// in program-table order: QXPY00 to QXPY27, QXPY50 to QXPY58, then the sort utility.
// Each executable builds its own constant program table from this one list, giving
// entry functions to the programs it holds.
#ifndef QX_PAYROLL_MODULE_PROGRAMS_H_
#define QX_PAYROLL_MODULE_PROGRAMS_H_

#include <array>
#include <string_view>

#include "program/dispatcher.h"

namespace qx {

struct ModuleProgram {
  const char* name;
  const char* group;
};

inline constexpr int kModuleProgramCount = 38;

inline constexpr ModuleProgram kModulePrograms[kModuleProgramCount] = {
    {"QXPY00", "00"}, {"QXPY01", "00"}, {"QXPY02", "00"}, {"QXPY03", "00"}, {"QXPY04", "00"},
    {"QXPY05", "00"}, {"QXPY06", "01"}, {"QXPY07", "01"}, {"QXPY08", "01"}, {"QXPY09", "01"},
    {"QXPY10", "02"}, {"QXPY11", "02"}, {"QXPY12", "04"}, {"QXPY13", "03"}, {"QXPY14", "03"},
    {"QXPY15", "05"}, {"QXPY16", "04"}, {"QXPY17", "06"}, {"QXPY18", "07"}, {"QXPY19", "08"},
    {"QXPY20", "08"}, {"QXPY21", "08"}, {"QXPY22", "09"}, {"QXPY23", "07"}, {"QXPY24", "07"},
    {"QXPY25", "09"}, {"QXPY26", "09"}, {"QXPY27", "11"}, {"QXPY50", "09"}, {"QXPY51", "06"},
    {"QXPY52", "10"}, {"QXPY53", "10"}, {"QXPY54", "10"}, {"QXPY55", "10"}, {"QXPY56", "11"},
    {"QXPY57", "10"}, {"QXPY58", "11"}, {"SORT00", "07"},
};

struct ProgramEntryOf {
  const char* name;
  ProgramEntryFunction entry;
};

// The table of the module's first `Count` programs and the end entry (name null); the
// programs named in `entries` get those entry functions, all others none.
template <int Count, size_t N = 0>
constexpr std::array<ProgramTableEntry, Count + 1> program_table(
    const std::array<ProgramEntryOf, N>& entries = {}) {
  static_assert(Count <= kModuleProgramCount);
  std::array<ProgramTableEntry, Count + 1> table{};
  for (int i = 0; i < Count; ++i) {
    table[i] = {kModulePrograms[i].name, nullptr, kModulePrograms[i].group};
    for (const ProgramEntryOf& e : entries) {
      if (std::string_view(e.name) == kModulePrograms[i].name) table[i].entry = e.entry;
    }
  }
  table[Count] = {nullptr, nullptr, nullptr};
  return table;
}

}  // namespace qx

#endif  // QX_PAYROLL_MODULE_PROGRAMS_H_

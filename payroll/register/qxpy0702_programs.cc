#include "payroll/register/qxpy0702_programs.h"

#include "payroll/register/check_register.h"
#include "sort/sort_program.h"

namespace qx {

// name, entry, group
const ProgramTableEntry kQxpy0702Programs[kQxpy0702ProgramCount + 1] = {
    {"QXPY00", nullptr, "00"},
    {"QXPY01", nullptr, "00"},
    {"QXPY02", nullptr, "00"},
    {"QXPY03", nullptr, "00"},
    {"QXPY04", nullptr, "00"},
    {"QXPY05", nullptr, "00"},
    {"QXPY06", nullptr, "01"},
    {"QXPY07", nullptr, "01"},
    {"QXPY08", nullptr, "01"},
    {"QXPY09", nullptr, "01"},
    {"QXPY10", nullptr, "02"},
    {"QXPY11", nullptr, "02"},
    {"QXPY12", nullptr, "04"},
    {"QXPY13", nullptr, "03"},
    {"QXPY14", nullptr, "03"},
    {"QXPY15", nullptr, "05"},
    {"QXPY16", nullptr, "04"},
    {"QXPY17", nullptr, "06"},
    {"QXPY18", check_register_entry, "07"},
    {"QXPY19", nullptr, "08"},
    {"QXPY20", nullptr, "08"},
    {"QXPY21", nullptr, "08"},
    {"QXPY22", nullptr, "09"},
    {"QXPY23", nullptr, "07"},
    {"QXPY24", nullptr, "07"},
    {"QXPY25", nullptr, "09"},
    {"QXPY26", nullptr, "09"},
    {"QXPY27", nullptr, "11"},
    {"QXPY50", nullptr, "09"},
    {"QXPY51", nullptr, "06"},
    {"QXPY52", nullptr, "10"},
    {"QXPY53", nullptr, "10"},
    {"QXPY54", nullptr, "10"},
    {"QXPY55", nullptr, "10"},
    {"QXPY56", nullptr, "11"},
    {"QXPY57", nullptr, "10"},
    {"QXPY58", nullptr, "11"},
    {"SORT00", sort00_entry, "07"},
    {nullptr, nullptr, nullptr},
};

}  // namespace qx

// qxkit codes: the authorization codes of a company, in its company file
// AUSER/<module><company>DS.DAT (record 2: a 16-bit code for each program 0 to 99 and
// for the functions Clear, Purge, Delete, Reprint and System Manager; 0 asks none).
// The stations read the table at every start of a program and at every function that
// asks, so a change counts from the next one; the file is changed in place, one write
// of the table, every other byte as it was.
#ifndef QX_QXKIT_KIT_CODES_H_
#define QX_QXKIT_KIT_CODES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::kit {

// The largest code: a clerk types at most five digits, and the file keeps 16 bits.
inline constexpr int kLargestCode = 65535;

struct CodeChange {
  int entry = 0;      // 0 to 104
  uint16_t code = 0;  // 0: no code asked
};

// Reads ENTRY=CODE: ENTRY a program number (17 or P17) or a function (clear, purge,
// delete, reprint, system-manager), CODE 1 to 5 digits from 0 to 65535. False with
// *why set otherwise.
bool parse_code_change(const std::string& text, CodeChange* change, std::string* why);

// "Program QXPY17", or the function's name as the prompt shows it ("Reprint").
std::string authorization_name(int entry, const std::string& module);

// The codes of the company file at `path` (entries 0 to 104). False with *why set when
// it cannot be read or is too short to hold the table.
bool read_codes(const std::string& path, std::vector<uint16_t>* codes, std::string* why);

// Writes the changes into the table of the company file at `path`.
bool change_codes(const std::string& path, const std::vector<CodeChange>& changes,
                  std::string* why);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_CODES_H_

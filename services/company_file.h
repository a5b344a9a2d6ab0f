// The company file of a module and company: "%s%4s%2sDS.DAT" (AUSER, module code,
// company code), records of 216 bytes at 216 x record number.
//
//   record 0  company descriptor: company code (2 characters), NUL, company name
//             (NUL-terminated); byte 189 on: the product title; the rest as read
//   record 1  program locations: byte k (program k, 0 to 99) is 0 when the program
//             is not installed for the company, else the path-table index of the
//             directory that holds its overlay
//   record 2  authorization table: 108 16-bit numbers, big-endian; entry k (0 to 99)
//             the code of program k, 100 to 104 those of "Clear", "Purge", "Delete",
//             "Reprint" and "System Manager"; 0 asks no code
#ifndef QX_SERVICES_COMPANY_FILE_H_
#define QX_SERVICES_COMPANY_FILE_H_

#include <cstddef>
#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int kCompanyRecordSize = 216;
inline constexpr int32_t kCompanyDescriptorRecord = 0;
inline constexpr int32_t kProgramLocationRecord = 1;
inline constexpr int32_t kAuthorizationRecord = 2;
inline constexpr int kCompanyNameOffset = 3;
inline constexpr int kProductTitleOffset = 189;
inline constexpr int kCompanyFileNameSize = 128;

// "%4s%2sDS.DAT" of module and company, the name that messages quote.
char* company_file_base_name(char* out, size_t capacity, const char* module, const char* company);
// The full name: the value of AUSER (empty when unset) and the base name.
char* company_file_name(char* out, size_t capacity, const char* module, const char* company);

// Opens the company file shared.
Status open_company_file(const char* module, const char* company, int16_t* handle);

// Fills the company descriptor (record 0 of the company file; a fixed one for the
// utility module; empty for company "00"). Returns 0 or the failing status.
Status load_company_descriptor(const char* module, const char* company);

// The company descriptor of the running program: 216 bytes.
uint8_t* company_descriptor();
// The company name of the descriptor, NUL-terminated within it.
const char* company_name();

}  // namespace qx

#endif  // QX_SERVICES_COMPANY_FILE_H_

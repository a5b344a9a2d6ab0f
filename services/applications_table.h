// The applications table UTAPPLTB.DAT (in AUSER): which company each console works in
// for each module. A record file (16-byte header, the fourth number the last record);
// record i (from 1) is 128 bytes at 128 x i:
//   0        module code, NUL-terminated (5 bytes)
//   5 + 3c   company code (2 characters and NUL) of console c (0 to 31)
//   101      (not used here, 27 bytes)
#ifndef QX_SERVICES_APPLICATIONS_TABLE_H_
#define QX_SERVICES_APPLICATIONS_TABLE_H_

#include "base/status.h"

namespace qx {

inline constexpr int kApplicationRecordSize = 128;
inline constexpr Status kNoCompany = -1;  // company for console: no entry for the module

// The company code (2 characters and NUL, written to `company`) that this console
// works in for `module`, from UTAPPLTB.DAT. Returns 0, kNoCompany when the file or the
// module's entry is missing, or the failing status; failures show their message at
// location 91 and leave `company` as it was.
Status company_for_console(const char* module, char* company);

}  // namespace qx

#endif  // QX_SERVICES_APPLICATIONS_TABLE_H_

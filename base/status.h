// Status codes: the signed 16-bit result of every service and of most library
// operations. They double as message numbers (a caller shows a failing status as the
// message of that number).
#ifndef QX_BASE_STATUS_H_
#define QX_BASE_STATUS_H_

#include <cstdint>

namespace qx {

using Status = int16_t;

inline constexpr Status kOk = 0;
inline constexpr Status kNotFound = 1;             // file or path not found
inline constexpr Status kAlreadyExists = 2;        // file already exists
inline constexpr Status kDiskFull = 4;
inline constexpr Status kShortTransfer = 5;        // fewer bytes than asked; end of file
inline constexpr Status kLocked = 6;               // locked by another station
inline constexpr Status kAccessDenied = 7;
inline constexpr Status kInvalidDevice = 9;        // invalid drive or printer
inline constexpr Status kPrinterNotAttached = 10;
inline constexpr Status kUnclassified = 11;
inline constexpr Status kBadHandle = 12;
inline constexpr Status kTooManyFiles = 13;
// Causes that the classic codes above do not tell apart, each said by a message of its
// own: a symbolic link where the system opens or makes a file of its own, a print
// file among the installation's files, a read-only file system, a folder where a file
// is wanted, and what the user's rights forbid.
inline constexpr Status kLinkRefused = 422;
inline constexpr Status kPrintFileRefused = 423;
inline constexpr Status kReadOnlyFileSystem = 424;
inline constexpr Status kIsAFolder = 425;
inline constexpr Status kNoPermission = 426;
inline constexpr Status kBadFunction = -1;         // service code outside 0 to 14
inline constexpr Status kNoPrinter = -10;          // write to printer: opening printer 0 failed

}  // namespace qx

#endif  // QX_BASE_STATUS_H_

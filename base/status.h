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
inline constexpr Status kBadFunction = -1;         // service code outside 0 to 14
inline constexpr Status kNoPrinter = -10;          // write to printer: opening printer 0 failed

}  // namespace qx

#endif  // QX_BASE_STATUS_H_

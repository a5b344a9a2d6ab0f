// Status codes: the signed 16-bit result of every service and of most library
// operations. They double as message numbers (a caller shows a failing status as the
// message of that number).
//
// A Status cannot be dropped silently: the compiler refuses a call whose status is
// left unused (the build turns that warning into an error). Where the system's
// convention is to carry on after a failure (a file closed on the way out, a message
// already shown), the call says so with ignore_status(...).
#ifndef QX_BASE_STATUS_H_
#define QX_BASE_STATUS_H_

#include <cstdint>

namespace qx {

class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  constexpr Status(int16_t code) : code_(code) {}       // NOLINT: a code is a status
  constexpr operator int16_t() const { return code_; }  // NOLINT: and a message number

 private:
  int16_t code_ = 0;
};

// The one way to drop a status on purpose: the caller carries on whatever it is.
constexpr void ignore_status(Status) {}

inline constexpr Status kOk = 0;

// Every message number the system shows, with its one name (the texts are in the kit's
// messages, kit/messages.kit). The services' statuses come first: a failing service
// is shown as the message of its status.
inline constexpr Status kNotFound = 1;             // file or path not found
inline constexpr Status kAlreadyExists = 2;        // file already exists
inline constexpr Status kDiskFull = 4;
inline constexpr Status kShortTransfer = 5;        // fewer bytes than asked; end of file
inline constexpr Status kLocked = 6;               // locked by another station
inline constexpr Status kAccessDenied = 7;
inline constexpr Status kInvalidDevice = 9;        // invalid drive or printer
inline constexpr Status kPrinterNotAttached = 10;
inline constexpr Status kUnclassified = 11;
inline constexpr Status kFileNotOpen = 12;         // a handle, file or index that is not open
inline constexpr Status kTooManyFiles = 13;
inline constexpr Status kWrongAuthorization = 22;
inline constexpr Status kNoCompanyForConsole = 25;  // the applications table names none
inline constexpr Status kOutOfMemory = 26;         // type R: the out-of-memory exit's
inline constexpr Status kFileFull = 31;            // no free record or index node
inline constexpr Status kIndexDamaged = 32;
inline constexpr Status kKeyNotFound = 33;
inline constexpr Status kBadRecordNumber = 34;
inline constexpr Status kFieldUnknown = 35;        // a field not in the data dictionary
inline constexpr Status kRecordTypeUnknown = 36;   // or a look-up record missing
inline constexpr Status kFileNotInDictionary = 37;
inline constexpr Status kNoDataDirectory = 39;     // no path-table directory for a data file
inline constexpr Status kNoValueItems = 42;        // a screen or line set without value items
inline constexpr Status kNoScreenLayout = 44;
inline constexpr Status kNoSuchVariable = 46;      // not in the line set of the layout
inline constexpr Status kStationUnreadable = 50;   // the station file UTCONFIG.DAT
inline constexpr Status kNoLineSet = 52;           // a line set missing from the layout
inline constexpr Status kNoReportLayout = 55;
inline constexpr Status kVariableNotInFile = 56;   // not in the line set of the layout file
inline constexpr Status kInvalidEntry = 62;        // held in the message cache
inline constexpr Status kTextNotAllowed = 63;      // a text variable where a number goes
inline constexpr Status kMissingCompanyFile = 66;
inline constexpr Status kNoWindowFree = 84;        // for a look-up list
inline constexpr Status kWorkingDateNotSet = 136;  // UTCONFIG.DAT could not be updated
inline constexpr Status kUnionAlreadyListed = 372;
inline constexpr Status kNoProgramJumps = 413;     // from a menu that allows none
inline constexpr Status kForeignWorkFile = 420;    // another report's, or damaged: deleted
inline constexpr Status kLeftoverWorkFile = 421;   // printed from a run that did not end
// Causes that the classic codes above do not tell apart, each said by a message of its
// own: a symbolic link where the system opens or makes a file of its own, a print
// file among the installation's files, a read-only file system, a folder where a file
// is wanted, and what the user's rights forbid.
inline constexpr Status kLinkRefused = 422;
inline constexpr Status kPrintFileRefused = 423;
inline constexpr Status kReadOnlyFileSystem = 424;
inline constexpr Status kIsAFolder = 425;
inline constexpr Status kNoPermission = 426;
// A file name whose folder does not exist, and a name longer than the system can open
// (the platform's path limits).
inline constexpr Status kFolderNotFound = 520;
inline constexpr Status kNameTooLong = 521;
inline constexpr Status kPrinterWriteFailed = 435;
inline constexpr Status kPrintFileWriteFailed = 436;
inline constexpr Status kPrinterOpenFailed = 437;
inline constexpr Status kCheckNotWrittenOut = 450;  // did not reach the printer or file
inline constexpr Status kCheckNotMarked = 451;     // printed, but not marked printed
inline constexpr Status kCheckNumberInUse = 452;
inline constexpr Status kJournalDamaged = 470;     // not a posting journal, or damaged
inline constexpr Status kProgramNotInstalled = 510;  // chosen at the module menu

// The message numbers above, each once: the kit's check requires a message for each.
inline constexpr Status kShownMessages[] = {
    kNotFound, kAlreadyExists, kDiskFull, kShortTransfer, kLocked, kAccessDenied, kInvalidDevice,
    kPrinterNotAttached, kUnclassified, kFileNotOpen, kTooManyFiles, kWrongAuthorization,
    kNoCompanyForConsole, kOutOfMemory, kFileFull, kIndexDamaged, kKeyNotFound, kBadRecordNumber,
    kFieldUnknown, kRecordTypeUnknown, kFileNotInDictionary, kNoDataDirectory, kNoValueItems,
    kNoScreenLayout, kNoSuchVariable, kStationUnreadable, kNoLineSet, kNoReportLayout,
    kVariableNotInFile, kInvalidEntry, kTextNotAllowed, kMissingCompanyFile, kNoWindowFree,
    kWorkingDateNotSet, kUnionAlreadyListed, kNoProgramJumps, kForeignWorkFile, kLeftoverWorkFile,
    kLinkRefused, kPrintFileRefused, kReadOnlyFileSystem, kIsAFolder, kNoPermission,
    kFolderNotFound, kNameTooLong,
    kPrinterWriteFailed, kPrintFileWriteFailed, kPrinterOpenFailed,
    kCheckNotWrittenOut, kCheckNotMarked, kCheckNumberInUse, kJournalDamaged,
    kProgramNotInstalled,
};

// Statuses that are no message.
inline constexpr Status kBadFunction = -1;         // service code outside 0 to 14
inline constexpr Status kNoPrinter = -10;          // write to printer: opening printer 0 failed

}  // namespace qx

#endif  // QX_BASE_STATUS_H_

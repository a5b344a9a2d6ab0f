// The service dispatcher: every access of the system to files, record locks,
// printers, the console number and the clock. Each service returns a status
// (base/status.h). Handles are the system's own numbers 0 to 19: 0, 1 and 2 the
// standard streams, 3 the auxiliary device, 4 the standard printer, 5 to 19 files.
//
// Share modes are real across processes: a shared open (mode 0) takes a read lock and
// an exclusive open (any other mode) a write lock on one reserved byte far beyond any
// record; a conflict is "access denied" (7). What the user's rights refuse is
// kNoPermission instead, a read-only file system kReadOnlyFileSystem, a folder where
// a file is wanted kIsAFolder. Record locks are non-blocking write locks
// on exactly the record's bytes; another holder gives 6, and a read or write of bytes
// that another station holds locked fails with 6.
//
// Names given to create, delete and open are upper-cased in place, last path
// component only; directory prefixes are used exactly as given.
#ifndef QX_SERVICES_SERVICES_H_
#define QX_SERVICES_SERVICES_H_

#include <cstddef>
#include <cstdint>

#include "base/status.h"

namespace qx {

enum ServiceCode : int16_t {
  kServiceCreateFile = 0,
  kServiceDeleteFile = 1,
  kServiceOpenFile = 2,
  kServiceCloseFile = 3,
  kServiceReadBlock = 4,
  kServiceWriteBlock = 5,
  kServiceLockRecord = 6,
  kServiceUnlockRecord = 7,
  kServiceOpenPrinter = 8,
  kServiceClosePrinter = 9,
  kServiceConsoleNumber = 10,
  kServiceWritePrinter = 11,
  kServiceNoOperation = 12,
  kServiceSeek = 13,
  kServiceDateTime = 14,
};

inline constexpr int kHandleCount = 20;
inline constexpr int16_t kAuxiliaryHandle = 3;
inline constexpr int16_t kStandardPrinterHandle = 4;

// OS types (services/environment.h detects them; services dispatch lock calls on them).
inline constexpr int16_t kOsDosSharing = 5;
inline constexpr int16_t kOsNetworkShell = 6;
inline constexpr int16_t kOsAlloy = 7;
inline constexpr int16_t kOsNoLocking = 8;
inline constexpr int16_t kOsDosNetwork = 9;
inline constexpr int16_t kOsPrinterBios = 19;
inline constexpr int16_t kOsConcurrentDos = 23;

// Mode 0 creates only when the file does not exist yet (2 when it does) and opens it
// shared; another mode creates or truncates it and opens it exclusively. A symbolic
// link in the file's place is not followed: kLinkRefused (2 for mode 0).
Status svc_create_file(char* name, int16_t mode, int16_t* handle);
Status svc_delete_file(char* name);
// Mode 0 shared, other modes exclusive; bit 1 (2) also moves the position to the end.
Status svc_open_file(char* name, int16_t mode, int16_t* handle);
// The same for a file the system made for itself (a work, sort or distribution file)
// or the print file: a symbolic link in its place is not followed but refused with
// kLinkRefused. (Create never follows one: svc_create_file.)
Status svc_open_own_file(char* name, int16_t mode, int16_t* handle);
// Handles 0, 1, 2, 4 and negative handles stay open and give 0.
Status svc_close_file(int16_t handle);
// Transfers `length` bytes at record * length (at the current position when record is
// negative); 5 when fewer bytes moved.
Status svc_read_block(void* buffer, int32_t record, int32_t length, int16_t handle);
Status svc_write_block(const void* buffer, int32_t record, int32_t length, int16_t handle);
Status svc_lock_record(int32_t record, int32_t length, int16_t handle);
Status svc_unlock_record(int32_t record, int32_t length, int16_t handle);
// 9 when the printer cannot be opened, 10 while another station's job holds its
// device file.
Status svc_open_printer(int16_t printer);
// 10 when the close failed or the spooler command did not take the job (it ended with
// another exit status than 0).
Status svc_close_printer();
int16_t svc_console_number();
// Writes every byte to the open printer (without one, printer 0 is opened for the
// write: -10 when it cannot be). A write that fails returns 4 (a full disk or file
// system) or 10 (a device that refuses, a spooler that has gone).
Status svc_write_printer(const void* data, int32_t count);
// What the last failed open, write or close of a printer met, for its message: the
// device, where its output goes and the reason, as "LPT1 (/dev/full): disk full".
// False (and `out` left as it is) when nothing failed since the last open printer.
bool describe_printer_failure(char* out, size_t size);
// Where the output of the printer opened last (for a write or a job) has gone, as the
// end of a report names it: its device ("LPT1") and where that lands (a file by its
// full name, "/home/pay/LPT1.PRN"; a spool file by the job's own; a spooler command
// as its setting stands). False when no printer was opened yet.
bool describe_printer_output(char* device, size_t device_size, char* target,
                             size_t target_size);
// The page length of the report being printed, in lines, for a printer destination
// that draws its pages (pdf:); 0 when not known (66 lines). Kept until set again.
void set_printer_page_length(int16_t lines);
Status svc_seek(int16_t handle, int32_t offset);
// date: at least 10 bytes ("12/22/126"), time: at least 6 bytes ("13:45").
Status svc_date_time(char* date, char* time);

// Transfers at an explicit byte offset, with the statuses of read and write block:
// for callers that move many records in one block.
Status svc_read_at(void* buffer, int64_t offset, int32_t length, int16_t handle);
Status svc_write_at(const void* buffer, int64_t offset, int32_t length, int16_t handle);
// The same without the test for another station's lock: for bytes that no station
// ever locks and whose every access is serialised by a lock the caller holds (the nodes
// of an index file under its header lock). One system call per transfer.
Status svc_read_at_serialised(void* buffer, int64_t offset, int32_t length, int16_t handle);
Status svc_write_at_serialised(const void* buffer, int64_t offset, int32_t length,
                               int16_t handle);
// The size of the open file in bytes into *size (0 on a failure).
Status svc_file_size(int16_t handle, int64_t* size);
// The file's data and size on the disk before it returns (a failure: the status of the
// write that it stands for, 4 for a full disk).
Status svc_sync_file(int16_t handle);
// The file cut (or lengthened with zeros) to `size` bytes.
Status svc_truncate_file(int16_t handle, int64_t size);
// Room on the disk reserved for the file up to `size` bytes: 4 when there is not so much.
Status svc_reserve_file_space(int16_t handle, int64_t size);

// The byte whose lock stands for a share mode (services.cc): no record of a file may
// reach it, so a file ends below it.
inline constexpr int64_t kShareModeByte = int64_t{1} << 40;

// The single entry point by function code: arguments in the order of the table of
// services. A code outside 0 to 14 returns -1 and does nothing.
struct ServiceArgs {
  char* name = nullptr;
  int16_t mode = 0;
  int16_t* handle_out = nullptr;
  int16_t handle = -1;
  void* buffer = nullptr;
  int32_t record = 0;
  int32_t length = 0;
  int16_t printer = 0;
  char* date = nullptr;
  char* time = nullptr;
};
Status service(int16_t code, const ServiceArgs& args);

// Classifies the failure of service `code` with Linux errno `err`.
Status translate_error(int16_t code, int err);
// The Linux errno of the last failed service (the one translate_error classified).
int last_error_number();

// Releases every lock of the held-lock table (types with the held-lock procedure).
void release_all_held_locks();
// Number of occupied held-lock slots.
int held_lock_count();

int16_t os_type();
void set_os_type(int16_t type);
// Highest printer number accepted by open printer (set by the environment check).
void set_highest_printer(int16_t n);
int16_t highest_printer();

// The platform descriptor behind a handle, or -1: for the seam's own tests only.
int descriptor_of(int16_t handle);

}  // namespace qx

#endif  // QX_SERVICES_SERVICES_H_

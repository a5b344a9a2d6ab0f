// The system's file handles 0 to 19 and the platform descriptors behind them.
// 0, 1 and 2 are the standard streams, 3 the auxiliary device, 4 the standard
// printer; files take the lowest free number. A handle keeps its own file position,
// so transfers at a known position are single positional calls.
#ifndef QX_SERVICES_HANDLE_TABLE_H_
#define QX_SERVICES_HANDLE_TABLE_H_

#include <cstdint>

namespace qx {

struct HandleSlot {
  bool in_use = false;
  bool stream = false;    // console, device or pipe: sequential transfers only
  bool spawned = false;   // the writing end of a pipe to a spooler command
  int fd = -1;            // platform descriptor; -1 when none is open behind it
  int64_t position = 0;   // current position of a file handle
  // Opened exclusively: no other station can hold the file open, so none can hold a
  // record of it locked either, and transfers need no lock test.
  bool exclusive = false;
  bool pdf_job = false;  // the job file of a pdf: printer job (services/pdf_printer_job.h)
};

// REQUIRES: 0 <= handle < kHandleCount.
HandleSlot& handle_slot(int16_t handle);
// The lowest free handle from 3 up (4 excluded), or -1 when all are taken.
int16_t free_handle();
// True when `handle` names a slot in use.
bool handle_open(int16_t handle);

}  // namespace qx

#endif  // QX_SERVICES_HANDLE_TABLE_H_

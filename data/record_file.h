// Record files: fixed-length records, record n at n x record length; record 0 begins
// with the 16-byte file header. A record whose first 6 bytes are 0xFF is free.
//
// File header (big-endian 32-bit numbers):
//   0 next-free hint   4 records in use   8 capacity   12 high-water mark (last record)
#ifndef QX_DATA_RECORD_FILE_H_
#define QX_DATA_RECORD_FILE_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int kFileHeaderSize = 16;
inline constexpr Status kRecordInUse = 14;  // answer of record_in_use

struct FileHeader {
  int32_t next_free;
  int32_t in_use;
  int32_t capacity;
  int32_t high_water;
};

// The header's file form (16 bytes) and back.
void decode_file_header(const uint8_t* bytes, FileHeader* header);
void encode_file_header(const FileHeader& header, uint8_t* bytes);

// 14 when the record is in use, 0 when free, or the failing status (5 past the end).
Status record_in_use(int32_t record, int32_t record_length, int16_t handle);
Status record_in_use(int32_t record, int16_t handle);  // record length of the open file

// Binary search of records low..high for the key at key_offset: 0 with the record
// number in *found and the record in buffer, or with *found 0 when no record has the
// key (message not_found_message shown at location, unless it is 0); a failing read's
// status, shown at location, with *found 0. The messages quote `name`, the searched
// file's name as messages show it (a damaged file is named; without it the window
// holds a blank name).
Status search_sorted_file(int32_t low, int32_t high, const uint8_t* key, int16_t key_length,
                          uint8_t* buffer, int16_t record_length, int16_t key_offset,
                          int16_t handle, int16_t location, int16_t not_found_message,
                          int32_t* found, const char* name = "");

// Locks and unlock cover one whole record of the open file (its record length from
// the open-file table). lock_record answers 6 when another station holds it; a handle
// that is not an open data file gives 12.
Status lock_record(int32_t record, int16_t handle);
Status unlock_record(int32_t record, int16_t handle);
// Waits (with a short sleep between tries) while another station holds the record.
Status lock_record_wait(int32_t record, int16_t handle);

// The pause between tries of a lock or a read that another station blocks: 1 ms at
// first, doubling to 32 ms, so that a short hold costs little and a long one costs no
// processor time.
class RetryPause {
 public:
  void wait();

 private:
  int milliseconds_ = 1;
};

// Reads record `record` (length bytes at record x length) into buffer, pausing and
// reading again for as long as another station holds it locked; returns the first
// other status.
Status read_record_wait(void* buffer, int32_t record, int32_t length, int16_t handle);

Status read_file_header(FileHeader* header, int16_t handle);
// Writes the header and, on success, releases the header lock (record 0). The
// caller's header stays in machine order.
Status write_file_header(FileHeader* header, int16_t handle);
// A free record from the next-free hint on, wrapping once to record 1, locked: 0 with
// its number in *record; 31 (message 31 shown) when there is none, or the failing
// status, with *record 0.
Status find_free_record(FileHeader* header, int16_t handle, int32_t* record);

// Operation letters of record_op.
inline constexpr char kRecordAdd = 'A';
inline constexpr char kRecordDelete = 'D';
inline constexpr char kRecordGet = 'G';
inline constexpr char kRecordGetNoWait = 'g';
inline constexpr char kRecordPut = 'P';
inline constexpr char kRecordPutAllKeys = 'p';

// Adds, deletes, reads or rewrites a record of the data file open on `handle` through
// its record buffer, keeping the header and the key indexes current.
Status record_op(int16_t record_type, int32_t* record, int16_t handle, char operation);

// Reads record `record` of a record type into its record buffer when it is in use, as
// record_in_use followed by record_op 'G' would, with one transfer: waits while another
// station holds the record locked; returns 14 (kRecordInUse) with the record read
// (shadow copies refreshed), 0 when the record is free, or the status of a read that
// failed (5 for a record beyond the end of the file), without a message. After 0 or a
// failure the record buffer holds no record; callers clear it.
Status read_record_in_use(int16_t record_type, int32_t record, int16_t handle);

// read_record_in_use for a record number that the index open on `index_handle` gave,
// the failures shown: a record number past the data file's capacity is one that no
// sound index holds, so the index is marked damaged and message 32 names it (32
// returned); any other failure is shown for the data file. 14 when the record is read,
// 0 when it is free (another station deleted it after the key was found).
Status read_indexed_record(int16_t record_type, int32_t record, int16_t handle,
                           int16_t index_handle);

// "%s%s%02d.DAT" of the open file's module, company and file number (static area).
const char* file_display_name(int16_t handle);
// Shows message `number` with location 58 and the file's display name.
int16_t report_file_error(int16_t number, int16_t handle);

}  // namespace qx

#endif  // QX_DATA_RECORD_FILE_H_

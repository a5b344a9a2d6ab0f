// The console's work file of the payroll reports ("%s%02dWK.DAT" of the module code
// and the console number, in the dictionary's work directory): the reports collect
// their records in it for the sort utility and print from it afterwards.
//
// Three reports share one console's work file, each telling its own by a tag: the
// program number that wrote it, 16 bits low byte first, in bytes of record 0 the
// report does not otherwise use.
//   program 18  tag at bytes 4..5    14-byte records
//   program 23  tag at bytes 8..9    16-byte records
//   program 24  tag at bytes 30..31  34-byte records
// Records are record_length bytes at record_length x k; record 0 is the header, whose
// bytes 0..3 count the records after it (32 bits, low byte first).
#ifndef QX_PAYROLL_REGISTER_WORK_FILE_H_
#define QX_PAYROLL_REGISTER_WORK_FILE_H_

#include <cstdint>
#include <functional>

#include "base/status.h"
#include "sort/sort_request.h"

namespace qx {

inline constexpr int16_t kWorkFileLocation = 96;

// Creates the console's work file for exclusive use (an old one is emptied) and writes
// `length` bytes of `data` at its start (record 0). On success *handle is the open
// file. A failure is shown as its status at location 96 with the work file's name, the
// file is closed and deleted, *handle is -1 and the status returned.
Status create_work_file(const void* data, int16_t length, int16_t* handle);

// Deletes the console's work file when its name can be built. Returns the status of
// the delete (1 when there was none).
Status delete_work_file();

// Shows `status` at `location` with the work file's name; returns the status.
Status report_work_file_status(int16_t location, Status status);

// What one report's work file looks like, as far as a file found at entry is checked.
struct WorkFileForm {
  uint16_t program;        // the tag
  int16_t tag_offset;      // where record 0 holds it
  int16_t record_length;   // every record's, record 0's included
  int16_t header_length;   // the bytes of record 0 handed to the caller (<= record_length)
};

// The report's own look at record k (1..count) of a file whose tag and size are right:
// true when it makes sense (record numbers inside the files they name, and so on).
using WorkRecordCheck =
    std::function<bool(const uint8_t* header, const uint8_t* record, int32_t k, int32_t count)>;

enum class LeftoverWorkFile {
  kNone,     // there is no work file (or it cannot be opened shared: another station's)
  kOwn,      // the report's own: open on *handle, its header read
  kDeleted,  // another report's, or damaged: closed, deleted and said (message 420)
};

// At a report's entry: opens the console's work file shared when there is one and
// takes it as the report's own only when its tag is form.program, its size is
// record_length x (count + 1) and `check` (when given) accepts each of its records.
// Own: the file stays open on *handle, header_length bytes of record 0 are in `header`
// and *count holds its count; unless the file was handed to the sort by this program
// in this process (below), message 421 says first that a leftover is printed. Anything
// else, a read failure included, is closed and deleted with message 420 at location 96
// naming the file. *handle is -1 unless the file is the report's own.
// REQUIRES: header holds form.header_length bytes.
LeftoverWorkFile take_leftover_work_file(const WorkFileForm& form, const WorkRecordCheck& check,
                                         uint8_t* header, int16_t* handle, int32_t* count);

// Said just before a report starts the sort of its work file: the entry after the sort
// then takes the file as the one it expects, without message 421.
void hand_work_file_to_sort(uint16_t program);

// The sort of records 1..count of the work file named `name` (work_file_name): each
// record_length bytes, sorted on its first key_length bytes, the sorted file handed on
// to the program `chain`. False, and *spec unchanged, when the name is too long for a
// sort specification (each report tells that in its own way).
bool work_file_sort_spec(const char* name, const char* chain, int32_t count, int16_t record_length,
                         int16_t key_length, SortSpec* spec);

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_WORK_FILE_H_

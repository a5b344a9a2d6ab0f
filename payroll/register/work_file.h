// The console's work file of the payroll reports ("%s%02dWK.DAT" of the module code
// and the console number, in the dictionary's work directory): the reports collect
// their records in it for the sort utility and print from it afterwards.
#ifndef QX_PAYROLL_REGISTER_WORK_FILE_H_
#define QX_PAYROLL_REGISTER_WORK_FILE_H_

#include <cstdint>

#include "base/status.h"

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

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_WORK_FILE_H_

#include "payroll/register/work_file.h"

#include "data/path_table.h"
#include "payroll/register/payroll_bytes.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kWorkFileNameKind = 3;  // report_name_error: "%s%02dWK.DAT"

// The failure of a work file that could not be made: it is shown, and what may have
// been made of the file goes again.
Status work_file_failure(char* name, int16_t* handle, Status s) {
  svc_close_file(*handle);
  *handle = -1;
  svc_delete_file(name);
  return report_name_error(kWorkFileNameKind, s);
}

}  // namespace

Status create_work_file(const void* data, int16_t length, int16_t* handle) {
  *handle = -1;
  char name[kWorkFileNameSize];
  // A dictionary that cannot be read has been shown, and the name is then the one in
  // the current directory; without a work directory in the path table there is none.
  work_file_name(name);
  if (all_spaces(name)) return report_name_error(kWorkFileNameKind, kNotFound);
  Status s = svc_create_file(name, 1, handle);
  if (s != kOk) return work_file_failure(name, handle, s);
  s = svc_write_block(data, 0, length, *handle);
  if (s != kOk) return work_file_failure(name, handle, s);
  return kOk;
}

Status delete_work_file() {
  char name[kWorkFileNameSize];
  work_file_name(name);
  if (all_spaces(name)) return kNotFound;
  return svc_delete_file(name);
}

}  // namespace qx

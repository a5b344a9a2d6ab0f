#include "payroll/register/work_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "data/path_table.h"
#include "payroll/payroll_bytes.h"
#include "services/messages.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kWorkFileNameKind = 3;  // report_name_error: "%s%02dWK.DAT"
// Records read at a time when a leftover file's records are checked.
constexpr int32_t kCheckBlockBytes = 64 * 1024;

// The program whose work file was handed to the sort last (0: none since the entry
// that took it).
uint16_t handed_to_sort = 0;

// The failure of a work file that could not be made: it is shown, and what may have
// been made of the file goes again. A link found in its place is not the system's to
// remove: it stays for the administrator to see, and is refused at every run.
Status work_file_failure(char* name, int16_t* handle, Status s) {
  ignore_status(svc_close_file(*handle));
  *handle = -1;
  if (s != kLinkRefused) ignore_status(svc_delete_file(name));
  return report_name_error(kWorkFileNameKind, s);
}

// Records 1..count through the report's check, a block at a time.
bool records_make_sense(const WorkFileForm& form, const WorkRecordCheck& check,
                        const uint8_t* header, int32_t count, int16_t handle) {
  if (!check) return true;
  const int32_t per_block = std::max<int32_t>(1, kCheckBlockBytes / form.record_length);
  std::vector<uint8_t> block(static_cast<size_t>(per_block) * form.record_length);
  for (int32_t first = 1; first <= count; first += per_block) {
    int32_t n = std::min(per_block, count - first + 1);
    int64_t offset = static_cast<int64_t>(first) * form.record_length;
    if (svc_read_at(block.data(), offset, n * form.record_length, handle) != kOk) return false;
    for (int32_t i = 0; i < n; ++i) {
      if (!check(header, block.data() + static_cast<size_t>(i) * form.record_length, first + i,
                 count)) {
        return false;
      }
    }
  }
  return true;
}

// The tag, the size and the records of the open file; its record 0 in `record0`.
bool own_work_file(const WorkFileForm& form, const WorkRecordCheck& check, int16_t handle,
                   std::vector<uint8_t>& record0, int32_t* count) {
  if (svc_read_block(record0.data(), 0, form.record_length, handle) != kOk) return false;
  if (get_le16(record0.data() + form.tag_offset) != form.program) return false;
  uint32_t n = get_le32(record0.data());
  if (n > static_cast<uint32_t>(INT32_MAX) - 1) return false;
  int64_t size = 0;
  if (svc_file_size(handle, &size) != kOk) return false;
  if (size != static_cast<int64_t>(form.record_length) * (static_cast<int64_t>(n) + 1)) {
    return false;
  }
  *count = static_cast<int32_t>(n);
  return records_make_sense(form, check, record0.data(), *count, handle);
}

}  // namespace

Status create_work_file(const void* data, int16_t length, int16_t* handle) {
  *handle = -1;
  char name[kWorkFileNameSize];
  // A dictionary that cannot be read has been shown, and the name is then the one in
  // the current directory; without a work directory in the path table there is none.
  ignore_status(work_file_name(name));
  if (all_spaces(name)) return report_name_error(kWorkFileNameKind, kNotFound);
  Status s = svc_create_file(name, 1, handle);
  if (s != kOk) return work_file_failure(name, handle, s);
  s = svc_write_block(data, 0, length, *handle);
  if (s != kOk) return work_file_failure(name, handle, s);
  return kOk;
}

Status delete_work_file() {
  char name[kWorkFileNameSize];
  ignore_status(work_file_name(name));
  if (all_spaces(name)) return kNotFound;
  return svc_delete_file(name);
}

Status report_work_file_status(int16_t location, Status status) {
  char name[kWorkFileNameSize];
  ignore_status(work_file_name(name));
  show_message(location, status, name);
  return status;
}

LeftoverWorkFile take_leftover_work_file(const WorkFileForm& form, const WorkRecordCheck& check,
                                         uint8_t* header, int16_t* handle, int32_t* count) {
  *handle = -1;
  *count = 0;
  const bool handed = handed_to_sort == form.program;
  handed_to_sort = 0;
  char name[kWorkFileNameSize];
  ignore_status(work_file_name(name));
  if (all_spaces(name)) return LeftoverWorkFile::kNone;
  if (Status s = svc_open_own_file(name, 0, handle); s != kOk) {
    *handle = -1;
    if (s == kLinkRefused) show_message(kWorkFileLocation, s, name);
    return LeftoverWorkFile::kNone;
  }
  std::vector<uint8_t> record0(static_cast<size_t>(form.record_length));
  if (!own_work_file(form, check, *handle, record0, count)) {
    ignore_status(svc_close_file(*handle));
    *handle = -1;
    *count = 0;
    ignore_status(svc_delete_file(name));
    show_message(kWorkFileLocation, kForeignWorkFile, name);
    return LeftoverWorkFile::kDeleted;
  }
  copy_bytes(record0.data(), header, static_cast<size_t>(form.header_length));
  if (!handed) show_message(kWorkFileLocation, kLeftoverWorkFile, "");
  return LeftoverWorkFile::kOwn;
}

void hand_work_file_to_sort(uint16_t program) { handed_to_sort = program; }

bool work_file_sort_spec(const char* name, const char* chain, int32_t count, int16_t record_length,
                         int16_t key_length, SortSpec* spec) {
  if (std::strlen(name) >= sizeof spec->file) return false;
  std::strcpy(spec->file, name);
  std::strcpy(spec->chain, chain);
  spec->first = 1;
  spec->end = count + 1;
  spec->record_length = record_length;
  spec->key_length = key_length;
  spec->key_offset = 0;
  return true;
}

}  // namespace qx

#include "payroll/work_directory.h"

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/file_names.h"
#include "data/record_file.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kWorkPathIndexOffset = 28;

Status shown_failure(Status s, const char* name) {
  show_message(kWorkDirectoryLocation, s, name);
  return s;
}

// The dictionary's last record: the one that names the work directory.
Status read_work_record(int16_t dictionary, uint8_t* record) {
  uint8_t header[kFileHeaderSize];
  Status s = svc_read_block(header, 0, kFileHeaderSize, dictionary);
  if (s != kOk) return s;
  int32_t last = get_be32s(header + 12);
  if (last < 1) return kShortTransfer;  // a dictionary without records
  return svc_read_block(record, last, kDictionaryRecordSize, dictionary);
}

}  // namespace

Status company_work_directory(char directory[kPathEntrySize]) {
  directory[0] = '\0';
  const ProgramContext& p = program_context();
  // The dictionary lies in AUSER, as the data layer keeps it; looked for in the
  // current directory alone it would not be found in an installation whose AUSER is
  // another folder, and the files would land wherever the station runs.
  char name[kFileNameSize];
  dictionary_file_name(name, sizeof name, p.module, p.company);
  char display[kDisplayNameSize];
  dictionary_display_name(display, sizeof display, p.module, p.company);
  int16_t dictionary = -1;
  RetryPause pause;
  Status s;
  while ((s = svc_open_file(name, 0, &dictionary)) == kAccessDenied) pause.wait();
  if (s == kNotFound) return kOk;
  if (s != kOk) return shown_failure(s, display);
  uint8_t record[kDictionaryRecordSize];
  s = read_work_record(dictionary, record);
  ignore_status(svc_close_file(dictionary));
  if (s != kOk) return shown_failure(s, display);
  s = lookup_path(record[kWorkPathIndexOffset], directory);
  if (s == -1) return kOk;  // no work directory in the path table: the current one
  return s;
}

}  // namespace qx

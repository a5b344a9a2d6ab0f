// The console's work file: "%s%02dWK.DAT" of the module code and the console number,
// in the directory that the data dictionary's last record names for work files.
#include <cstring>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/file_names.h"
#include "data/path_table.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kNameErrorLocation = 96;
constexpr int kWorkPathIndexOffset = 28;

enum NameKind : int16_t { kDictionaryName = 1, kPathTableName = 2, kWorkFileName = 3 };

// The number of the dictionary's last record, the one that names the work directory.
Status read_last_record_number(int16_t dictionary, int32_t* last) {
  uint8_t header[16] = {};
  Status s = svc_read_block(header, 0, sizeof header, dictionary);
  *last = get_be32s(header + 12);
  return s;
}

Status read_work_record(int16_t dictionary, int32_t last, uint8_t* record) {
  if (last < 1) return kShortTransfer;  // the dictionary has no such record
  return svc_read_block(record, last, kDictionaryRecordSize, dictionary);
}

}  // namespace

Status work_file_name(char* destination) {
  const ProgramContext& p = program_context();
  destination[0] = '\0';
  char name[kFileNameSize];
  int16_t dictionary = -1;
  Status s =
      svc_open_file(dictionary_file_name(name, sizeof name, p.module, p.company), 0, &dictionary);
  if (s != kOk) {
    work_file_base_name(destination, kWorkFileNameSize, p.module, svc_console_number());
    return report_name_error(kDictionaryName, s);
  }
  int32_t last = 0;
  s = read_last_record_number(dictionary, &last);
  if (s != kOk) {
    ignore_status(svc_close_file(dictionary));
    return s;
  }
  uint8_t record[kDictionaryRecordSize];
  s = read_work_record(dictionary, last, record);
  ignore_status(svc_close_file(dictionary));
  if (s != kOk) return report_name_error(kDictionaryName, s);
  s = lookup_path(record[kWorkPathIndexOffset], destination);
  if (s != kOk) return s;
  size_t used = std::strlen(destination);
  work_file_base_name(destination + used, kWorkFileNameSize - used, p.module, svc_console_number());
  return kOk;
}

Status report_name_error(int16_t kind, Status status) {
  const ProgramContext& p = program_context();
  char text[kDisplayNameSize] = "";
  if (kind == kDictionaryName) {
    dictionary_display_name(text, sizeof text, p.module, p.company);
  } else if (kind == kPathTableName) {
    std::strcpy(text, kPathTableDisplayName);
  } else if (kind == kWorkFileName) {
    work_file_base_name(text, sizeof text, p.module, svc_console_number());
  }
  show_message(kNameErrorLocation, status, text);
  return status;
}

}  // namespace qx

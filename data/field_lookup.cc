// The look-ups of the data layer: a field of an open file, and an open file by its
// module, company and file number.
#include <cstring>

#include "data/dictionary.h"
#include "services/open_file_table.h"

namespace qx {

FieldDescriptor* find_field(int16_t record_type, int16_t field_number, int16_t handle) {
  if (!valid_file_handle(handle)) return nullptr;
  for (FieldDescriptor* d = open_file_entry(handle).fields; d && !is_terminator(*d); ++d) {
    if (record_type != 0 && d->record_type != record_type) continue;
    if (field_number != 0 && d->field_number != field_number) continue;
    return d;
  }
  return nullptr;
}

int16_t find_open_file(const char* module, const char* company, int16_t file_number) {
  bool any_company = std::strcmp(company, "00") == 0;
  for (int16_t h = 0; h < 20; ++h) {
    const OpenFileEntry& e = open_file_entry(h);
    if (e.module[0] == '\0' || std::strncmp(e.module, module, 4) != 0) continue;
    if (e.file_number != file_number) continue;
    if (!any_company && std::strncmp(e.company, company, 2) != 0) continue;
    return h;
  }
  return -1;
}

}  // namespace qx

/*
 * Works out a buffer size that covers both a built key and a key read back from the index, from
 * the open index's field list and record length.
 */
#include "payroll/index_key_room.h"

#include <algorithm>

#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "data/index_format.h"
#include "services/open_file_table.h"

namespace qx {
namespace {

constexpr int16_t kDataRecord = 2;
constexpr uint8_t kKeyFieldList = 1;  // an index file's key fields: its control-record list

}  // namespace

size_t index_key_room(int16_t data, int16_t index) {
  if (!valid_file_handle(index)) return kRecordNumberSize;
  const OpenFileEntry& entry = open_file_entry(index);
  size_t fields = kRecordNumberSize;
  for (const FieldDescriptor* d = entry.fields; d && !is_terminator(*d); ++d) {
    if (d->record_type != kKeyFieldList) continue;
    // The index lists its key fields by number; their widths come from the data file's dictionary,
    // and a field not found there adds nothing.
    const FieldDescriptor* field = find_field(kDataRecord, d->field_number, data);
    if (field) fields += field->length;
  }
  return std::max<size_t>(fields, entry.record_length);
}

}  // namespace qx

// Finding a value item's look-up record in the screen table and checking that its
// files are open and its fields exist.
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "console/lookup_list.h"
#include "console/lookup_state.h"
#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "services/messages.h"
#include "services/program_context.h"

namespace qx {
namespace {

// Bytes of the look-up record.
constexpr int kKeyFieldByte = 8;
constexpr int kDisplayFieldByte = 10;
constexpr int kModuleByte = 12;
constexpr int kDataFileByte = 17;
constexpr int kIndexFileByte = 18;
constexpr int kJustifyByte = 19;

constexpr int16_t kDataRecords = 2;

LayoutItem* find_lookup_record(LayoutItem* value_item) {
  for (LayoutItem* item = value_item; !item->ends_table() && item->set() == value_item->set();
       ++item) {
    if (item->type() == kItemLookup && item->row() == value_item->row() &&
        item->column() == value_item->column()) {
      return item;
    }
  }
  return nullptr;
}

bool blank_module(const uint8_t* code) {
  for (int i = 0; i < kItemModuleSize && code[i] != '\0'; ++i) {
    if (code[i] != ' ') return false;
  }
  return true;
}

Status refuse(bool run, Status message, const char* text) {
  if (run) show_message(kLookupLocation, message, text);
  return kLookupNone;
}

// The handle of the open file `number` of the module (any company); -1 and message 12
// (for a run) when it is not open. Number 0 names no file.
bool find_file(const char* module, uint8_t number, bool run, int16_t* handle) {
  *handle = -1;
  if (number == 0) return true;
  *handle = find_open_file(module, "00", number);
  if (*handle >= 0) return true;
  char name[32];
  format_to_buffer(name, "%s%s%02d.DAT", module, program_context().company, number);
  ignore_status(refuse(run, kFileNotOpen, name));
  return false;
}

// The field `number` of the data records; message 35 (for a run) names `shown`.
bool field_exists(int16_t number, int16_t shown, int16_t handle, bool run) {
  if (find_field(kDataRecords, number, handle) != nullptr) return true;
  char text[8];
  format_to_buffer(text, "%d", shown);
  ignore_status(refuse(run, kFieldUnknown, text));
  return false;
}

}  // namespace

Status check_lookup_record(LayoutItem* value_item, bool run) {
  LookupState& s = lookup_state();
  LayoutItem* record = find_lookup_record(value_item);
  if (record == nullptr) return refuse(run, kRecordTypeUnknown, "");
  uint8_t* r = record->bytes;
  s.key_field = get_be16s(r + kKeyFieldByte);
  s.display_field = get_be16s(r + kDisplayFieldByte);
  if (blank_module(r + kModuleByte)) {
    std::memcpy(r + kModuleByte, value_item->bytes + kItemModuleByte, kItemModuleSize);
  }
  char module[kItemModuleSize + 1] = {};
  std::memcpy(module, r + kModuleByte, kItemModuleSize);

  if (!find_file(module, r[kDataFileByte], run, &s.data_handle)) return kLookupNone;
  if (!find_file(module, r[kIndexFileByte], run, &s.index_handle)) return kLookupNone;
  if (!field_exists(s.display_field, s.display_field, s.data_handle, run)) return kLookupNone;
  int16_t key_field = static_cast<int16_t>(std::abs(int{s.key_field}));
  if (s.key_field != 0 && !field_exists(key_field, s.key_field, s.data_handle, run)) {
    return kLookupNone;
  }

  s.right_justified = r[kJustifyByte] == 'R';
  s.width = value_item->width();
  s.key_mode = r[kIndexFileByte] != 0 && s.key_field != 0;
  s.description_length = find_field(kDataRecords, s.display_field, s.data_handle)->length;
  return kOk;
}

}  // namespace qx

// Look-ups into the loaded print layout, and the names of a program's layouts.
#include <cstring>

#include "base/byte_order.h"
#include "data/file_names.h"
#include "data/layout_file.h"
#include "data/print_layout.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {

namespace {

constexpr int16_t kVariableLocation = 47;
constexpr int16_t kNameLocation = 52;

}  // namespace

// Set 0 gives the report's own header, the first item. In the file form there are no items and the
// answer is null.
LayoutItem* find_layout_set(uint8_t set) {
  LayoutItem* item = print_layout().items;
  if (item == nullptr) return nullptr;
  for (; !item->ends_table(); ++item) {
    if (item->set() == set) return item;
  }
  return nullptr;
}

// The walk remembers whether the set occurred, to choose the message. If set 3 has only variables
// 10 and 11, asking for 12 in set 3 gives kVariableNotInFile, and asking in set 4 gives
// kNoLineSet. Without a variable table the loop does not run, which also gives kNoLineSet.
uint8_t* find_layout_variable(uint8_t set, uint16_t variable, bool text_allowed, Status* status) {
  Status ignored = kOk;
  if (status == nullptr) status = &ignored;
  uint8_t* entry = print_layout().variables;
  bool set_seen = false;
  for (; entry != nullptr && entry[0] != 0xFF; entry += kVariableEntrySize) {
    if (entry[1] != set) continue;
    set_seen = true;
    uint16_t number;
    // Machine order, as write_variable_entry stored it; the token behind it is big-endian.
    std::memcpy(&number, entry + 2, sizeof number);
    if (number != variable) continue;
    if (entry[10] == 'S' && !text_allowed) {
      *status = show_message(kVariableLocation, kTextNotAllowed, "");
      return nullptr;
    }
    return entry;
  }
  *status = show_message(kVariableLocation, set_seen ? kVariableNotInFile : kNoLineSet, "");
  return nullptr;
}

void* variable_entry_address(const uint8_t* entry) { return bound_address_of(get_be32(entry + 4)); }

void set_variable_entry_address(uint8_t* entry, void* address) {
  put_be32(entry + 4, bound_address_token(address));
}

Status layout_name(const char* module, const char* company, uint8_t report, char* name) {
  // When the control block holds an open layout file, that file is used and module and company
  // play no part.
  int16_t handle = print_layout().handle;
  bool opened_here = handle < 0;
  if (opened_here) {
    char file[kFileNameSize];
    Status s = open_print_layout_file(module, company, &handle, file);
    if (s != kOk) {
      show_message(kNameLocation, s, file);
      return s;
    }
  }
  int32_t last = 0;
  Status result = read_last_sorted(handle, &last);
  if (result == kOk) {
    // Set 0 is enough to reach the header, which holds the name.
    const uint8_t key[3] = {program_context().program_number, report, 0};
    uint8_t header[kLayoutItemSize];
    int32_t found = 0;
    result = find_first_keyed(last, key, 3, header, handle, kNameLocation, 0, &found);
    if (found > 0) {
      // A name without a zero byte ends at kBlockNameLimit characters.
      size_t n = strnlen(reinterpret_cast<const char*>(header + kBlockNameByte), kBlockNameLimit);
      std::memcpy(name, header + kBlockNameByte, n);
      name[n] = '\0';
    } else if (result == kOk) {
      result = kNoReportLayout;
    }
  }
  // A handle borrowed from the control block stays open, as the file form still reads from it.
  if (opened_here) ignore_status(svc_close_file(handle));
  return result;
}

}  // namespace qx

// The open-file table: one entry per system handle (0 to 19), describing the data
// file open on that handle. Filled by open_company_files, cleared when a program ends.
#ifndef QX_SERVICES_OPEN_FILE_TABLE_H_
#define QX_SERVICES_OPEN_FILE_TABLE_H_

#include <cstdint>

namespace qx {

struct FieldDescriptor;

inline constexpr int kKeySlotCount = 7;

struct KeySlot {
  uint8_t index_file;  // index file number; 0 ends the list
  uint8_t key_kind;    // 'P' or 'S'
};

struct OpenFileEntry {
  uint16_t record_length;
  uint8_t file_number;
  uint8_t access_mode;        // 1 = inquiry (no shadow copies)
  FieldDescriptor* fields;    // descriptor array, ended by a terminator
  char module[5];
  char company[3];
  uint8_t kind;               // file kind letter; 'M' has a record buffer
  KeySlot key_slots[kKeySlotCount];
};

// REQUIRES: 0 <= handle < 20.
OpenFileEntry& open_file_entry(int16_t handle);
// True when handle is 0 to 19.
bool valid_file_handle(int16_t handle);
void clear_open_file_table();

}  // namespace qx

#endif  // QX_SERVICES_OPEN_FILE_TABLE_H_

// The path table UTPATHTB.DAT: the directories that the dictionary's path-table
// indexes name. A missing table is created empty, so that every look-up answers -1.
//
// Record 0: the file header (next-free hint, two unused numbers, the last entry at
// offset 12). Records 1 to the last: a directory text ended by a zero byte.
#include "data/path_table.h"

#include <cstring>

#include "base/byte_order.h"
#include "data/file_names.h"
#include "data/record_file.h"
#include "services/messages.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kPathTableLocation = 87;

// Creates the empty table: next-free hint 1, the other numbers 0, no entries. Another
// station may have created it a moment ago; then it is opened instead. A table whose
// header could not be written is deleted again, so that it does not stay behind without
// a header and fail every later look-up.
Status create_path_table(char* name, int16_t* handle) {
  Status s = svc_create_file(name, 0, handle);
  if (s == kAlreadyExists) return svc_open_file(name, 0, handle);
  if (s != kOk) return s;
  uint8_t header[kFileHeaderSize];
  encode_file_header(FileHeader{1, 0, 0, 0}, header);
  s = svc_write_block(header, 0, kFileHeaderSize, *handle);
  if (s != kOk) {
    ignore_status(svc_close_file(*handle));
    *handle = -1;
    ignore_status(svc_delete_file(name));
  }
  return s;
}

Status open_path_table(int16_t* handle) {
  char name[kFileNameSize];
  path_table_file_name(name, sizeof name);
  Status s = svc_open_file(name, 0, handle);
  if (s == kNotFound) s = create_path_table(name, handle);
  return s;
}

Status path_table_failure(Status s, int16_t handle) {
  show_message(kPathTableLocation, s, kPathTableDisplayName);
  ignore_status(svc_close_file(handle));
  return s;
}

}  // namespace

Status lookup_path(int16_t index, char* destination) {
  int16_t handle = -1;
  Status s = open_path_table(&handle);
  if (s != kOk) return path_table_failure(s, handle);
  uint8_t header[kFileHeaderSize];
  s = svc_read_block(header, 0, kFileHeaderSize, handle);
  if (s != kOk) return path_table_failure(s, handle);
  if (index <= 0 || index > get_be32s(header + 12)) {
    ignore_status(svc_close_file(handle));
    return kNoPathEntry;
  }
  char entry[kPathEntrySize];
  s = svc_read_block(entry, index, kPathEntrySize, handle);
  if (s != kOk) return path_table_failure(s, handle);
  ignore_status(svc_close_file(handle));
  entry[kPathEntrySize - 1] = '\0';  // an entry that fills its record is cut to 51 characters
  std::memcpy(destination, entry, kPathEntrySize);
  return kOk;
}

int path_table_entries(char (*entries)[kPathEntrySize], int capacity) {
  char name[kFileNameSize];
  path_table_file_name(name, sizeof name);
  int16_t handle = -1;
  if (svc_open_file(name, 0, &handle) != kOk) return 0;
  uint8_t header[kFileHeaderSize];
  int count = 0;
  if (svc_read_block(header, 0, kFileHeaderSize, handle) == kOk) {
    const int32_t last = get_be32s(header + 12);
    while (count < capacity && count < last &&
           svc_read_block(entries[count], count + 1, kPathEntrySize, handle) == kOk) {
      entries[count][kPathEntrySize - 1] = '\0';
      ++count;
    }
  }
  ignore_status(svc_close_file(handle));
  return count;
}

}  // namespace qx

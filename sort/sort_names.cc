/*
 * Builds the path of a sort file through two lookups: the dictionary gives an index, and the path
 * table gives the directory at that index. Both files are opened shared and closed again before
 * the status of the read is judged. The directory starts out empty, so an early return still
 * leaves a usable name in the current directory.
 */
#include "sort/sort_names.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "platform/platform.h"
#include "services/environment.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"
#include "sort/sort_memory.h"

namespace qx {
namespace {

constexpr int kDictionaryRecord = 148;
constexpr int kPathEntry = 52;
constexpr int kWorkIndexOffset = 28;
constexpr int kRetryMilliseconds = 20;

// Opens `name` shared, waiting for as long as another station holds it exclusively.
Status open_shared_waiting(char* name, int16_t* handle) {
  Status s;
  // Only kAccessDenied is retried, with no limit on the attempts; other statuses, such as that of
  // a missing file, go straight back to the caller.
  while ((s = svc_open_file(name, 0, handle)) == kAccessDenied) {
    platform().sleep_milliseconds(kRetryMilliseconds);
  }
  return s;
}

Status report(Status s, const char* what) {
  char text[64];
  format_to_buffer(text, " - %s", what);
  show_message(kSortLocation, s, text);
  return s;
}

// The path-table index of the work directory, from the dictionary's last record.
Status read_work_index(int16_t dictionary, uint8_t* index) {
  uint8_t header[16];
  Status s = svc_read_block(header, 0, sizeof header, dictionary);
  if (s != kOk) return s;
  // Bytes 12 to 15 of the header hold the number of the last record, high byte first; a negative
  // number is refused before it can serve as a position.
  int32_t last = get_be32s(header + 12);
  if (last < 0) return kShortTransfer;
  uint8_t record[kDictionaryRecord];
  // Records are addressed by number and length: with last = 2 the index is byte 2 * 148 + 28 = 324
  // of the file.
  s = svc_read_block(record, last, kDictionaryRecord, dictionary);
  if (s == kOk) *index = record[kWorkIndexOffset];
  return s;
}

Status read_path_entry(uint8_t index, char* directory) {
  char name[kSortFileNameSize + 16];
  format_to_buffer(name, "%sUTPATHTB.DAT", env_or_empty("AUSER"));
  int16_t table = -1;
  Status s = open_shared_waiting(name, &table);
  if (s != kOk) return s;
  char entry[kPathEntry];
  s = svc_read_block(entry, index, kPathEntry, table);
  ignore_status(svc_close_file(table));
  if (s != kOk) return s;
  size_t n = strnlen(entry, kPathEntry - 1);  // a text never longer than its field
  std::memcpy(directory, entry, n);
  directory[n] = '\0';
  return kOk;
}

}  // namespace

Status sort_work_directory(char* directory) {
  directory[0] = '\0';
  const ProgramContext& p = program_context();
  if (std::strcmp(p.company, "00") == 0) return kOk;
  char name[kSortFileNameSize + 16];
  format_to_buffer(name, "%s%4s%2sFR.DAT", env_or_empty("AUSER"), p.module, p.company);
  int16_t dictionary = -1;
  // A dictionary that can't be opened is no error here and shows no message.
  if (open_shared_waiting(name, &dictionary) != kOk) return kOk;
  uint8_t index = 0;
  Status s = read_work_index(dictionary, &index);
  ignore_status(svc_close_file(dictionary));
  if (s != kOk) {
    char shown[16];
    format_to_buffer(shown, "%s%sFR.DAT", p.module, p.company);
    return report(s, shown);
  }
  if (index == 0) return kOk;  // no entry: the current directory
  if ((s = read_path_entry(index, directory)) != kOk) {
    directory[0] = '\0';
    return report(s, "UTPATHTB.DAT");
  }
  return kOk;
}

Status sort_file_name(char* destination, int16_t n) {
  char directory[kSortFileNameSize];
  Status s = sort_work_directory(directory);
  int16_t console = svc_console_number();
  // The name is built even when the lookup failed, with the directory then empty. Nothing is put
  // between directory and name, so the path-table entry must end in its own separator.
  if (n == kSortRequestFile) {
    format_to_buffer(destination, kSortFileNameSize, "%sWORK%02d.DAT", directory, console);
  } else {
    format_to_buffer(destination, kSortFileNameSize, "%sSORT%1d%02d.DAT", directory, n, console);
  }
  return s;
}

}  // namespace qx

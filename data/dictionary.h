// The data dictionary "%s%4s%2sFR.DAT": opening a program's company files from its
// file-open list, and the look-ups of fields and open files.
#ifndef QX_DATA_DICTIONARY_H_
#define QX_DATA_DICTIONARY_H_

#include <cstdint>

#include "base/status.h"
#include "data/field_descriptor.h"

namespace qx {

inline constexpr int kDictionaryRecordSize = 148;

// An entry of a program's file-open list; the list ends with file number 0 and is in
// ascending order of file number. A negative number names an optional file.
struct FileOpenEntry {
  int16_t file_number;
  uint8_t access_mode;  // 1: inquiry only (no shadow copies)
  uint8_t open_mode;    // passed to the open file service (0 shared)
  int16_t* handle;      // receives the handle, or -1
};

// The status of a dictionary whose field lists hold more fields than its description
// announces, whose fields run past the record or the shadow area, or whose numeric
// field is shorter than its form (8 bytes for 'D', 4 for 'F', 'J' and 'L', 2 for 'I').
inline constexpr Status kDictionaryInvalid = kUnclassified;

// Stages of report_open_failure.
inline constexpr int16_t kOpenStageDataFile = 0;
inline constexpr int16_t kOpenStageNotInDictionary = 1;
inline constexpr int16_t kOpenStageDictionary = 2;
inline constexpr int16_t kOpenStageDictionaryRecord = 3;

// Opens the files of the list (module and company of the program context): 0, or the
// result of report_open_failure. Every handle variable holds its file's handle or -1.
Status open_company_files(const char* module, const char* company, const FileOpenEntry* list);
// Shows the failure with location 102 and the data file's or the dictionary's name;
// for a file number of 0 or more leaves the program for the module menu ("P00"), for
// an optional file returns -1 (stage 2: the service status, without a message).
int16_t report_open_failure(int16_t file_number, int16_t stage);

// The first descriptor of the file open on `handle` with that record type and field
// number (0 matches any), or null.
FieldDescriptor* find_field(int16_t record_type, int16_t field_number, int16_t handle);
// Handle of the open file of that module, company ("00" matches any) and file number,
// or -1.
int16_t find_open_file(const char* module, const char* company, int16_t file_number);

}  // namespace qx

#endif  // QX_DATA_DICTIONARY_H_

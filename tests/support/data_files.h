// Builders of the product's data files for tests: record files with a header, data
// dictionaries ("FR.DAT") and path tables, as the bytes that go on disk.
#ifndef QX_TESTS_SUPPORT_DATA_FILES_H_
#define QX_TESTS_SUPPORT_DATA_FILES_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qx::testing {

struct HeaderNumbers {
  int32_t next_free;
  int32_t in_use;
  int32_t capacity;
  int32_t high_water;
};

// A record file of records 0 to capacity: the header at offset 0, the given records
// (each padded with zeros to the record length) and every other record free (0xFF).
std::string record_file(int record_length, const HeaderNumbers& header,
                        const std::map<int32_t, std::string>& records);

// A field entry of a dictionary field list.
struct FieldSpec {
  int16_t number;
  char type;
  uint8_t length;
  char key_role = ' ';  // 'P', 'S' or another value
};

// A file of the dictionary: its description record and its field lists (23 entries to
// a list record). Announced counts and the shadow size default to the true ones.
struct FileSpec {
  uint8_t number;
  uint16_t record_length;
  char kind = 'M';
  uint8_t path_index = 1;
  std::vector<std::pair<uint8_t, char>> key_slots;
  std::vector<FieldSpec> control_fields;  // record type 1
  std::vector<FieldSpec> data_fields;     // record type 2
  int announced_fields = -1;
  int shadow_size = -1;
};

// The dictionary's records 1 onward (148 bytes each), the last one naming the work
// directory's path-table index. Tests may change bytes before writing them.
std::vector<std::string> dictionary_records(const std::vector<FileSpec>& files,
                                            uint8_t work_path_index);
// The dictionary file: its header (last record = number of records) and the records.
std::string dictionary_file(const std::vector<std::string>& records);
std::string dictionary_file(const std::vector<FileSpec>& files, uint8_t work_path_index);

// A path table with entries 1 to n (52 bytes each).
std::string path_table_file(const std::vector<std::string>& entries);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_DATA_FILES_H_

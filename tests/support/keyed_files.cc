/*
 * Describes one data file and its indexes as dictionary specs, then writes them as empty files
 * that match those specs.
 */
#include "tests/support/keyed_files.h"

#include "tests/support/index_file.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {

std::vector<FileSpec> keyed_file_specs(bool with_day_index) {
  FileSpec data{kKeyedDataFile, kKeyedRecordLength};
  // The day index keeps its key slot even when its own description is left out.
  data.key_slots = {{kCodeIndex, 'P'}, {kDayIndex, 'S'}};
  data.control_fields = {{1, 'L', 4}};
  data.data_fields = {{1, 'T', 6, 'S'}, {2, 'T', 8, 'P'}, {3, 'J', 4, 'S'}, {4, 'F', 4}};
  FileSpec by_code{kCodeIndex, kCodeNodeSize, 'I'};
  by_code.control_fields = {{2, 'T', 8}};
  FileSpec by_day{kDayIndex, kDayNodeSize, 'I'};
  by_day.control_fields = {{3, 'J', 4}, {1, 'T', 6}};
  if (!with_day_index) return {data, by_code};
  return {data, by_code, by_day};
}

void write_keyed_files(const std::string& dir, int records, int nodes, bool with_day_index) {
  // The folder name is joined directly, so `dir` must end with a separator.
  write_file(dir + "QXPY01FR.DAT", dictionary_file(keyed_file_specs(with_day_index), 1));
  write_file(dir + "UTPATHTB.DAT", path_table_file({dir}));
  write_file(dir + "QXPY0113.DAT", record_file(kKeyedRecordLength, {0, 0, records, 0}, {}));
  // Key length 12 is the 8-byte code plus a 4-byte record number; 14 below is day 4, name 6 and
  // record number 4.
  write_file(dir + "QXPY0114.DAT", empty_index_file(kCodeNodeSize, 12, nodes));
  write_file(dir + "QXPY0115.DAT", empty_index_file(kDayNodeSize, 14, nodes));
}

}  // namespace qx::testing

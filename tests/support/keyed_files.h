// A company of module QXPY, company 01, with one data file and two indexes over it,
// for tests of records and keys:
//   file 13  employees, 40-byte records: 1 name T6 (key role S), 2 code T8 (role P),
//            3 day J4 (role S), 4 rate F4; key slots (14, 'P') and (15, 'S')
//   file 14  index by code: K = 12
//   file 15  index by day and name: K = 14
// Nodes hold C = 4 entries, so that a few dozen keys make a tree of several levels.
#ifndef QX_TESTS_SUPPORT_KEYED_FILES_H_
#define QX_TESTS_SUPPORT_KEYED_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/data_files.h"

namespace qx::testing {

inline constexpr int kKeyedDataFile = 13;
inline constexpr int kCodeIndex = 14;
inline constexpr int kDayIndex = 15;
inline constexpr int kKeyedRecordLength = 40;
inline constexpr int kCodeNodeSize = 6 + 4 * (12 + 4);
inline constexpr int kDayNodeSize = 6 + 4 * (14 + 4);

std::vector<FileSpec> keyed_file_specs(bool with_day_index = true);

// Writes the dictionary, the path table (entry 1: `dir`) and the three files into
// `dir`: the data file with `records` free records, the indexes empty with `nodes`.
void write_keyed_files(const std::string& dir, int records, int nodes,
                       bool with_day_index = true);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_KEYED_FILES_H_

// The index check: an index file read whole and held against its data file.
//   the header: possible values, the damaged flag, nodes in use = nodes of the tree
//   the tree: keys ascending and between their parent's separators, every node but the
//     root at least half full, all leaves at the height, no node reached twice, every
//     node outside the tree free and all 0xFF
//   the data: every record in use holds exactly its one key, no key names a free
//     record; and, apart from the index's own problems, whether the data file's header
//     counts its records in use and its high-water mark reaches the last of them (an
//     index rebuild sets both right)
#ifndef QX_QXKIT_INDEX_CHECK_H_
#define QX_QXKIT_INDEX_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/index_files.h"

namespace qx {

struct IndexCheck {
  std::vector<std::string> problems;    // empty: the index is sound
  std::vector<std::string> data_problems;  // the data file's header against its records
  int32_t keys = 0;
  int32_t records_in_use = 0;
  int height = 0;
  int32_t nodes_in_use = 0;
};

// Checks the open pair under both header locks. False with *why set when the files
// cannot be read at all.
bool check_index(const IndexPair& pair, IndexCheck* result, std::string* why);

// The problems of an index against the keys its data file calls for (both in any
// order), as readable lines; for the check and its tests.
std::vector<std::string> compare_keys(const std::vector<std::string>& index_keys,
                                      const std::vector<std::string>& data_keys,
                                      const std::string& data_name);

}  // namespace qx

#endif  // QX_QXKIT_INDEX_CHECK_H_

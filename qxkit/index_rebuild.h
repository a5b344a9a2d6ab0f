// The index rebuild: under both header locks, the index file is made empty again and
// every record in use of its data file gets its key, in key order. The header keeps
// its node capacity, capacity and largest height when they are possible ones, and
// grows the capacity when the keys need more nodes; the damaged flag is cleared. The
// data file's header is set right where it disagrees with the records (its count of
// records in use, a high-water mark below the last record in use), as a change cut
// short can leave it.
#ifndef QX_QXKIT_INDEX_REBUILD_H_
#define QX_QXKIT_INDEX_REBUILD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/index_files.h"

namespace qx {

struct IndexRebuild {
  std::vector<std::string> data_fixes;  // what was set right in the data file's header
  int32_t keys = 0;
  int height = 0;
  int32_t nodes_in_use = 0;
  int32_t capacity = 0;
};

// False with *why set when the index could not be rebuilt; it is then left marked
// damaged when the rebuild had begun writing it.
bool rebuild_index(const IndexPair& pair, IndexRebuild* result, std::string* why);

}  // namespace qx

#endif  // QX_QXKIT_INDEX_REBUILD_H_

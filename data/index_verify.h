// A full reading of an index file that reports everything wrong with it: header
// counts, key order, node fill, leaf depth, nodes reached twice, stray nodes that are
// neither in the tree nor free. Used by the index check tool and the tests.
#ifndef QX_DATA_INDEX_VERIFY_H_
#define QX_DATA_INDEX_VERIFY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "data/index_format.h"

namespace qx {

inline constexpr char kDamagedFlagProblem[] = "header: the damaged flag is set";

struct IndexReport {
  IndexHeader header{};
  std::vector<std::string> problems;  // readable, one line each
  std::vector<std::string> keys;      // every key of the tree in key order (K bytes)
  int32_t tree_nodes = 0;             // nodes reached from the root
  int32_t free_nodes = 0;
  int32_t tree_height = 0;            // deepest level reached
};

// Reads the index open on `handle` with nodes of `node_size` bytes. The caller holds
// the header lock when stations may be working. Returns the status of a failed read
// of the header; problems in the file itself go into the report.
Status verify_index(int16_t handle, int32_t node_size, IndexReport* report);

// The record number in a key's last 4 bytes.
int32_t key_record_number(const std::string& key);
// A key for messages: printable bytes as they are, others as \xNN, then "#record".
std::string printable_key(const std::string& key);

}  // namespace qx

#endif  // QX_DATA_INDEX_VERIFY_H_

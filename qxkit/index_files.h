// The index tool's view of an index file and the data file it indexes: both found
// through the data dictionary and the path table of $AUSER and opened as the stations
// open them, both header locks, and the keys that the data file's records call for.
#ifndef QX_QXKIT_INDEX_FILES_H_
#define QX_QXKIT_INDEX_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "data/record_file.h"

namespace qx {

// An index file by its name: "QXPY0114.DAT" is module QXPY, company 01, file 14.
struct IndexName {
  char module[5] = "";
  char company[3] = "";
  int16_t number = 0;
  std::string text;    // the file's own name, upper case
  std::string folder;  // the folder given in front of it, or empty
};

// False when `name` (a folder in front is allowed) is not such a name.
bool parse_index_name(const std::string& name, IndexName* out);

// An index file and its data file, open.
struct IndexPair {
  IndexName index;
  int16_t data_number = 0;
  int16_t data_handle = -1;
  int16_t index_handle = -1;
  int32_t node_size = 0;
  std::string data_name;  // "QXPY0113.DAT"
};

// Looks the index up in the dictionary, finds the data file whose key slots name it and
// opens both. False with *why set when that fails, or when the name came with a folder
// other than the one where the path table puts the index (another installation's
// file, which the stations of this AUSER do not use).
bool open_index_pair(const IndexName& name, IndexPair* pair, std::string* why);
void close_index_pair(IndexPair* pair);

// Both header locks, the data file's first (as adds and deletes take them), waiting
// while a station holds them. While they are held no station changes either file.
Status lock_both_headers(const IndexPair& pair);
void unlock_both_headers(const IndexPair& pair);

// What the data file's records call for: the key of every record in use.
struct DataKeys {
  FileHeader header{};
  std::vector<std::string> keys;  // in record order
  int32_t records_in_use = 0;
  int32_t highest_in_use = 0;
  int16_t key_length = 0;
};

// Reads every record of the data file (the caller holds both header locks). False with
// *why set when a record cannot be read or the key cannot be built.
bool collect_data_keys(const IndexPair& pair, DataKeys* out, std::string* why);

}  // namespace qx

#endif  // QX_QXKIT_INDEX_FILES_H_

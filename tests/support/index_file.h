// A real index file for tests: created in a temporary directory, opened through the
// service dispatcher, its open-file table entry filled by hand.
#ifndef QX_TESTS_SUPPORT_INDEX_FILE_H_
#define QX_TESTS_SUPPORT_INDEX_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "data/index_format.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {

// index_find's record number, or its status negated: one number that a test compares
// with its expectation (a model's answer, a table of cases).
int32_t find_record(uint8_t* key, int16_t significant_length, int16_t mode, int16_t index_handle);

// Makes the last key of the index file at `path` (not open) name record `record`, as a
// damaged index may: a record far past the end of its data file.
void point_last_key_at(const std::string& path, int32_t record);

// The bytes of an empty index file: the header in record 0 and `capacity` free nodes.
std::string empty_index_file(int32_t node_size, int16_t key_length, int32_t capacity,
                             int16_t max_height = 12);

class IndexFile {
 public:
  // An empty index of `capacity` nodes of `node_size` bytes with keys of `key_length`.
  IndexFile(const TempDir& dir, const std::string& name, int32_t node_size, int16_t key_length,
            int32_t capacity, int16_t max_height = 12);
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  int16_t handle() const { return handle_; }
  // The same file opened once more, as a second station would (its own handle and
  // open-file table entry); closed with the object.
  int16_t second_handle();
  int32_t node_size() const { return node_size_; }
  const std::string& path() const { return path_; }

  IndexHeader header() const;
  void write_header(const IndexHeader& h) const;
  std::vector<uint8_t> node(int32_t number) const;
  void write_node(int32_t number, const std::vector<uint8_t>& bytes) const;

 private:
  std::string path_;
  int32_t node_size_;
  int16_t handle_ = -1;
  int16_t second_ = -1;
};

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_INDEX_FILE_H_

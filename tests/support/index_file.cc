/*
 * Creates and formats a real index through the services and gives tests raw access to its header
 * and nodes, so that they can inspect or damage them. An IndexFile owns up to two handles on the
 * same file, each with its own open-file table entry. Two free functions work on whole file images
 * instead, without an open handle.
 */
#include "tests/support/index_file.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "data/index_file.h"
#include "data/key_index.h"
#include "services/open_file_table.h"
#include "services/services.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {

int32_t find_record(uint8_t* key, int16_t significant_length, int16_t mode, int16_t index_handle) {
  int32_t record = 0;
  Status st = index_find(key, significant_length, mode, index_handle, &record);
  // Record 7 comes back as 7, and a failing status of 5 as -5.
  return st == kOk ? record : -int32_t{st};
}

void point_last_key_at(const std::string& path, int32_t record) {
  std::string bytes = read_file(path);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  const IndexHeader h = decode_index_header(data);
  // The header takes one record of node size, so the size follows from the file length: 700 bytes
  // with capacity 9 give 700 / 10 = 70.
  const size_t node_size = bytes.size() / static_cast<size_t>(h.capacity + 1);
  auto node = [&](int32_t n) {
    return NodeView(data + static_cast<size_t>(n) * node_size, h.key_length);
  };
  NodeView v = node(h.root);
  // Follows the last child down to the leaf level; with height 1 the root is the leaf and the loop
  // does not run. The index must already hold a key.
  for (int level = 1; level < h.height; ++level) v = node(v.child(v.count()));
  // The record number is the tail of the key, so only those bytes change and the key's text stays
  // as it was.
  put_be32(v.key(v.count()) + h.key_length - kRecordNumberSize, static_cast<uint32_t>(record));
  write_file(path, bytes);
}

std::string empty_index_file(int32_t node_size, int16_t key_length, int32_t capacity,
                             int16_t max_height) {
  std::string bytes(static_cast<size_t>(node_size) * static_cast<size_t>(capacity + 1), '\xFF');
  IndexHeader h{};
  // The first free node is 1, since record 0 is the header. Root and height stay zero: there is no
  // tree yet.
  h.next_free = 1;
  h.capacity = capacity;
  h.key_length = key_length;
  h.node_capacity = node_capacity_for(node_size, key_length);
  h.max_height = max_height;
  h.damaged = kUndamagedMark;
  // Clears all of record 0, so the bytes behind the encoded header are zero and not 0xFF.
  std::fill(bytes.begin(), bytes.begin() + node_size, '\0');
  encode_index_header(h, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

IndexFile::IndexFile(const TempDir& dir, const std::string& name, int32_t node_size,
                     int16_t key_length, int32_t capacity, int16_t max_height)
    : path_(dir.file(name)), node_size_(node_size) {
  std::vector<char> buf(path_.begin(), path_.end());
  buf.push_back('\0');
  if (svc_create_file(buf.data(), 0, &handle_) != kOk) return;
  OpenFileEntry& e = open_file_entry(handle_);
  // The entry is filled by hand because the file is opened without a dictionary; its record length
  // is the node size. The lengths 5 and 3 include the terminating zeros.
  e = OpenFileEntry{};
  e.record_length = static_cast<uint16_t>(node_size);
  e.file_number = 14;
  std::memcpy(e.module, "QXPY", 5);
  std::memcpy(e.company, "01", 3);
  ignore_status(format_index_file(handle_, node_size, key_length, capacity, max_height));
}

int16_t IndexFile::second_handle() {
  // Opens the file at most once: later calls return the same handle, and without a first handle
  // the result is -1.
  if (second_ >= 0 || handle_ < 0) return second_;
  std::vector<char> buf(path_.begin(), path_.end());
  buf.push_back('\0');
  if (svc_open_file(buf.data(), 0, &second_) != kOk) return -1;
  // A copy as the entry stands now; later changes to one entry do not reach the other.
  open_file_entry(second_) = open_file_entry(handle_);
  return second_;
}

IndexFile::~IndexFile() {
  if (second_ >= 0) {
    // Each table entry is emptied before its handle is closed, so no entry is left describing a
    // closed file.
    open_file_entry(second_) = OpenFileEntry{};
    ignore_status(svc_close_file(second_));
  }
  if (handle_ >= 0) {
    open_file_entry(handle_) = OpenFileEntry{};
    ignore_status(svc_close_file(handle_));
  }
}

IndexHeader IndexFile::header() const {
  // Zeroed first, so a read that fills nothing decodes as a header of zeros.
  uint8_t b[kIndexHeaderSize] = {};
  ignore_status(svc_read_block(b, 0, kIndexHeaderSize, handle_));
  return decode_index_header(b);
}

void IndexFile::write_header(const IndexHeader& h) const {
  uint8_t b[kIndexHeaderSize];
  encode_index_header(h, b);
  ignore_status(svc_write_block(b, 0, kIndexHeaderSize, handle_));
}

std::vector<uint8_t> IndexFile::node(int32_t number) const {
  std::vector<uint8_t> b(static_cast<size_t>(node_size_));
  ignore_status(svc_read_block(b.data(), number, node_size_, handle_));
  return b;
}

void IndexFile::write_node(int32_t number, const std::vector<uint8_t>& bytes) const {
  ignore_status(svc_write_block(bytes.data(), number, node_size_, handle_));
}

}  // namespace qx::testing

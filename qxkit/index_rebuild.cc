/*
 * Writes an index anew from its data file's records while both header locks are held. The keys are
 * collected and the tree's shape is planned before the first write; then the file is formatted
 * with the damaged mark, the sorted keys are inserted and the result is verified. The mark is
 * cleared only after that, and the data file's header counts are put right last.
 */
#include "qxkit/index_rebuild.h"

#include <algorithm>

#include "data/index_file.h"
#include "data/index_format.h"
#include "data/index_verify.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"
#include "services/services.h"

namespace qx {

namespace {

// The most levels a tree of n keys can have when every node but the root holds at
// least C/2 keys (t = C/2 + 1 children): 2 t^(h-1) - 1 <= n.
int height_bound(int64_t n, int t) {
  int h = 1;
  // With C = 4, t is 3 and the least key counts for two and three levels are 5 and 17, so 10 keys
  // give a bound of 2. A double keeps the growing product from overflowing.
  double least = 2;
  while (least * t - 1 <= static_cast<double>(n) && h < kDeepestIndex) {
    least *= t;
    ++h;
  }
  return h;
}

// The shape of the new index: the old header's where it is a possible one.
struct Shape {
  // Counted in keys for each node, while `capacity` below is counted in nodes without the header.
  int16_t node_capacity;
  int32_t capacity;
  int16_t max_height;
};

// Takes over the old header's values only where they pass a test, since that header may itself be
// damaged. This is also why the status of reading it can be ignored.
bool plan_shape(const IndexPair& pair, int16_t key_length, int64_t keys, Shape* shape,
                std::string* why) {
  uint8_t bytes[kIndexHeaderSize] = {};
  ignore_status(svc_read_block(bytes, 0, kIndexHeaderSize, pair.index_handle));
  const IndexHeader old = decode_index_header(bytes);
  int16_t c = old.node_capacity;
  // The old node capacity stays only if it is even, at least 2 and its nodes fit the node size;
  // otherwise it is worked out from the key length.
  if (c < 2 || c % 2 != 0 || node_bytes_needed(c, key_length) > pair.node_size) {
    c = node_capacity_for(pair.node_size, key_length);
  }
  if (c < 2) {
    *why = fmt::format("a node of {} bytes cannot hold two keys of {} bytes",
                       static_cast<long>(pair.node_size), key_length);
    return false;
  }
  // A root with one key, the other nodes half full, and one node to spare: 101 keys at c = 10 give
  // 100 / 5 + 2 = 22.
  const int32_t needed = keys == 0 ? 1 : static_cast<int32_t>((keys - 1) / (c / 2) + 2);
  int64_t size = 0;
  ignore_status(svc_file_size(pair.index_handle, &size));  // unknown: no nodes present
  // The header takes up the first node's place, so a file 20 nodes long has 19 of them.
  const int32_t present = size > 0 ? static_cast<int32_t>(size / pair.node_size - 1) : 0;
  int32_t capacity = old.capacity;
  // With 50 nodes present and 22 needed, an old capacity of 40 stays, 900 is cut to 50, and 10 is
  // raised to 22 by the line after.
  if (capacity < 1 || capacity > std::max(present, needed)) capacity = std::max(present, needed);
  shape->capacity = std::max(capacity, needed);
  shape->node_capacity = c;
  // One level more than these keys can fill, which leaves the tree room to grow.
  const int16_t height = static_cast<int16_t>(height_bound(keys, c / 2 + 1) + 1);
  shape->max_height = old.max_height >= height && old.max_height <= kDeepestIndex
                          ? old.max_height
                          : std::min<int16_t>(height, kDeepestIndex);
  return true;
}

// Clears the damaged flag that the rebuild kept set while it worked.
Status mark_complete(const IndexPair& pair) {
  // The header is read back instead of being built from the shape, so that what the inserts
  // recorded in it is kept.
  uint8_t bytes[kIndexHeaderSize];
  if (Status st = svc_read_block(bytes, 0, kIndexHeaderSize, pair.index_handle); st != kOk) {
    return st;
  }
  IndexHeader h = decode_index_header(bytes);
  h.damaged = kUndamagedMark;
  encode_index_header(h, bytes);
  return svc_write_block(bytes, 0, kIndexHeaderSize, pair.index_handle);
}

// The data file's header counts from its records: the records in use, and a high-water
// mark at least at the last of them.
bool set_data_header_right(const IndexPair& pair, const DataKeys& data,
                           std::vector<std::string>* fixes, std::string* why) {
  // The count is set exactly, but the high-water mark is only ever raised: a mark above the last
  // record in use is allowed.
  FileHeader h = data.header;
  if (h.in_use != data.records_in_use) {
    fixes->push_back(fmt::format("{}: its header's count of records in use set from {} to {}",
                                 pair.data_name, h.in_use, data.records_in_use));
    h.in_use = data.records_in_use;
  }
  if (h.high_water < data.highest_in_use) {
    fixes->push_back(fmt::format("{}: its header's high-water mark set from {} to {}",
                                 pair.data_name, h.high_water, data.highest_in_use));
    h.high_water = data.highest_in_use;
  }
  // An empty list means the header was right and needs no write. The caller must therefore pass
  // `fixes` in empty.
  if (fixes->empty()) return true;
  if (Status st = write_file_header(&h, pair.data_handle); st != kOk) {
    *why = fmt::format("the header of {} cannot be written (status {})", pair.data_name, st);
    return false;
  }
  return true;
}

// The caller holds both header locks. Until format_index_file is called nothing has been written,
// so the earlier failures leave the old index as it was.
bool rebuild_locked(const IndexPair& pair, IndexRebuild* result, std::string* why) {
  DataKeys data;
  if (!collect_data_keys(pair, &data, why)) return false;
  // The key's length includes the record number, so a length no greater than that leaves no bytes
  // for fields. A length of 0 ends here too.
  if (data.key_length <= kRecordNumberSize) {
    *why = pair.index.text + ": the dictionary gives its key no fields";
    return false;
  }
  Shape shape;
  if (!plan_shape(pair, data.key_length, static_cast<int64_t>(data.keys.size()), &shape, why)) {
    return false;
  }
  // Marked damaged from the first write until the last key is in: a rebuild that ends
  // half-way leaves an index that the stations refuse.
  if (Status st = format_index_file(pair.index_handle, pair.node_size, data.key_length,
                                    shape.capacity, shape.max_height, shape.node_capacity,
                                    kDamagedMark);
      st != kOk) {
    *why = fmt::format("{} cannot be written (status {})", pair.index.text, st);
    return false;
  }
  // std::string compares its characters as unsigned bytes, so 0x80 sorts after 0x7F whatever the
  // sign of char.
  std::sort(data.keys.begin(), data.keys.end());
  for (const std::string& k : data.keys) {
    Status st = index_insert_for_rebuild(reinterpret_cast<const uint8_t*>(k.data()),
                                         static_cast<int32_t>(k.size()), pair.index_handle);
    if (st != kOk) {
      *why = fmt::format(
          "inserting the key of record {} failed with status {}; the index stays "
          "marked damaged",
          static_cast<long>(key_record_number(k)), st);
      return false;
    }
  }
  IndexReport report;
  ignore_status(verify_index(pair.index_handle, pair.node_size, &report));
  for (const std::string& p : report.problems) {
    if (p == kDamagedFlagProblem) continue;  // still set on purpose
    *why = "the rebuilt index does not check: " + p;
    return false;
  }
  if (Status st = mark_complete(pair); st != kOk) {
    *why = fmt::format("the header of {} cannot be written (status {})", pair.index.text, st);
    return false;
  }
  // The index is already complete and unmarked here. If this fails, the rebuild reports false
  // although the new index stands.
  if (!set_data_header_right(pair, data, &result->data_fixes, why)) return false;
  result->keys = static_cast<int32_t>(report.keys.size());
  result->height = report.header.height;
  result->nodes_in_use = report.header.in_use;
  result->capacity = report.header.capacity;
  return true;
}

}  // namespace

bool rebuild_index(const IndexPair& pair, IndexRebuild* result, std::string* why) {
  *result = IndexRebuild{};
  if (Status st = lock_both_headers(pair); st != kOk) {
    *why = fmt::format("the header locks cannot be taken (status {})", st);
    return false;
  }
  // Done under the locks and before the new tree is written, because a remembered root belongs to
  // the old tree.
  forget_root_hint(pair.index_handle);
  // The outcome is held in a variable so that the locks are released on success and failure alike.
  const bool done = rebuild_locked(pair, result, why);
  unlock_both_headers(pair);
  return done;
}

}  // namespace qx

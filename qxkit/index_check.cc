/*
 * Holds an index against its data file while both header locks are held, then compares in memory.
 * check_index gets the tree's keys from verify_index and the keys the records call for from
 * collect_data_keys, releases the locks and passes both lists to compare_keys. Findings are
 * gathered as text lines, with those about the data file's header in a list of their own.
 */
#include "qxkit/index_check.h"

#include <map>

#include "data/index_verify.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"

namespace qx {

namespace {

// The data file's header against what its records show.
void check_data_header(const DataKeys& d, const std::string& name, std::vector<std::string>* out) {
  if (d.header.in_use != d.records_in_use) {
    out->push_back(fmt::format("{}: its header counts {} records in use, {} are in use", name,
                               static_cast<long>(d.header.in_use),
                               static_cast<long>(d.records_in_use)));
  }
  // Only a mark that is too low is reported: with record 40 the highest in use, 45 passes and 39
  // does not.
  if (d.header.high_water < d.highest_in_use) {
    out->push_back(fmt::format(
        "{}: its header's high-water mark {} is below record {}, which is "
        "in use",
        name, static_cast<long>(d.header.high_water), static_cast<long>(d.highest_in_use)));
  }
}

}  // namespace

// Groups both lists by the record number each key carries, so their order does not matter. The
// first pass finds keys that are absent, doubled or different, the second finds index keys whose
// record is not wanted. The maps point into the caller's vectors and copy no key.
std::vector<std::string> compare_keys(const std::vector<std::string>& index_keys,
                                      const std::vector<std::string>& data_keys,
                                      const std::string& data_name) {
  std::map<int32_t, std::vector<const std::string*>> in_index;
  for (const std::string& k : index_keys) in_index[key_record_number(k)].push_back(&k);
  std::map<int32_t, const std::string*> wanted;
  for (const std::string& k : data_keys) wanted[key_record_number(k)] = &k;
  std::vector<std::string> out;
  for (const auto& [record, key] : wanted) {
    auto it = in_index.find(record);
    const long r = record;
    if (it == in_index.end()) {
      out.push_back(
          fmt::format("record {}: its key {} is not in the index", r, printable_key(*key).c_str()));
      continue;
    }
    bool found = false;
    for (const std::string* k : it->second) found = found || *k == *key;
    // Several keys for one record are reported by their count even when one of them is right, so
    // the line below can take the single key at [0].
    if (it->second.size() > 1) {
      out.push_back(fmt::format("record {}: the index holds {} keys for it", r,
                                static_cast<int>(it->second.size())));
    } else if (!found) {
      out.push_back(fmt::format("record {}: the index holds {}, but its fields give {}", r,
                                printable_key(*it->second[0]).c_str(),
                                printable_key(*key).c_str()));
    }
  }
  for (const auto& [record, keys] : in_index) {
    if (wanted.count(record)) continue;
    for (const std::string* k : keys) {
      out.push_back(fmt::format("key {}: record {} of {} is not in use", printable_key(*k).c_str(),
                                static_cast<long>(record), data_name));
    }
  }
  return out;
}

// True means that the check could be made, not that the index is sound; the problem lists tell
// that.
bool check_index(const IndexPair& pair, IndexCheck* result, std::string* why) {
  *result = IndexCheck{};
  if (Status st = lock_both_headers(pair); st != kOk) {
    *why = fmt::format("the header locks cannot be taken (status {})", st);
    return false;
  }
  IndexReport report;
  Status st = verify_index(pair.index_handle, pair.node_size, &report);
  DataKeys data;
  // The records are read only when the index could be, and the unlock comes before any of the
  // returns below.
  const bool read = st == kOk && collect_data_keys(pair, &data, why);
  unlock_both_headers(pair);
  // Tested before `read`, because in this case collect_data_keys did not run and has set no *why.
  if (st != kOk) {
    *why = fmt::format("the header of {} cannot be read (status {})", pair.index.text, st);
    return false;
  }
  if (!read) return false;
  result->problems = report.problems;
  result->keys = static_cast<int32_t>(report.keys.size());
  result->records_in_use = data.records_in_use;
  result->height = report.header.height;
  result->nodes_in_use = report.header.in_use;
  check_data_header(data, pair.data_name, &result->data_problems);
  // Keys of different lengths can never be equal, so comparing them would only add a line for
  // record after record. A length of 0 means that no key could be built to measure.
  if (data.key_length != 0 && report.header.key_length != data.key_length) {
    result->problems.push_back(
        fmt::format("header: key length {}, but the dictionary's key fields "
                    "and the record number make {}",
                    report.header.key_length, data.key_length));
    return true;
  }
  for (std::string& p : compare_keys(report.keys, data.keys, pair.data_name)) {
    result->problems.push_back(std::move(p));
  }
  return true;
}

}  // namespace qx

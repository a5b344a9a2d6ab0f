/*
 * Opens an index together with the data file it indexes, and works out from the records which keys
 * the index ought to hold. A name goes through parse_index_name to open_index_pair, which uses the
 * dictionary to find the data file. The caller then locks both headers, collects the keys and
 * unlocks. IndexPair carries the two handles between these calls, with -1 for a file that is not
 * open.
 */
#include "qxkit/index_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/file_names.h"
#include "data/key_index.h"
#include "data/path_table.h"
#include "platform/platform.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"
#include "services/environment.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace qx {

namespace {

constexpr int kDescriptionRecord = 0;   // record-type byte of a file description
constexpr int kPathIndexOffset = 28;  // of a file description: its path-table entry
constexpr int kKeySlotsOffset = 34;
// The largest length that the int16_t filled by build_key can give, so a buffer of this size holds
// any key.
constexpr int kLongestKey = 0x7FFF;
constexpr int kFreeMarkSize = 6;
constexpr int kLockedReadTries = 300;   // a record another station holds: 3 seconds
constexpr int kLockedReadPauseMs = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The description records of the dictionary: file number -> its 148 bytes.
struct DictionaryFiles {
  std::vector<std::vector<uint8_t>> records;
  // The first byte of a description is its file number. The pointer leads into `records` and lasts
  // only while that vector is unchanged.
  const std::vector<uint8_t>* file(int number) const {
    for (const auto& r : records) {
      if (r[0] == number) return &r;
    }
    return nullptr;
  }
  // The first data file whose key slots name index `number`.
  const std::vector<uint8_t>* indexed_by(int number) const {
    for (const auto& r : records) {
      for (int k = 0; k < kKeySlotCount; ++k) {
        // A slot is two bytes with the index's file number in the first: slot 0 at byte 34, slot 1
        // at byte 36. A 0 or 0xFF ends the list early.
        const uint8_t slot = r[kKeySlotsOffset + 2 * k];
        if (slot == 0 || slot == 0xFF) break;
        if (slot == number) return &r;
      }
    }
    return nullptr;
  }
};

// A folder as an absolute name ending with '/', its ".", ".." and empty steps taken
// out, so that two names of one folder compare equal (links are not followed).
std::string plain_folder(const std::string& folder) {
  // For example, "/a/./b//../c" becomes "/a/c/". A ".." at the root is dropped, and a relative
  // name is first put behind the current directory.
  std::string f = folder;
  if (f.empty() || f[0] != '/') {
    char cwd[4096];
    const int n = platform().current_directory(cwd, sizeof cwd);
    f = (n < 0 ? std::string() : std::string(cwd)) + "/" + f;
  }
  std::vector<std::string> steps;
  for (size_t at = 0; at < f.size();) {
    size_t end = f.find('/', at);
    if (end == std::string::npos) end = f.size();
    const std::string step = f.substr(at, end - at);
    if (step == "..") {
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    at = end + 1;
  }
  std::string r = "/";
  for (const std::string& step : steps) r += step + "/";
  return r;
}

// False with *why set when the name came with a folder that is not where the path
// table of the stations' dictionary puts the file.
bool given_folder_is_the_stations(const IndexName& name, const std::vector<uint8_t>& description,
                                  std::string* why) {
  // A name given alone makes no claim about the folder, so there is nothing to compare.
  if (name.folder.empty()) return true;
  char directory[kPathEntrySize] = "";
  if (lookup_path(description[kPathIndexOffset], directory) != kOk) return true;  // open says
  if (plain_folder(directory) == plain_folder(name.folder)) return true;
  *why = std::string("the stations of AUSER=") + env_or_empty("AUSER") + " keep this index in " +
         directory + ", not in " + name.folder +
         "; set AUSER to the AUSER folder of the installation it belongs to, or give the name "
         "alone";
  return false;
}

// Collects the description records and skips the other record types. On failure `out` may already
// hold some of them, so the caller must not use it then.
bool read_dictionary(const IndexName& name, DictionaryFiles* out, std::string* why) {
  char path[kFileNameSize];
  dictionary_file_name(path, sizeof path, name.module, name.company);
  const std::string shown = path;
  int16_t h = -1;
  if (Status st = svc_open_file(path, 0, &h); st != kOk) {
    *why = fmt::format(
        "the data dictionary {} cannot be opened (status {}); is AUSER set as for "
        "the stations?",
        shown, st);
    return false;
  }
  uint8_t header[kFileHeaderSize];
  Status st = svc_read_block(header, 0, kFileHeaderSize, h);
  // The number at byte 12 is an exclusive bound: with 5, records 1 to 4 are read. After a failed
  // header read it is 0 and the loop does not run.
  const int32_t last = st == kOk ? get_be32s(header + 12) : 0;
  std::vector<uint8_t> r(kDictionaryRecordSize);
  for (int32_t n = 1; st == kOk && n < last; ++n) {
    st = svc_read_block(r.data(), n, kDictionaryRecordSize, h);
    if (st == kOk && r[1] == kDescriptionRecord) out->records.push_back(r);
  }
  // Closed before the status is tested, so that a failed read gives up the handle too.
  ignore_status(svc_close_file(h));
  if (st != kOk) {
    *why = fmt::format("the data dictionary {} cannot be read (status {})", shown, st);
    return false;
  }
  return true;
}

}  // namespace

// "/d/qxpy0114.dat" gives folder "/d/", module QXPY, company 01 and number 14. The four module
// characters are taken as they come; only company and number must be digits. File number 00 is
// refused at the end, when *out has already been filled.
bool parse_index_name(const std::string& name, IndexName* out) {
  const size_t slash = name.find_last_of('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // Through unsigned char, because toupper is undefined for negative values other than EOF.
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base.size() != 12 || base.compare(8, 4, ".DAT") != 0) return false;
  for (int i : {4, 5, 6, 7}) {
    if (!is_digit(base[static_cast<size_t>(i)])) return false;
  }
  std::memcpy(out->module, base.data(), 4);
  out->module[4] = '\0';
  std::memcpy(out->company, base.data() + 4, 2);
  out->company[2] = '\0';
  out->number = static_cast<int16_t>((base[6] - '0') * 10 + (base[7] - '0'));
  out->text = base;
  out->folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  return out->number > 0;
}

// Every check on the dictionary and the folder comes before the open, so those failures leave
// nothing to close. A failure of the open itself closes whichever of the two files did open.
bool open_index_pair(const IndexName& name, IndexPair* pair, std::string* why) {
  *pair = IndexPair{};
  pair->index = name;
  DictionaryFiles dict;
  if (!read_dictionary(name, &dict, why)) return false;
  if (!dict.file(name.number)) {
    *why = fmt::format("the data dictionary does not describe file {}", name.number);
    return false;
  }
  if (!given_folder_is_the_stations(name, *dict.file(name.number), why)) return false;
  const std::vector<uint8_t>* data = dict.indexed_by(name.number);
  if (!data) {
    *why = fmt::format("no data file of the dictionary has file {} among its indexes", name.number);
    return false;
  }
  pair->data_number = (*data)[0];
  pair->data_name = fmt::format("{}{}{:02}.DAT", name.module, name.company, pair->data_number);
  // Both optional, so that a failure comes back here; in ascending order of number.
  const bool data_first = pair->data_number < name.number;
  FileOpenEntry list[3] = {};
  list[data_first ? 0 : 1] = {static_cast<int16_t>(-pair->data_number), 1, 0, &pair->data_handle};
  list[data_first ? 1 : 0] = {static_cast<int16_t>(-name.number), 1, 0, &pair->index_handle};
  // With both files optional, kOk alone does not show that both are open; a handle still negative
  // shows the one that is not.
  if (open_company_files(name.module, name.company, list) != kOk || pair->data_handle < 0 ||
      pair->index_handle < 0) {
    *why = fmt::format("{} or its data file {} cannot be opened", name.text, pair->data_name);
    close_index_pair(pair);
    return false;
  }
  // For an index, the record length in the open file table is the size of a node.
  pair->node_size = open_file_entry(pair->index_handle).record_length;
  return true;
}

// Clears the table entry before closing the handle, and sets the handle to -1 so that a second
// call does nothing.
void close_index_pair(IndexPair* pair) {
  for (int16_t* h : {&pair->data_handle, &pair->index_handle}) {
    if (*h >= 0) {
      open_file_entry(*h) = OpenFileEntry{};
      ignore_status(svc_close_file(*h));
    }
    *h = -1;
  }
}

// The lock on record 0 is the header lock. If the second cannot be had, the first is given back,
// so a failure leaves the caller with neither and nothing to unlock.
Status lock_both_headers(const IndexPair& pair) {
  if (Status st = lock_record_wait(0, pair.data_handle); st != kOk) return st;
  Status st = lock_record_wait(0, pair.index_handle);
  if (st != kOk) ignore_status(unlock_record(0, pair.data_handle));
  return st;
}

void unlock_both_headers(const IndexPair& pair) {
  ignore_status(unlock_record(0, pair.index_handle));
  ignore_status(unlock_record(0, pair.data_handle));
}

// Reads record by record into the data file's own record buffer and has build_key make each key
// from there. The previous contents of that buffer are lost.
bool collect_data_keys(const IndexPair& pair, DataKeys* out, std::string* why) {
  *out = DataKeys{};
  const int16_t h = pair.data_handle;
  uint8_t bytes[kFileHeaderSize];
  if (Status st = svc_read_block(bytes, 0, kFileHeaderSize, h); st != kOk) {
    *why = fmt::format("the header of {} cannot be read (status {})", pair.data_name, st);
    return false;
  }
  decode_file_header(bytes, &out->header);
  // Only the place of the first data field is wanted: whole records are read to that address,
  // where build_key finds their fields.
  const FieldDescriptor* first = find_field(2, 0, h);
  if (!first || !first->data) {
    *why = pair.data_name + " has no record buffer (the dictionary gives it no data fields)";
    return false;
  }
  const int32_t length = open_file_entry(h).record_length;
  std::vector<uint8_t> key(kLongestKey);
  // Runs to the capacity and not to the high-water mark, so that records in use above a mark that
  // is too low are found as well.
  for (int32_t n = 1; n <= out->header.capacity; ++n) {
    // Starting as kLocked makes the first read happen; any other status ends the tries at once.
    Status st = kLocked;
    for (int tries = 0; st == kLocked && tries < kLockedReadTries; ++tries) {
      st = svc_read_block(first->data, n, length, h);
      if (st == kLocked) platform().sleep_milliseconds(kLockedReadPauseMs);
    }
    // The file may be shorter than its capacity calls for, so this ends the reading without an
    // error.
    if (st == kShortTransfer) break;  // past the end of the file: no more records
    if (st != kOk) {
      *why = st == kLocked ? fmt::format(
                                 "record {} of {} is held by another station; try "
                                 "again when the stations are idle",
                                 n, pair.data_name)
                           : fmt::format("record {} of {} cannot be read", n, pair.data_name);
      return false;
    }
    // A record whose first six bytes are all 0xFF is free; it gives no key and is not counted.
    if (std::all_of(first->data, first->data + kFreeMarkSize, [](uint8_t b) { return b == 0xFF; })) {
      continue;  // a free record
    }
    int16_t built = 0;
    if (Status bk = build_key(key.data(), n, h, pair.index_handle, &built); bk != kOk) {
      *why = fmt::format("the key of {} cannot be built from {}: a key field is missing (35)",
                         pair.index.text, pair.data_name);
      return false;
    }
    out->key_length = built;
    out->keys.emplace_back(reinterpret_cast<const char*>(key.data()), static_cast<size_t>(built));
    out->records_in_use += 1;
    // Records are read in ascending order, so the last one stored here is the highest.
    out->highest_in_use = n;
  }
  if (out->key_length == 0) {
    // No record in use: the key length still comes from the dictionary.
    int16_t built = 0;
    // Only the length is kept, not the key made for record 1. If this fails too, key_length stays
    // 0 and the result is still true, so callers must allow for 0.
    if (build_key(key.data(), 1, h, pair.index_handle, &built) == kOk) out->key_length = built;
  }
  return true;
}

}  // namespace qx

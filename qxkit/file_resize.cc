#include "qxkit/file_resize.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/file_names.h"
#include "data/key_index.h"
#include "data/path_table.h"
#include "data/record_file.h"
#include "platform/platform.h"
#include "qxkit/index_files.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int kDescriptionRecord = 0;  // record-type byte of a file description
constexpr int kRecordLengthOffset = 2;  // of a file description
constexpr int kPathIndexOffset = 28;
constexpr int kKeySlotsOffset = 34;
constexpr int kCapacityOffset = 8;  // of a data file's header and of an index header
constexpr int kNodeCapacityOffset = 24;  // of an index header
constexpr int16_t kExclusive = 1;
constexpr int64_t kChunkBytes = int64_t{4} << 20;  // free records written per transfer
constexpr uint8_t kFreeByte = 0xFF;

std::string number_text(int64_t n) { return std::to_string(n); }

struct Description {
  int number = 0;
  int record_length = 0;
  int path_index = 0;
  std::vector<int> indexes;  // of its key slots
};

// The file descriptions of the dictionary of module and company.
bool read_descriptions(const IndexName& name, std::vector<Description>* out, std::string* why) {
  char path[kFileNameSize];
  dictionary_file_name(path, sizeof path, name.module, name.company);
  const std::string shown = path;
  int16_t h = -1;
  if (Status st = svc_open_file(path, 0, &h); st != kOk) {
    *why = "the data dictionary " + shown + " cannot be opened (status " + number_text(st) +
           "); is AUSER set as for the stations?";
    return false;
  }
  uint8_t header[kFileHeaderSize];
  Status st = svc_read_block(header, 0, kFileHeaderSize, h);
  const int32_t last = st == kOk ? get_be32s(header + 12) : 0;
  uint8_t r[kDictionaryRecordSize];
  for (int32_t n = 1; st == kOk && n < last; ++n) {
    st = svc_read_block(r, n, kDictionaryRecordSize, h);
    if (st != kOk || r[1] != kDescriptionRecord) continue;
    Description d;
    d.number = r[0];
    d.record_length = get_be16(r + kRecordLengthOffset);
    d.path_index = r[kPathIndexOffset];
    for (int k = 0; k < kKeySlotCount; ++k) {
      const uint8_t slot = r[kKeySlotsOffset + 2 * k];
      if (slot == 0 || slot == 0xFF) break;
      d.indexes.push_back(slot);
    }
    out->push_back(d);
  }
  ignore_status(svc_close_file(h));
  if (st != kOk) {
    *why = "the data dictionary " + shown + " cannot be read (status " + number_text(st) + ")";
    return false;
  }
  return true;
}

const Description* description_of(const std::vector<Description>& all, int number) {
  for (const Description& d : all) {
    if (d.number == number) return &d;
  }
  return nullptr;
}

bool is_index(const std::vector<Description>& all, int number) {
  return std::any_of(all.begin(), all.end(), [number](const Description& d) {
    return std::find(d.indexes.begin(), d.indexes.end(), number) != d.indexes.end();
  });
}

std::string with_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The file's name with the folder the path table gives it; false with *why set when
// the name came with another folder (another installation's file).
bool stations_path(const IndexName& name, const Description& d, std::string* path,
                   std::string* why) {
  char directory[kPathEntrySize] = "";
  if (Status st = lookup_path(static_cast<int16_t>(d.path_index), directory); st != kOk) {
    *why = "the path table has no entry " + number_text(d.path_index) + " for " + name.text +
           " (status " + number_text(st) + ")";
    return false;
  }
  if (!name.folder.empty() && with_slash(name.folder) != with_slash(directory)) {
    *why = "the stations keep " + name.text + " in " + directory + ", not in " + name.folder +
           "; give the name alone, with AUSER set as for the stations";
    return false;
  }
  *path = std::string(directory) + name.text;
  return true;
}

// A failure of the open as the clerk reads it.
std::string open_failure(const std::string& path, Status st) {
  if (st == kAccessDenied) {
    return path + " is held by a station (status 7); resize it when no station uses it";
  }
  if (st == kNotFound) return path + " does not exist";
  return path + " cannot be opened (status " + number_text(st) + ")";
}

// Writes free records from `first` to `last` (both included) in large transfers.
Status write_free_records(int16_t h, int record_length, int64_t first, int64_t last) {
  const int64_t per_chunk = std::max<int64_t>(1, kChunkBytes / record_length);
  std::vector<uint8_t> chunk(static_cast<size_t>(per_chunk * record_length), kFreeByte);
  for (int64_t n = first; n <= last; n += per_chunk) {
    const int64_t count = std::min(per_chunk, last - n + 1);
    Status st = svc_write_at(chunk.data(), n * record_length,
                             static_cast<int32_t>(count * record_length), h);
    if (st != kOk) return st;
  }
  return kOk;
}

// The node capacity of the index at `path`, or 0 when its header cannot be read.
int node_capacity_of(const std::string& path, int32_t* capacity) {
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  int16_t h = -1;
  if (svc_open_file(name.data(), 0, &h) != kOk) return 0;
  uint8_t header[kIndexHeaderSize];
  int c = 0;
  if (svc_read_block(header, 0, kIndexHeaderSize, h) == kOk) {
    c = get_be16s(header + kNodeCapacityOffset);
    *capacity = get_be32s(header + kCapacityOffset);
  }
  ignore_status(svc_close_file(h));
  return c;
}

// The resize proper, on the file open exclusively with its header lock held.
bool enlarge_open_file(int16_t h, const std::string& path, int64_t capacity, FileChange* out,
                       std::string* why) {
  const int header_size = out->index ? kIndexHeaderSize : kFileHeaderSize;
  uint8_t header[kIndexHeaderSize] = {};
  if (Status st = svc_read_block(header, 0, header_size, h); st != kOk) {
    *why = "the header of " + path + " cannot be read (status " + number_text(st) + ")";
    return false;
  }
  out->old_capacity = get_be32s(header + kCapacityOffset);
  if (out->old_capacity < 0) {
    *why = "the header of " + path + " gives a capacity of " + number_text(out->old_capacity) +
           "; the file is damaged";
    return false;
  }
  if (capacity <= out->old_capacity) {
    *why = path + " holds " + number_text(out->old_capacity) + (out->index ? " nodes" : " records") +
           " already; a resize only enlarges a file";
    return false;
  }
  int64_t size = 0;
  if (Status st = svc_file_size(h, &size); st != kOk) {
    *why = "the size of " + path + " cannot be found (status " + number_text(st) + ")";
    return false;
  }
  // Records missing from the end of a short file count as in use and are never handed
  // out; they are written free with the new ones.
  const int64_t first = std::min<int64_t>(int64_t{out->old_capacity} + 1, size / out->record_length);
  // The room on the disk first, so that a disk too small refuses the resize at once.
  Status st = svc_reserve_file_space(h, (capacity + 1) * out->record_length);
  if (st == kOk) st = write_free_records(h, out->record_length, std::max<int64_t>(first, 1), capacity);
  if (st == kOk) st = svc_sync_file(h);
  if (st == kOk) {
    put_be32(header + kCapacityOffset, static_cast<uint32_t>(capacity));
    st = svc_write_block(header, 0, header_size, h);
    if (st == kOk) st = svc_sync_file(h);
    if (st != kOk) {
      // The header is the one thing that was to change: it is put back as it was.
      put_be32(header + kCapacityOffset, static_cast<uint32_t>(out->old_capacity));
      ignore_status(svc_write_block(header, 0, header_size, h));
    }
  }
  if (st != kOk) {
    ignore_status(svc_truncate_file(h, size));
    *why = path + " could not be written (status " + number_text(st) +
           (st == kDiskFull ? ", the disk is full" : "") + "); it is as it was";
    return false;
  }
  out->new_capacity = static_cast<int32_t>(capacity);
  return true;
}

// One file enlarged: opened exclusively (refused while a station holds it), under its
// header lock, with the signals from outside held back until it is done.
// False with *why set when the file form does not allow the capacity.
bool capacity_possible(const std::string& file, int record_length, bool index, int64_t capacity,
                       std::string* why) {
  const int64_t largest = largest_capacity(record_length);
  if (capacity >= 1 && capacity <= largest) return true;
  *why = "a capacity of " + number_text(capacity) + " is not possible for " + file +
         ": it takes 1 to " + number_text(largest) + (index ? " nodes" : " records") + " of " +
         number_text(record_length) + " bytes";
  return false;
}

bool enlarge_file(const std::string& path, int record_length, bool index, int64_t capacity,
                  FileChange* out, std::string* why) {
  out->index = index;
  out->record_length = record_length;
  if (!capacity_possible(out->file, record_length, index, capacity, why)) return false;
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  int16_t h = -1;
  if (Status st = svc_open_file(name.data(), kExclusive, &h); st != kOk) {
    *why = open_failure(path, st);
    return false;
  }
  // No station holds the file open now, so the header lock is at once to be had; it is
  // taken all the same, as every change of a header takes it.
  const Status locked = svc_lock_record(0, record_length, h);
  platform().hold_signals(true);
  const bool done = locked == kOk && enlarge_open_file(h, path, capacity, out, why);
  platform().hold_signals(false);
  if (locked != kOk) {
    *why = "the header lock of " + path + " cannot be taken (status " + number_text(locked) + ")";
  } else {
    ignore_status(svc_unlock_record(0, record_length, h));
  }
  ignore_status(svc_close_file(h));
  return done;
}

// The name of file `number` of the module and company of `n`.
IndexName file_named(const IndexName& n, int number) {
  IndexName f = n;
  f.number = static_cast<int16_t>(number);
  f.text = n.text.substr(0, 6) + (number < 10 ? "0" : "") + number_text(number) + ".DAT";
  f.folder.clear();
  return f;
}

// The data file's indexes that would be too small for the keys of `capacity` records,
// enlarged.
bool enlarge_short_indexes(const IndexName& n, const std::vector<Description>& all,
                           const Description& data, int64_t capacity, ResizeOutcome* out,
                           std::string* why) {
  for (int number : data.indexes) {
    const Description* d = description_of(all, number);
    if (!d) continue;
    const IndexName index = file_named(n, number);
    std::string path;
    if (!stations_path(index, *d, &path, why)) return false;
    int32_t nodes = 0;
    const int c = node_capacity_of(path, &nodes);
    if (c < 2) continue;  // no index there to enlarge: the index tools say what is wrong
    const int64_t needed = index_nodes_needed(capacity, c);
    if (needed <= nodes) continue;
    FileChange change;
    change.file = index.text;
    if (!enlarge_file(path, d->record_length, true, needed, &change, why)) {
      *why = "its index " + index.text + " needs " + number_text(needed) +
             " nodes, but: " + *why + "; " + n.text + " is as it was";
      return false;
    }
    out->indexes.push_back(change);
  }
  return true;
}

}  // namespace

int64_t largest_capacity(int record_length) {
  if (record_length <= 0) return 0;
  return std::min(kLargestCapacity, kShareModeByte / record_length - 1);
}

int64_t index_nodes_needed(int64_t keys, int node_capacity) {
  const int64_t half = std::max(node_capacity / 2, 1);
  return (std::max<int64_t>(keys, 1) - 1) / half + 2;
}

bool resize_file(const std::string& name, int64_t capacity, ResizeOutcome* out, std::string* why) {
  *out = ResizeOutcome{};
  IndexName n;
  if (!parse_index_name(name, &n)) {
    *why = name + " is not the name of a data or index file (MMMMCCNN.DAT)";
    return false;
  }
  out->file.file = n.text;
  std::vector<Description> all;
  if (!read_descriptions(n, &all, why)) return false;
  const Description* d = description_of(all, n.number);
  if (!d) {
    *why = "the data dictionary does not describe file " + number_text(n.number);
    return false;
  }
  const bool index = is_index(all, n.number);
  std::string path;
  if (!stations_path(n, *d, &path, why)) return false;
  if (!capacity_possible(n.text, d->record_length, index, capacity, why)) return false;
  if (!index && !enlarge_short_indexes(n, all, *d, capacity, out, why)) return false;
  return enlarge_file(path, d->record_length, index, capacity, &out->file, why);
}

}  // namespace qx

/*
 * Builds each file in memory as a string of fixed-length records, with record 0 holding four
 * big-endian header numbers and the data starting at record 1. A dictionary is made in two steps:
 * the specs become separate records, which a test may alter, and these are then joined behind a
 * header. For each file the description record comes first, then its control field lists, then its
 * data field lists.
 */
#include "tests/support/data_files.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"

namespace qx::testing {
namespace {

constexpr size_t kDictionaryRecord = 148;
constexpr size_t kPathEntry = 52;
constexpr size_t kEntriesPerList = 23;

uint8_t* bytes_of(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

void put_header(std::string& file, const HeaderNumbers& h) {
  uint8_t* b = bytes_of(file);
  put_be32(b, static_cast<uint32_t>(h.next_free));
  put_be32(b + 4, static_cast<uint32_t>(h.in_use));
  put_be32(b + 8, static_cast<uint32_t>(h.capacity));
  put_be32(b + 12, static_cast<uint32_t>(h.high_water));
}

std::string description_record(const FileSpec& f) {
  std::string r(kDictionaryRecord, '\0');
  uint8_t* b = bytes_of(r);
  size_t fields = f.control_fields.size() + f.data_fields.size();
  // The default shadow size is the total length of the fields with role 'P' or 'S': a T6 'S', a T8
  // 'P' and a J4 'S' give 18, and a field with role ' ' adds nothing.
  int shadow = 0;
  for (const auto* list : {&f.control_fields, &f.data_fields}) {
    for (const FieldSpec& s : *list) {
      if (s.key_role == 'P' || s.key_role == 'S') shadow += s.length;
    }
  }
  b[0] = f.number;
  put_be16(b + 2, f.record_length);
  // A negative count or size in the spec means the computed one; zero or more is written as given,
  // so a test can announce numbers that disagree with the lists.
  put_be16(b + 20, static_cast<uint16_t>(f.announced_fields >= 0 ? f.announced_fields
                                                                 : static_cast<int>(fields)));
  put_be16(b + 24, static_cast<uint16_t>(f.shadow_size >= 0 ? f.shadow_size : shadow));
  b[28] = f.path_index;
  b[31] = static_cast<uint8_t>(f.kind);
  // Slots are byte pairs from byte 34, and the seventh ends at byte 47; further slots are dropped.
  for (size_t i = 0; i < f.key_slots.size() && i < 7; ++i) {
    b[34 + 2 * i] = f.key_slots[i].first;
    b[35 + 2 * i] = static_cast<uint8_t>(f.key_slots[i].second);
  }
  return r;
}

void add_field_lists(std::vector<std::string>& out, uint8_t file, uint8_t record_type,
                     const std::vector<FieldSpec>& fields) {
  // Thirty fields make two records, sequence 0 with 23 entries and sequence 1 with 7. An empty
  // list makes no record at all.
  for (size_t start = 0, seq = 0; start < fields.size(); start += kEntriesPerList, ++seq) {
    std::string r(kDictionaryRecord, '\0');
    uint8_t* b = bytes_of(r);
    b[0] = file;
    b[1] = record_type;
    b[2] = static_cast<uint8_t>(seq);
    size_t n = std::min(kEntriesPerList, fields.size() - start);
    for (size_t i = 0; i < n; ++i) {
      const FieldSpec& s = fields[start + i];
      // Entries take six bytes each from byte 4, the sixth staying zero, so 23 of them end before
      // byte 142 and leave the count at byte 146 untouched.
      uint8_t* e = b + 4 + 6 * i;
      put_be16(e, static_cast<uint16_t>(s.number));
      e[2] = static_cast<uint8_t>(s.key_role);
      e[3] = static_cast<uint8_t>(s.type);
      e[4] = s.length;
    }
    put_be16(b + 146, static_cast<uint16_t>(n));
    out.push_back(r);
  }
}

}  // namespace

std::string record_file(int record_length, const HeaderNumbers& header,
                        const std::map<int32_t, std::string>& records) {
  auto length = static_cast<size_t>(record_length);
  std::string file(length * static_cast<size_t>(header.capacity + 1), '\xFF');
  std::fill(file.begin(), file.begin() + static_cast<long>(length), '\0');
  put_header(file, header);
  for (const auto& [number, bytes] : records) {
    std::string r = bytes.substr(0, length);
    r.resize(length, '\0');
    // Numbers count from 1 for data; a record given as number 0 would replace the header written
    // above.
    size_t at = length * static_cast<size_t>(number);
    // A record beyond the capacity lengthens the file, and the gap before it reads as free
    // records.
    if (file.size() < at + length) file.resize(at + length, '\xFF');
    file.replace(at, length, r);
  }
  return file;
}

std::vector<std::string> dictionary_records(const std::vector<FileSpec>& files,
                                            uint8_t work_path_index) {
  std::vector<std::string> out;
  for (const FileSpec& f : files) {
    out.push_back(description_record(f));
    add_field_lists(out, f.number, 1, f.control_fields);
    add_field_lists(out, f.number, 2, f.data_fields);
  }
  std::string last(kDictionaryRecord, '\0');
  // Two 0xFF bytes mark the closing record; its path index sits at byte 28, as in a description
  // record.
  last[0] = '\xFF';
  last[1] = '\xFF';
  last[28] = static_cast<char>(work_path_index);
  out.push_back(last);
  return out;
}

std::string dictionary_file(const std::vector<std::string>& records) {
  std::string file(kDictionaryRecord, '\0');
  put_header(file, {1, static_cast<int32_t>(records.size()), static_cast<int32_t>(records.size()),
                    static_cast<int32_t>(records.size())});
  for (const std::string& r : records) file += r;
  return file;
}

std::string dictionary_file(const std::vector<FileSpec>& files, uint8_t work_path_index) {
  return dictionary_file(dictionary_records(files, work_path_index));
}

std::string path_table_file(const std::vector<std::string>& entries) {
  std::string file(kPathEntry * (entries.size() + 1), '\0');
  put_header(file, {static_cast<int32_t>(entries.size() + 1), static_cast<int32_t>(entries.size()),
                    static_cast<int32_t>(entries.size()), static_cast<int32_t>(entries.size())});
  for (size_t i = 0; i < entries.size(); ++i) {
    // At most 51 bytes are copied, so the last byte of the 52 stays zero and ends the text.
    std::memcpy(&file[kPathEntry * (i + 1)], entries[i].data(),
                std::min(entries[i].size(), kPathEntry - 1));
  }
  return file;
}

}  // namespace qx::testing

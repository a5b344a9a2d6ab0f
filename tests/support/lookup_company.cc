/*
 * Sets up a small company on disk and in memory: dictionary, data file, index, and a screen table
 * that pairs a value item with its look-up record. The constructor only fills memory; open()
 * writes the files, opens two of them, formats the index and inserts a key for each record. The
 * setters change the screen table in place, so no file has to be written again after them.
 */
#include "tests/support/lookup_company.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_descriptor.h"
#include "data/index_file.h"
#include "data/key_index.h"
#include "services/open_file_table.h"
#include "tests/support/data_files.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"

namespace qx::testing {
namespace {

constexpr int32_t kNodeSize = 64;  // four keys of 10 bytes to a node
constexpr int32_t kNodes = 200;

// Cuts or fills to exactly `length`: with 6, "APPLE" gets one blank and "BLUEBERRY" becomes
// "BLUEBE".
std::string padded(const std::string& s, size_t length) {
  std::string r = s.substr(0, length);
  r.resize(length, ' ');
  return r;
}

}  // namespace

std::string lookup_key(const std::string& key, int32_t record) {
  std::string k = padded(key, 6);
  k.resize(kLookupKeyLength, '\0');
  // The number goes big-endian into bytes 6 to 9, so records with the same key text still have
  // different keys, and comparing the bytes puts them in record order.
  put_be32(reinterpret_cast<uint8_t*>(k.data()) + 6, static_cast<uint32_t>(record));
  return k;
}

LookupCompany::LookupCompany(const std::string& dir, const std::vector<LookupRecord>& records,
                             int32_t capacity)
    : dir_(dir), records_(records), capacity_(capacity) {
  // Raises the capacity to the highest record number: records 1, 2 and 7 with the default of 0
  // give 7.
  for (const LookupRecord& r : records_) capacity_ = std::max(capacity_, r.number);
  std::memset(table_, 0, sizeof table_);
  uint8_t* v = table_[0].bytes;
  v[kItemSetByte] = 1;
  v[kItemTypeByte] = kItemValue;
  v[kItemLineByte] = 5;
  v[kItemColumnByte] = 20;
  put_be16(v + kItemVariableByte, 1);  // the field: the key text
  // Five bytes, to take the terminating zero along.
  std::memcpy(v + kItemModuleByte, "QXPY", 5);
  v[kItemFileNumberByte] = kLookupDataFile;
  v[kItemRecordTypeByte] = 2;
  v[kItemSourceByte] = 'D';
  v[kItemWidthByte] = 6;
  v[kItemDataTypeByte] = 'T';
  v[kItemEntryKindByte] = 'I';
  uint8_t* l = table_[1].bytes;
  l[kItemSetByte] = 1;
  l[kItemTypeByte] = kItemLookup;
  l[kItemLineByte] = 5;
  l[kItemColumnByte] = 20;
  put_be16(l + 8, 1);   // key field
  put_be16(l + 10, 2);  // display field
  l[17] = kLookupDataFile;
  l[18] = kLookupIndexFile;
  // The set byte of this last entry reads 255, so it cannot pass for an item of set 1.
  std::memset(table_[2].bytes, 0xFF, kLayoutItemSize);
}

void LookupCompany::set_width(uint8_t width) { table_[0].bytes[kItemWidthByte] = width; }

// The data file number and the display field stay as they were, and open() still builds the index.
void LookupCompany::use_record_mode() {
  put_be16(table_[1].bytes + 8, 0);
  table_[1].bytes[18] = 0;
}

// Switching off writes a blank, whereas a table on which this was never called holds 0 here.
void LookupCompany::set_right_justified(bool on) { table_[1].bytes[19] = on ? 'R' : ' '; }

std::string LookupCompany::data_path() const { return file("QXPY0105.DAT"); }

void LookupCompany::write_files() const {
  FileSpec data{kLookupDataFile, kLookupRecordLength};
  data.key_slots = {{kLookupIndexFile, 'P'}};
  data.control_fields = {{1, 'L', 4}, {2, 'L', 4}, {3, 'L', 4}, {4, 'L', 4}};
  data.data_fields = {{1, 'T', 6, 'P'}, {2, 'T', 20}};
  FileSpec index{kLookupIndexFile, kNodeSize};
  index.control_fields = {{1, 'T', 6}};
  std::map<int32_t, std::string> bytes;
  for (const LookupRecord& r : records_) {
    // A free record begins with six 0xFF bytes and has no description; one in use fills 6 + 20 =
    // 26 of its 40 bytes.
    bytes[r.number] = r.free ? std::string(6, '\xFF') : padded(r.key, 6) + padded(r.description, 20);
  }
  write_file(file("UTMESSAG.DAT"), numbered_message_file());
  write_file(file("UTPATHTB.DAT"), path_table_file({dir_}));
  write_file(file("QXPY01FR.DAT"), dictionary_file({data, index}, 1));
  write_file(data_path(), record_file(kLookupRecordLength,
                                      {1, static_cast<int32_t>(records_.size()), capacity_,
                                       capacity_},
                                      bytes));
  // One node of zeros only makes the file exist so that it can be opened; open() formats it
  // afterwards.
  write_file(file("QXPY0106.DAT"), std::string(kNodeSize, '\0'));
}

Status LookupCompany::open() {
  write_files();
  FileOpenEntry list[] = {{kLookupDataFile, 0, 0, &data_handle_},
                          {kLookupIndexFile, 0, 0, &index_handle_},
                          {0, 0, 0, nullptr}};
  if (Status s = open_company_files("QXPY", "01", list); s != kOk) return s;
  // Formatting has to come before the first insert, as the file holds nothing but zeros until
  // then.
  if (Status s = format_index_file(index_handle_, kNodeSize, kLookupKeyLength, kNodes, 12);
      s != kOk) {
    return s;
  }
  // The free mark is not looked at, so free records get a key as well.
  for (const LookupRecord& r : records_) {
    std::string k = lookup_key(r.key, r.number);
    if (Status s = index_insert(reinterpret_cast<const uint8_t*>(k.data()), index_handle_);
        s != kOk) {
      return s;
    }
  }
  return kOk;
}

std::string LookupCompany::record_buffer() const {
  const FieldDescriptor* d = find_field(2, 0, data_handle_);
  if (!d || !d->data) return "";
  // Copies the full record length, zero bytes included.
  return std::string(reinterpret_cast<const char*>(d->data), kLookupRecordLength);
}

}  // namespace qx::testing

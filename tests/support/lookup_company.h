// A company for look-up list tests: a data file (QXPY0105.DAT, records of 40 bytes:
// field 1 a 6-character key text, field 2 a 20-character description) with an index
// (QXPY0106.DAT, keys of the key text and the record number) and a screen table of
// one value item with its look-up record.
//
//   LookupCompany c(dir.path(), {{1, "APPLE", "Red fruit"}, {2, "BEAN", "Green"}});
//   c.open();                      // the message file, path table, dictionary, files
//   LayoutItem* item = c.value_item();
#ifndef QX_TESTS_SUPPORT_LOOKUP_COMPANY_H_
#define QX_TESTS_SUPPORT_LOOKUP_COMPANY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "data/layout_item.h"

namespace qx::testing {

inline constexpr int kLookupDataFile = 5;
inline constexpr int kLookupIndexFile = 6;
inline constexpr int kLookupRecordLength = 40;
inline constexpr int kLookupKeyLength = 10;  // 6 key bytes and the record number

struct LookupRecord {
  int32_t number;
  std::string key;          // up to 6 characters, padded with blanks
  std::string description;  // up to 20 characters
  bool free = false;        // a free record whose key is still in the index
};

class LookupCompany {
 public:
  // `capacity`: the highest record number of the data file (at least the highest
  // record given).
  // `dir`: the directory of the files, ending with "/".
  LookupCompany(const std::string& dir, const std::vector<LookupRecord>& records,
                int32_t capacity = 0);

  // Writes the files into the directory (the message file and path table included).
  void write_files() const;
  // Opens the company files (module QXPY, company 01) and fills the index with the
  // keys of the records. 0 or the failing status.
  Status open();

  int16_t data_handle() const { return data_handle_; }
  int16_t index_handle() const { return index_handle_; }
  std::string data_path() const;

  // The screen table: the value item (screen 1, row 5, column 20, width 6, editable,
  // bound to field 1 of the data file) and its look-up record; bytes can be changed
  // before a list runs.
  LayoutItem* value_item() { return &table_[0]; }
  LayoutItem* lookup_record() { return &table_[1]; }
  void set_width(uint8_t width);
  // Record mode: the look-up record names no index and key field 0.
  void use_record_mode();
  void set_right_justified(bool on);

  // The record buffer of the data records, as bytes.
  std::string record_buffer() const;

 private:
  std::string file(const std::string& name) const { return dir_ + name; }

  std::string dir_;
  std::vector<LookupRecord> records_;
  int32_t capacity_;
  int16_t data_handle_ = -1;
  int16_t index_handle_ = -1;
  LayoutItem table_[3];
};

// The index key of a record: the key text padded to 6 and the record number.
std::string lookup_key(const std::string& key, int32_t record);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_LOOKUP_COMPANY_H_

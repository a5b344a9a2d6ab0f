/*
 * Turns a union number into an index key, reads the record into the union file's buffer and copies
 * out fields from there. Each lookup replaces the buffer's record, so a field must be fetched
 * before the next one. UnionCache keeps the copied fields by union number; IndexWalk steps through
 * an index, one record number a call.
 */
#include "payroll/register/union_lookup.h"

#include <cstdio>
#include <cstring>

#include "data/field_access.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "payroll/index_key_room.h"
#include "payroll/register/union_fields.h"

namespace qx {
namespace {

namespace uf = union_fields;

constexpr int16_t kUnionKeyLength = 6;
constexpr int16_t kWholeKey = INT16_MAX;  // index_find takes the index's own key length
constexpr double kEveryDate = -1;         // a date range that passes no key over

}  // namespace

Status read_union(const UnionFiles& files, int number, UnionInfo* info) {
  if (info) *info = UnionInfo{};
  std::vector<uint8_t> key(index_key_room(files.unions, files.union_index));
  // Union 7 gives ~~~007, the six characters of kUnionKeyLength; a number above 999 would not fit
  // that length.
  std::snprintf(reinterpret_cast<char*>(key.data()), key.size(), "~~~%03d", number);
  int32_t record = 0;
  Status s = index_find(key.data(), kUnionKeyLength, kFindEqual, files.union_index, &record);
  if (s == kOk) {
    // A live record comes back as kRecordInUse and a free one as kOk, so the two tests below must
    // keep their order: reversed, a live union would end as kKeyNotFound.
    s = read_indexed_record(uf::kDataRecord, record, files.unions, files.union_index);
    if (s == kOk) s = kKeyNotFound;  // free: the union was deleted after its key was found
    if (s == kRecordInUse) s = kOk;
  } else if (s != kKeyNotFound) {
    report_file_error(s, files.union_index);
  }
  if (s != kOk) {
    ignore_status(clear_record_buffer(uf::kDataRecord, files.unions));
    if (info) info->status = s;
    return s;
  }
  if (info) {
    char code[4];
    ignore_status(get_text_field(uf::kDataRecord, uf::kUnionCode, files.unions, code, sizeof code));
    double type = 0;
    ignore_status(get_number_field(uf::kDataRecord, uf::kUnionDeductionType, files.unions, &type));
    info->status = kOk;
    info->code = code[0];
    ignore_status(
        get_number_field(uf::kDataRecord, uf::kUnionClass, files.unions, &info->union_class));
    info->deduction_type = static_cast<int16_t>(type);
  }
  return kOk;
}

void union_name(const UnionFiles& files, int number, char* name, size_t size) {
  name[0] = '\0';
  if (read_union(files, number, nullptr) == kOk) {
    ignore_status(get_text_field(uf::kDataRecord, uf::kUnionName, files.unions, name, size));
  }
}

const UnionInfo& UnionCache::get(const UnionFiles& files, uint8_t number) {
  // The flag is set whatever the status, so a union that is missing or failed is looked up, and
  // its failure shown, only once.
  if (!looked_up_[number]) {
    ignore_status(read_union(files, number, &info_[number]));  // the status kept in info
    looked_up_[number] = true;
  }
  return info_[number];
}

IndexWalk::IndexWalk(int16_t data, int16_t index) : IndexWalk(data, index, kEveryDate, kEveryDate) {}

IndexWalk::IndexWalk(int16_t data, int16_t index, double first_date, double last_date)
    : index_(index),
      key_(index_key_room(data, index), 0),
      dates_(data, index, first_date, last_date) {}

Status IndexWalk::next(int32_t* record) {
  Status s = dates_.find_next(key_.data(), kWholeKey, record);
  // The end of the index counts as success, so a caller must test the record number for 0 to stop.
  if (s == kKeyNotFound) return kOk;
  if (s != kOk) report_file_error(s, index_);
  return s;
}

}  // namespace qx

// Finding a union of the union table by its number, through the union index (keyed
// on union field 241, "~~~" and the number in three digits), and walking an index of
// the report's files from its start.
#ifndef QX_PAYROLL_REGISTER_UNION_LOOKUP_H_
#define QX_PAYROLL_REGISTER_UNION_LOOKUP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/status.h"
#include "payroll/check_date_skip.h"
#include "payroll/register/union_state.h"

namespace qx {

// What the report takes from a union record.
struct UnionInfo {
  // kOk: the union is in the table; kKeyNotFound: it is not; any other: the union
  // index or file failed (shown).
  Status status = kKeyNotFound;
  char code = 0;               // field 350
  double union_class = 0;      // field 351
  int16_t deduction_type = 0;  // field 259
};

// Finds union `number` and reads its record into the union file's buffer: kOk; or
// kKeyNotFound when the index does not hold it (or its record is free: the union was
// deleted after its key was found); or the status of a failure, shown: a damaged union
// index (a key naming a record past the union file marks it so, message 32), a record
// that cannot be read. Unless kOk the buffer is cleared, so that its fields show
// blank. `info` (may be null) receives its fields and the status.
Status read_union(const UnionFiles& files, int number, UnionInfo* info);

// The name of union `number` (field 242), empty when it is not in the union table.
void union_name(const UnionFiles& files, int number, char* name, size_t size);

// The unions looked up once for a whole collection: a union's record is read the
// first time one of its lines is met.
class UnionCache {
 public:
  const UnionInfo& get(const UnionFiles& files, uint8_t number);

 private:
  bool looked_up_[256] = {};
  UnionInfo info_[256];
};

// Walks an index from its start in key order: next() gives the record number of each
// key in turn, 0 at the end of the index, and returns 0, or the status of a damaged or
// unreadable index (shown with the index's name).
class IndexWalk {
 public:
  // The index open on `index` over the data file open on `data`.
  IndexWalk(int16_t data, int16_t index);
  // The check index open on `index` over the check file open on `data`, for the checks
  // dated first_date to last_date: the keys of other dates are passed over
  // (payroll/check_date_skip.h).
  IndexWalk(int16_t data, int16_t index, double first_date, double last_date);
  Status next(int32_t* record);

 private:
  int16_t index_;
  std::vector<uint8_t> key_;
  CheckDateSkip dates_;
};

}  // namespace qx

#endif  // QX_PAYROLL_REGISTER_UNION_LOOKUP_H_

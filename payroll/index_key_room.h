// The room a key buffer of a walk over a key index needs, whatever widths the
// dictionary gives the index's key fields.
#ifndef QX_PAYROLL_INDEX_KEY_ROOM_H_
#define QX_PAYROLL_INDEX_KEY_ROOM_H_

#include <cstddef>
#include <cstdint>

namespace qx {

// What build_key writes for the index open on `index` over the data file open on
// `data` (its key fields and the record number) and what index_find hands back (a key of
// the index header's length, which a node, one record of the index file, holds at
// least twice): the larger of the two.
size_t index_key_room(int16_t data, int16_t index);

}  // namespace qx

#endif  // QX_PAYROLL_INDEX_KEY_ROOM_H_

// Key indexes: B-trees of fixed-size nodes kept in index files (data files of the
// dictionary whose record length is the node size). A key is the key fields' bytes
// followed by the record number (4 bytes, big-endian), so keys are unique.
#ifndef QX_DATA_KEY_INDEX_H_
#define QX_DATA_KEY_INDEX_H_

#include <cstdint>

#include "base/status.h"

namespace qx {

inline constexpr int kIndexHeaderSize = 32;

// Modes of index_find.
inline constexpr int16_t kFindGreater = 1;   // smallest key greater than the search key
inline constexpr int16_t kFindEqual = 0;     // equal, else the first with the prefix
inline constexpr int16_t kFindSmaller = -1;  // greatest key smaller than the search key

// Builds the key of record `record` for the index open on `index_handle`; a negative
// record number asks for the old key (from the shadow copies) of record -record.
Status build_key(uint8_t* key, int32_t record, int16_t data_handle, int16_t index_handle,
                 int16_t* key_length);
// operation 1 insert, 0 delete, negative: delete the old key. slot < 0: every slot.
Status update_keys(int32_t record, int16_t data_handle, int16_t slot, int16_t operation);
// A node that fails its checks is a failure of the change like any other: 32, message,
// damaged.
Status index_insert(const uint8_t* key, int16_t index_handle);
Status index_delete(const uint8_t* key, int16_t index_handle);
// Finds the key for `mode`, of whose bytes the first `significant_length` count (the
// rest of the key buffer is cleared): 0 with the key found copied into `key` and its
// record number in *record; 33 when there is none, 32 when the index is damaged or has
// no root, or the status of a failing header read, with *record 0. A node that no sound
// index has (every node is checked as the descent reads it) marks the index damaged and
// shows message 32 for it (location 75).
Status index_find(uint8_t* key, int16_t significant_length, int16_t mode, int16_t index_handle,
                  int32_t* record);

// Marks the index damaged: its header's flag set under the header lock, so that every
// station refuses it until it is rebuilt. For a fault of the index that its user finds
// (a record number no sound index holds).
Status mark_index_damaged(int16_t index_handle);

// For the rebuild of an index, which holds the header lock across all its inserts and
// keeps the index marked damaged until it is complete: index_insert of a key of
// `key_length` bytes without taking the lock or looking at the damaged flag, and the
// forgetting of the root that this process remembers of the handle.
Status index_insert_for_rebuild(const uint8_t* key, int32_t key_length, int16_t index_handle);
void forget_root_hint(int16_t handle);

}  // namespace qx

#endif  // QX_DATA_KEY_INDEX_H_

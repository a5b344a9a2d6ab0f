// A sort specification: what one report asks the sort utility to do, and its
// 198-byte form as a record of the console's sort request file "WORK%02d.DAT".
//
//   Offset  Width  Field
//   0       70     file to sort, with its directory, zero-terminated
//   70      70     program to chain to after the sort, zero-terminated; empty = none
//   140     4      first record number to sort (signed)
//   144     4      end record number: records first .. end - 1 are sorted
//   148     2      record length
//   150     2      key length
//   152     2      key offset in the record; negative: a key of typed parts at 0
//   154     11     part types, up to 10 letters
//   165     11     part directions, up to 10 letters, 'D' descending
//   176     20     part lengths, 10 unsigned 16-bit numbers
//   196     2      not used
//
// Numbers are in machine order (little-endian), as the report held them in memory.
#ifndef QX_SORT_SORT_REQUEST_H_
#define QX_SORT_SORT_REQUEST_H_

#include <cstdint>

namespace qx {

inline constexpr int kSortSpecSize = 198;
inline constexpr int kSortNameSize = 70;
inline constexpr int kMaxKeyParts = 10;

struct SortSpec {
  char file[kSortNameSize];
  char chain[kSortNameSize];
  int32_t first;
  int32_t end;
  int16_t record_length;
  int16_t key_length;
  int16_t key_offset;
  char part_types[kMaxKeyParts + 1];
  char part_directions[kMaxKeyParts + 1];
  uint16_t part_lengths[kMaxKeyParts];
};

void encode_sort_spec(const SortSpec& spec, uint8_t out[kSortSpecSize]);
// Takes the record as it stands; texts are not checked here (see sort_spec_problem).
void decode_sort_spec(const uint8_t in[kSortSpecSize], SortSpec* spec);

// True when both names end within their 70 bytes.
bool sort_spec_names_terminated(const SortSpec& spec);

}  // namespace qx

#endif  // QX_SORT_SORT_REQUEST_H_

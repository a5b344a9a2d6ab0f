/*
 * Converts a sort specification to its 198-byte record and back. Both directions share one set of
 * offsets, so a moved field changes for writer and reader together. Decoding copies names
 * unchecked, so the name test has to pass before a decoded name is used as a C string.
 */
#include "sort/sort_request.h"

#include <cstring>

#include "base/byte_order.h"

namespace qx {
namespace {

// Each offset is the one before it plus that field's width, as in 154 + 11 = 165, so widening a
// field shifts those after it.
constexpr int kFileOffset = 0;
constexpr int kChainOffset = 70;
constexpr int kFirstOffset = 140;
constexpr int kEndOffset = 144;
constexpr int kRecordLengthOffset = 148;
constexpr int kKeyLengthOffset = 150;
constexpr int kKeyOffsetOffset = 152;
constexpr int kTypesOffset = 154;
constexpr int kDirectionsOffset = 165;
constexpr int kLengthsOffset = 176;

}  // namespace

void encode_sort_spec(const SortSpec& spec, uint8_t out[kSortSpecSize]) {
  // Zeroes bytes 196 and 197 too, which no field below fills.
  std::memset(out, 0, kSortSpecSize);
  std::memcpy(out + kFileOffset, spec.file, kSortNameSize);
  std::memcpy(out + kChainOffset, spec.chain, kSortNameSize);
  put_le32(out + kFirstOffset, static_cast<uint32_t>(spec.first));
  put_le32(out + kEndOffset, static_cast<uint32_t>(spec.end));
  put_le16(out + kRecordLengthOffset, static_cast<uint16_t>(spec.record_length));
  put_le16(out + kKeyLengthOffset, static_cast<uint16_t>(spec.key_length));
  put_le16(out + kKeyOffsetOffset, static_cast<uint16_t>(spec.key_offset));
  std::memcpy(out + kTypesOffset, spec.part_types, kMaxKeyParts + 1);
  std::memcpy(out + kDirectionsOffset, spec.part_directions, kMaxKeyParts + 1);
  for (int i = 0; i < kMaxKeyParts; ++i) put_le16(out + kLengthsOffset + 2 * i, spec.part_lengths[i]);
}

void decode_sort_spec(const uint8_t in[kSortSpecSize], SortSpec* spec) {
  std::memcpy(spec->file, in + kFileOffset, kSortNameSize);
  std::memcpy(spec->chain, in + kChainOffset, kSortNameSize);
  spec->first = static_cast<int32_t>(get_le32(in + kFirstOffset));
  spec->end = static_cast<int32_t>(get_le32(in + kEndOffset));
  spec->record_length = static_cast<int16_t>(get_le16(in + kRecordLengthOffset));
  spec->key_length = static_cast<int16_t>(get_le16(in + kKeyLengthOffset));
  // The cast brings back the sign: bytes FF FF read as 65535 and become -1, a key of typed parts.
  spec->key_offset = static_cast<int16_t>(get_le16(in + kKeyOffsetOffset));
  std::memcpy(spec->part_types, in + kTypesOffset, kMaxKeyParts + 1);
  std::memcpy(spec->part_directions, in + kDirectionsOffset, kMaxKeyParts + 1);
  for (int i = 0; i < kMaxKeyParts; ++i) spec->part_lengths[i] = get_le16(in + kLengthsOffset + 2 * i);
}

// A name of 69 characters and its zero passes; 70 characters without a zero fail.
bool sort_spec_names_terminated(const SortSpec& spec) {
  return std::memchr(spec.file, 0, kSortNameSize) && std::memchr(spec.chain, 0, kSortNameSize);
}

}  // namespace qx

// The byte coding of file forms: every number that goes into or comes out of file
// bytes goes through these helpers, never through a copy of its memory. Numbers in the
// product's files are big-endian; 8-byte reals, and the numbers of the work files that
// the old machine wrote in its own order (the sort request, the sort's slots, the
// register's work file header), are little-endian.
#ifndef QX_BASE_BYTE_ORDER_H_
#define QX_BASE_BYTE_ORDER_H_

#include <cstdint>
#include <cstring>

namespace qx {

inline uint16_t get_be16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline int16_t get_be16s(const uint8_t* p) { return static_cast<int16_t>(get_be16(p)); }

inline uint32_t get_be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline int32_t get_be32s(const uint8_t* p) { return static_cast<int32_t>(get_be32(p)); }

inline void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t get_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// 8-byte IEEE double in little-endian byte order (the file form of 'D' fields).
inline double get_le_double(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline void put_le_double(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) {
    p[i] = static_cast<uint8_t>(bits);
    bits >>= 8;
  }
}

// Char-pointer overloads for buffers held as text.
inline uint16_t get_be16(const char* p) { return get_be16(reinterpret_cast<const uint8_t*>(p)); }
inline uint32_t get_be32(const char* p) { return get_be32(reinterpret_cast<const uint8_t*>(p)); }
inline void put_be16(char* p, uint16_t v) { put_be16(reinterpret_cast<uint8_t*>(p), v); }
inline void put_be32(char* p, uint32_t v) { put_be32(reinterpret_cast<uint8_t*>(p), v); }

}  // namespace qx

#endif  // QX_BASE_BYTE_ORDER_H_

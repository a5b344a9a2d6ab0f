// The image of a product file in memory: fixed-length records, record n at byte
// n × length, record 0 starting with the 16-byte header of four big-endian numbers.
//
//   header offset  0  next-free hint
//                  4  records in use (record 0 not counted)
//                  8  capacity: the highest record number
//                 12  last record: high-water mark, or the end of a sorted stretch
#ifndef QX_QXKIT_RECORD_IMAGE_H_
#define QX_QXKIT_RECORD_IMAGE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::kit {

inline constexpr int kFileHeaderSize = 16;
inline constexpr uint8_t kFreeByte = 0xFF;

class RecordImage {
 public:
  // An image of `records` records (record 0 included), all zero.
  RecordImage(int record_length, int32_t records);

  int record_length() const { return length_; }
  int32_t records() const { return records_; }
  uint8_t* record(int32_t n) { return bytes_.data() + static_cast<size_t>(n) * length_; }
  const uint8_t* record(int32_t n) const {
    return bytes_.data() + static_cast<size_t>(n) * length_;
  }
  void set_header(int32_t next_free, int32_t in_use, int32_t capacity, int32_t last);
  // A free record: every byte 0xFF.
  void free_record(int32_t n);
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  int length_;
  int32_t records_;
  std::vector<uint8_t> bytes_;
};

// A zero-terminated text in a field of `width` bytes, zero-padded; the text is cut to
// width - 1 characters.
void put_c_text(uint8_t* field, size_t width, const std::string& text);
// A text of exactly `width` characters, padded with spaces (the file form of 'T').
void put_padded_text(uint8_t* field, size_t width, const std::string& text);
// The zero-terminated text of a field of `width` bytes (cut at width when no zero).
std::string get_c_text(const uint8_t* field, size_t width);
// True when the record's first six bytes are all 0xFF.
bool is_free_record(const uint8_t* record, int length);

}  // namespace qx::kit

#endif  // QX_QXKIT_RECORD_IMAGE_H_

/*
 * Checks the order of slots on small keys built by hand. The typed cases pack numbers into strings
 * in the byte order the comparison reads, join them into keys and compare each pair in both
 * directions. The byte-key test fills whole slots instead, because the tie-break reads the record
 * number from the slot's end.
 */
#include "sort/slot_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/byte_order.h"

namespace qx {
namespace {

// Builds a specification for a key of typed parts. The offset of -1 selects the typed comparison,
// and the key length is the sum of the part lengths: {2, 3} gives 5. Directions left out stay
// zero, which sorts ascending.
SortSpec typed(const char* types, const char* directions, std::initializer_list<uint16_t> lengths) {
  SortSpec s{};
  std::snprintf(s.part_types, sizeof s.part_types, "%s", types);
  std::snprintf(s.part_directions, sizeof s.part_directions, "%s", directions);
  int i = 0;
  int total = 0;
  for (uint16_t l : lengths) {
    s.part_lengths[i++] = l;
    total += l;
  }
  s.key_offset = -1;
  s.key_length = static_cast<int16_t>(total);
  s.record_length = s.key_length;
  return s;
}

// The cast to unsigned keeps the bits of a negative number, so -1 becomes the bytes ff ff.
std::string be16(int16_t v) {
  std::string s(2, '\0');
  put_be16(reinterpret_cast<uint8_t*>(s.data()), static_cast<uint16_t>(v));
  return s;
}
std::string be32(int32_t v) {
  std::string s(4, '\0');
  put_be32(reinterpret_cast<uint8_t*>(s.data()), static_cast<uint32_t>(v));
  return s;
}
std::string real(double v) {
  std::string s(8, '\0');
  put_le_double(reinterpret_cast<uint8_t*>(s.data()), v);
  return s;
}

// memcmp promises only the sign of its result, not its size, so results are reduced to -1, 0 or 1
// before they are compared.
int sign(int c) { return (c > 0) - (c < 0); }

TEST(SlotOrderTest, TypedPartsCompareByTypeAndDirection) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    SortSpec spec;
    std::string a, b;
    int expected;
  } cases[] = {
      {"I is signed big-endian", typed("I", "", {2}), be16(-1), be16(1), -1},
      {"I descending", typed("I", "D", {2}), be16(-1), be16(1), 1},
      {"F, J and L are signed 32-bit", typed("F", "", {4}), be32(-70000), be32(3), -1},
      {"J", typed("J", "", {4}), be32(65536), be32(255), 1},
      {"L descending", typed("L", "D", {4}), be32(5), be32(5), 0},
      {"D is a double in machine order", typed("D", "", {8}), real(-2.5), real(1.0), -1},
      {"H likewise", typed("H", "", {8}), real(256.0), real(1.0), 1},
      {"minus zero equals zero", typed("D", "", {8}), real(-0.0), real(0.0), 0},
      {"NaN sorts after every number", typed("D", "", {8}), real(nan), real(1e300), 1},
      {"T compares unsigned bytes", typed("T", "", {3}), "ab\xff", "abc", 1},
      {"Y likewise", typed("Y", "", {2}), "AZ", "BA", -1},
      {"second part decides", typed("IT", "D ", {2, 3}), be16(4) + "abc", be16(4) + "abd", -1},
      {"first part decides, descending", typed("IT", "D ", {2, 3}), be16(4) + "zzz", be16(5) + "aaa",
       1},
      {"parts before an unknown letter count", typed("TXT", "", {1, 1, 1}), "aab", "bbb", -1},
      {"an unknown letter ends with equal", typed("TXT", "", {1, 1, 1}), "aab", "abb", 0},
      {"... and ignores what follows", typed("TX", "", {1, 2}), "azz", "aaa", 0},
      {"an empty type list is equal", typed("", "", {3}), "abc", "xyz", 0},
  };
  for (const Case& c : cases) {
    SlotOrder order(c.spec);
    auto* a = reinterpret_cast<const uint8_t*>(c.a.data());
    auto* b = reinterpret_cast<const uint8_t*>(c.b.data());
    EXPECT_EQ(sign(order.compare_keys(a, b)), c.expected) << c.what;
    // Swapping the keys must turn the sign round and leave 0 as it is; a sort relies on both.
    EXPECT_EQ(sign(order.compare_keys(b, a)), -c.expected) << c.what << " (reversed)";
  }
}

TEST(SlotOrderTest, ByteKeysAreUnsignedAndTiesGoByRecordNumber) {
  SortSpec s{};
  s.record_length = 6;
  s.key_length = 2;
  SlotOrder order(s);
  // 2 key bytes and 4 for the record number make 6, rounded up to 8; bytes 2 and 3 are padding.
  ASSERT_EQ(order.slot_size(), 8);
  // As a signed byte 0x80 would be -128 and sort first. The second bytes point the other way, so
  // the first byte must decide.
  uint8_t a[8] = {0x80, 1};
  uint8_t b[8] = {0x7f, 9};
  EXPECT_GT(order.compare_keys(a, b), 0);
  uint8_t c[8] = {5, 5};
  uint8_t d[8] = {5, 5};
  set_slot_record_number(c, 8, 300);
  set_slot_record_number(d, 8, 299);
  EXPECT_EQ(order.compare_keys(c, d), 0);
  EXPECT_TRUE(order.less(d, c));
  EXPECT_FALSE(order.less(c, d));
  EXPECT_EQ(slot_record_number(c, 8), 300);
  EXPECT_EQ(c[4], 300 % 256);  // machine order: low byte first
}

}  // namespace
}  // namespace qx

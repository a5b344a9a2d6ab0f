#include "sort/run_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace qx {
namespace {

// Byte keys of every length around the 8-byte chunks, with few and many distinct
// bytes (one distinct byte: every key equal), sorted by both the comparison and the
// radix path; the order must be that of a stable sort by the key bytes.
TEST(RunOrderTest, OrdersByteKeysAsAStableSort) {
  for (int key_length : {1, 7, 8, 9, 16, 17, 40}) {
    for (int alphabet : {1, 2, 256}) {
      for (int count : {300, 3000}) {
        SortSpec s{};
        s.record_length = static_cast<int16_t>(key_length);
        s.key_length = static_cast<int16_t>(key_length);
        SlotOrder order(s);
        const int slot_size = order.slot_size();
        std::mt19937 rng(static_cast<unsigned>(key_length * 1000 + alphabet + count));
        std::vector<uint8_t> slots(static_cast<size_t>(count * slot_size));
        for (int i = 0; i < count; ++i) {
          for (int k = 0; k < key_length; ++k) slots[static_cast<size_t>(i * slot_size + k)] =
              static_cast<uint8_t>(rng() % static_cast<unsigned>(alphabet));
        }
        std::vector<uint32_t> expected(static_cast<size_t>(count));
        std::iota(expected.begin(), expected.end(), 0u);
        std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
          return std::memcmp(&slots[a * slot_size], &slots[b * slot_size],
                             static_cast<size_t>(key_length)) < 0;
        });
        std::vector<uint32_t> sorted;
        sort_run_order(slots.data(), count, order, &sorted);
        EXPECT_EQ(sorted, expected) << key_length << " bytes, " << alphabet << " values, "
                                    << count << " slots";
      }
    }
  }
}

}  // namespace
}  // namespace qx

/*
 * Sorts slot numbers by the keys in the slots, which stay where they are; equal keys keep slot
 * order. Typed keys go through compare_keys, the others through ByteKeySorter, which compares them
 * as unsigned bytes, eight at a time: it sorts on one chunk, then loads the next chunk for each
 * group still tied and sorts that group alone. The slot count must fit in 32 bits.
 */
#include "sort/run_order.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qx {
namespace {

struct Entry {
  uint64_t chunk;  // 8 key bytes from the current offset, high byte first
  uint32_t index;  // slot number
};

// Groups smaller than this are sorted by comparison, larger ones by radix.
constexpr size_t kRadixThreshold = 512;
constexpr int kDigitBits = 11;
// Rounds up to 6: five digits cover 55 bits, the sixth the top 9.
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr size_t kBuckets = size_t{1} << kDigitBits;

uint64_t key_chunk(const uint8_t* key, int offset, int key_length) {
  uint64_t c = 0;
  for (int i = 0; i < 8; ++i) {
    int at = offset + i;
    // Zeros fill the chunk past the key's end: key length 10 at offset 8 gives two key bytes and
    // six zeros.
    c = (c << 8) | (at < key_length ? key[at] : 0);
  }
  return c;
}

// Stable radix sort of entries by chunk, through `spare` (same size).
void radix_sort(Entry* entries, Entry* spare, size_t n) {
  std::vector<std::array<uint32_t, kBuckets>> counts(kDigits);
  for (auto& c : counts) c.fill(0);
  // One pass counts all digits, since moving entries between buffers does not change the counts.
  for (size_t i = 0; i < n; ++i) {
    uint64_t v = entries[i].chunk;
    for (int d = 0; d < kDigits; ++d) ++counts[d][(v >> (d * kDigitBits)) & (kBuckets - 1)];
  }
  Entry* from = entries;
  Entry* to = spare;
  for (int d = 0; d < kDigits; ++d) {
    auto& c = counts[d];
    // A skipped digit does not swap the buffers, so the result can end in either one.
    if (*std::max_element(c.begin(), c.end()) == n) continue;  // the same digit everywhere
    uint32_t sum = 0;
    for (uint32_t& k : c) {
      uint32_t here = k;
      k = sum;
      sum += here;
    }
    for (size_t i = 0; i < n; ++i) {
      // Entries are taken front to back, so those with equal digits keep the order the lower
      // digits gave them.
      to[c[(from[i].chunk >> (d * kDigitBits)) & (kBuckets - 1)]++] = from[i];
    }
    std::swap(from, to);
  }
  if (from != entries) std::memcpy(entries, from, n * sizeof(Entry));
}

class ByteKeySorter {
 public:
  ByteKeySorter(const uint8_t* slots, int slot_size, int key_length)
      : slots_(slots), slot_size_(slot_size), key_length_(key_length) {}

  // Sorts entries[0, n) whose keys agree before `offset`, chunks already loaded.
  void sort(Entry* entries, size_t n, int offset) {
    if (n < 2) return;
    if (n < kRadixThreshold) {
      // The slot number settles ties, because std::sort is not stable.
      std::sort(entries, entries + n, [](const Entry& a, const Entry& b) {
        return a.chunk != b.chunk ? a.chunk < b.chunk : a.index < b.index;
      });
    } else {
      // The buffer is free again once radix_sort returns, so the recursive calls below can share
      // it.
      if (spare_.size() < n) spare_.resize(n);
      radix_sort(entries, spare_.data(), n);
    }
    if (offset + 8 >= key_length_) return;
    for (size_t begin = 0; begin < n;) {
      size_t end = begin + 1;
      while (end < n && entries[end].chunk == entries[begin].chunk) ++end;
      if (end - begin > 1) {
        for (size_t i = begin; i < end; ++i) {
          // The group's end is already found, so overwriting its chunks does not disturb the scan.
          entries[i].chunk = key_chunk(slot(entries[i].index), offset + 8, key_length_);
        }
        sort(entries + begin, end - begin, offset + 8);
      }
      begin = end;
    }
  }

 private:
  const uint8_t* slot(uint32_t index) const {
    return slots_ + static_cast<size_t>(index) * static_cast<size_t>(slot_size_);
  }

  const uint8_t* slots_;
  int slot_size_;
  int key_length_;
  std::vector<Entry> spare_;
};

}  // namespace

void sort_run_order(const uint8_t* slots, int64_t count, const SlotOrder& order,
                    std::vector<uint32_t>* sorted) {
  const auto n = static_cast<size_t>(count);
  const auto slot_size = static_cast<size_t>(order.slot_size());
  sorted->resize(n);
  if (order.typed()) {
    for (size_t i = 0; i < n; ++i) (*sorted)[i] = static_cast<uint32_t>(i);
    std::sort(sorted->begin(), sorted->end(), [&](uint32_t a, uint32_t b) {
      int c = order.compare_keys(slots + a * slot_size, slots + b * slot_size);
      return c != 0 ? c < 0 : a < b;
    });
    return;
  }
  std::vector<Entry> entries(n);
  for (size_t i = 0; i < n; ++i) {
    entries[i] = Entry{key_chunk(slots + i * slot_size, 0, order.key_length()),
                       static_cast<uint32_t>(i)};
  }
  ByteKeySorter(slots, order.slot_size(), order.key_length()).sort(entries.data(), n, 0);
  for (size_t i = 0; i < n; ++i) (*sorted)[i] = entries[i].index;
}

}  // namespace qx

#include "services/heap.h"

#include <cstring>

#include "services/console_state.h"
#include "services/fatal_exit.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define QX_POISON(p, n) ((void)(p), (void)(n))
#define QX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace qx {
namespace {

constexpr uint32_t kUnit = 6;      // arena bytes per unit
constexpr uint32_t kBacking = 8;   // memory bytes per unit
constexpr uint32_t kEndHeader = kArenaSize - kBlockHeaderSize;
constexpr int16_t kFree = 0;
constexpr int16_t kInUse = 1;
constexpr int16_t kEnd = -1;

// A block header as kept in memory; `next` is the arena offset of the next header,
// 0 only in the end header.
struct Header {
  uint32_t next;
  int16_t in_use;
};

alignas(16) uint8_t g_memory[kArenaSize / kUnit * kBacking];
bool g_set_up = false;

uint8_t* memory_at(uint32_t offset) { return g_memory + offset / kUnit * kBacking; }
Header* header_at(uint32_t offset) { return reinterpret_cast<Header*>(memory_at(offset)); }

uint32_t data_size(uint32_t header) {
  return header_at(header)->next - (header + kBlockHeaderSize);
}

// Memory that backs the data of the block whose header is at `header`.
uint32_t backing_size(uint32_t header) { return data_size(header) / kUnit * kBacking; }

void set_up() {
  QX_UNPOISON(g_memory, sizeof g_memory);
  *header_at(0) = Header{kEndHeader, kFree};
  *header_at(kEndHeader) = Header{0, kEnd};
  QX_POISON(memory_at(kBlockHeaderSize), backing_size(0));
  g_set_up = true;
}

// Takes the first free block whose data is larger than r + 6 bytes.
void* take_block(uint32_t r) {
  for (uint32_t h = 0; header_at(h)->in_use != kEnd; h = header_at(h)->next) {
    Header* block = header_at(h);
    if (block->in_use != kFree || data_size(h) <= r + kBlockHeaderSize) continue;
    uint32_t split = h + kBlockHeaderSize + r;
    QX_UNPOISON(memory_at(split), sizeof(Header));
    *header_at(split) = Header{block->next, kFree};
    block->next = split;
    block->in_use = kInUse;
    uint8_t* data = memory_at(h + kBlockHeaderSize);
    QX_UNPOISON(data, r);  // the block's slack in memory stays poisoned
    return data;
  }
  return nullptr;
}

// True when a block's header stands at `offset`: the blocks lie in address order, so
// the walk stops at the first header beyond it.
bool is_block_header(uint32_t offset) {
  if (!g_set_up) return false;
  for (uint32_t h = 0; h <= offset; h = header_at(h)->next) {
    if (h == offset) return true;
    if (header_at(h)->in_use == kEnd) return false;
  }
  return false;
}

// Arena offset of the header of the block whose data is at p, or kArenaSize when p
// is not the data address of a block (a pointer into the middle of one included).
uint32_t header_of(const void* p) {
  if (!heap_contains(p)) return kArenaSize;
  auto pos = static_cast<uint32_t>(static_cast<const uint8_t*>(p) - g_memory);
  if (pos % kBacking != 0 || pos == 0) return kArenaSize;
  uint32_t h = pos / kBacking * kUnit - kBlockHeaderSize;
  return is_block_header(h) ? h : kArenaSize;
}

// Offset from the start of the arena of a pointer into it (0 for a foreign one), as
// the allocation error prints it.
uint32_t raw_offset(const void* p) {
  if (!heap_contains(p)) return 0;
  auto pos = static_cast<uint32_t>(static_cast<const uint8_t*>(p) - g_memory);
  return pos / kBacking * kUnit + pos % kBacking;
}

}  // namespace

void* heap_allocate(uint16_t size) {
  if (!g_set_up) set_up();
  uint32_t r = (static_cast<uint32_t>(size) + kUnit - 1) / kUnit * kUnit;
  if (void* p = take_block(r)) return p;
  heap_merge_free_blocks();
  return take_block(r);
}

int16_t heap_release(void* data) {
  uint32_t h = header_of(data);
  if (h >= kEndHeader || header_at(h)->in_use != kInUse) {
    fatal_allocation_error(h >= kArenaSize ? raw_offset(data) : h + kBlockHeaderSize);
  }
  header_at(h)->in_use = kFree;
  QX_POISON(memory_at(h + kBlockHeaderSize), backing_size(h));
  heap_merge_free_blocks();
  return 0;
}

uint16_t heap_block_size(const void* data) {
  uint32_t h = header_of(data);
  if (h >= kEndHeader || header_at(h)->in_use <= 0) return 0;
  return static_cast<uint16_t>(data_size(h));
}

void heap_merge_free_blocks() {
  if (!g_set_up) return;
  uint32_t h = 0;
  while (header_at(h)->next != 0) {
    Header* current = header_at(h);
    Header* next = header_at(current->next);
    if (current->in_use == kFree && next->in_use == kFree) {
      uint32_t absorbed = current->next;
      current->next = next->next;
      QX_POISON(memory_at(absorbed), sizeof(Header));
    } else {
      h = current->next;
    }
  }
}

void heap_reset() {
  g_set_up = false;
  QX_UNPOISON(g_memory, sizeof g_memory);
  clear_window_records();
}

uint32_t heap_offset(const void* data) {
  uint32_t h = header_of(data);
  return h >= kArenaSize ? 0 : h + kBlockHeaderSize;
}

bool heap_contains(const void* p) {
  auto* b = static_cast<const uint8_t*>(p);
  return b >= g_memory && b < g_memory + sizeof g_memory;
}

}  // namespace qx

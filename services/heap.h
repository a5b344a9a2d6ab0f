// The system's own heap: one static arena of 64,512 bytes divided into blocks, each a
// 6-byte header (next block, in-use word) followed by data whose size is a multiple of
// 6. The whole heap is reset when a program ends, so programs may leave blocks
// unreleased. The C++ runtime keeps its own allocator; only the system's data lives here.
//
// Offsets and sizes are those of the 64,512-byte arena, so every limit behaves as it
// always has (the largest block of a fresh heap is 64,488 bytes). Each 6-byte unit of
// the arena is backed by 8 bytes of memory, so that every block's data is 8-byte
// aligned for the records kept in it; a block holds at least the size asked for.
#ifndef QX_SERVICES_HEAP_H_
#define QX_SERVICES_HEAP_H_

#include <cstdint>

namespace qx {

inline constexpr uint32_t kArenaSize = 64512;
inline constexpr uint32_t kBlockHeaderSize = 6;

// The data of a new block of at least `size` bytes, or null when none is free even
// after merging. The data is not cleared.
void* heap_allocate(uint16_t size);
// Gives the block back. Releasing a block that is not allocated prints
// "Allocation Error." and takes the fatal exit. Returns 0.
int16_t heap_release(void* data);
// Data size of an allocated block (a multiple of 6); 0 for a free one.
uint16_t heap_block_size(const void* data);
void heap_merge_free_blocks();
// Every block is given back at once; window records 1 to 9 are cleared.
void heap_reset();
// Offset of a block's data from the start of the arena (as printed in messages).
uint32_t heap_offset(const void* data);
// True when `p` points into the arena's memory.
bool heap_contains(const void* p);

}  // namespace qx

#endif  // QX_SERVICES_HEAP_H_

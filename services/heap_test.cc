/*
 * Checks the heap's exact arithmetic through its public calls: sizes taken up to multiples of 6,
 * the choice and splitting of free blocks, merging, and the fatal exit on a bad release. The arena
 * is static and outlives a test, so the fixture resets it around each one, and the expected
 * offsets depend on that. The tests of bad releases trap the exit as a ProcessExit exception, so
 * they can go on to check the outcome.
 */
#include "services/heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/fault_platform.h"
#include "services/fatal_exit.h"

namespace qx {
namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { heap_reset(); }
  void TearDown() override { heap_reset(); }
};

TEST_F(HeapTest, LargestBlockOfAFreshHeap) {
  void* p = heap_allocate(64488);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(heap_block_size(p), 64488);
  heap_reset();
  // 64489 is taken up to 64494, and a fresh heap's 64500 data bytes are not more than 64494 + 6.
  EXPECT_EQ(heap_allocate(64489), nullptr);
  EXPECT_EQ(heap_allocate(65535), nullptr);
}

TEST_F(HeapTest, SizesAreTakenUpToMultiplesOfSix) {
  void* p = heap_allocate(7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(heap_block_size(p), 12);
  EXPECT_EQ(heap_offset(p), 6u);
  void* q = heap_allocate(1);
  EXPECT_EQ(heap_offset(q), 6u + 12 + 6);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 8, 0u);  // data is aligned for any record
}

TEST_F(HeapTest, ReleasingBothOfTwoBlocksLeavesOneFreeBlock) {
  void* a = heap_allocate(6);
  void* b = heap_allocate(6);
  heap_release(a);
  heap_release(b);
  // Succeeds only if a, b and the rest of the arena have merged into one block.
  EXPECT_NE(heap_allocate(64488), nullptr);
}

TEST_F(HeapTest, ExactFitAndSixMoreArePassedOver) {
  void* a = heap_allocate(12);
  void* hole = heap_allocate(12);
  void* c = heap_allocate(12);
  ASSERT_NE(c, nullptr);
  heap_release(hole);
  // The hole holds exactly 12 bytes: a 12-byte request is not placed there.
  void* d = heap_allocate(12);
  EXPECT_GT(heap_offset(d), heap_offset(c));
  // Nor a 6-byte one (the hole is r + 6), but a request that leaves room for a header is.
  void* e = heap_allocate(6);
  EXPECT_GT(heap_offset(e), heap_offset(d));
  heap_release(d);
  heap_release(e);
  EXPECT_EQ(heap_block_size(a), 12);
}

TEST_F(HeapTest, SmallerRequestSplitsAHole) {
  heap_allocate(30);
  void* hole = heap_allocate(30);
  heap_allocate(30);
  heap_release(hole);
  void* p = heap_allocate(12);  // 30 > 12 + 6: taken, the rest stays free
  EXPECT_EQ(heap_offset(p), heap_offset(hole));
}

TEST_F(HeapTest, ResetStartsAtTheBeginningAgain) {
  void* first = heap_allocate(100);
  heap_allocate(100);
  heap_reset();
  EXPECT_EQ(heap_allocate(10), first);
}

TEST_F(HeapTest, ExhaustionMergesBeforeGivingUp) {
  void* blocks[200];
  int n = 0;
  while (n < 200 && (blocks[n] = heap_allocate(600)) != nullptr) ++n;
  // A block takes 606 arena bytes with its header, so 106 fit and the loop ends before the array
  // does.
  ASSERT_GT(n, 50);
  EXPECT_EQ(heap_allocate(600), nullptr);
  for (int i = 0; i < n; ++i) heap_release(blocks[i]);
  EXPECT_NE(heap_allocate(60000), nullptr);
}

TEST_F(HeapTest, DoubleReleaseIsAFatalAllocationError) {
  FaultPlatform fp;
  fp.trap_exit(true);
  fp.capture_console(true);
  void* p = heap_allocate(6);
  heap_release(p);
  try {
    heap_release(p);
    FAIL() << "no exit";
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.code, kFatalExitCode);
  }
  // The released block's header still stands at offset 0, so the message gives its data offset, 6.
  EXPECT_NE(fp.console_output().find("Allocation Error. 0006"), std::string::npos);
}

TEST_F(HeapTest, ReleaseOfAPointerIntoABlockIsRefused) {
  FaultPlatform fp;
  fp.trap_exit(true);
  fp.capture_console(true);
  auto* p = static_cast<uint8_t*>(heap_allocate(60));
  // Data inside the block that looks like the header of an allocated block.
  std::memset(p, 0, 60);
  int16_t in_use = 1;
  // Data at p + 16 would have its header at p + 8 and the in-use word at p + 12, but the walk over
  // the headers goes from offset 0 to 66 and finds none at 12.
  std::memcpy(p + 12, &in_use, 2);
  EXPECT_EQ(heap_block_size(p + 16), 0);
  EXPECT_THROW(heap_release(p + 16), ProcessExit);
  EXPECT_EQ(heap_block_size(p), 60);  // the block itself is untouched
}

TEST_F(HeapTest, ReleaseOfAForeignPointerIsRefused) {
  FaultPlatform fp;
  fp.trap_exit(true);
  fp.capture_console(true);
  int local = 0;
  EXPECT_THROW(heap_release(&local), ProcessExit);
  EXPECT_EQ(heap_block_size(&local), 0);
}

}  // namespace
}  // namespace qx

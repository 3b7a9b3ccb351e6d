// Big blocks are mappings of their own, given back to the system when freed,
// also after a bigger block was freed (which otherwise raises the C
// library's limit, so that the next big blocks grow its heap and stay
// resident there).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/PlatformSystem.h"
#include "support/FreeHeapStretch.h"

namespace {

TEST(PlatformMemory, BigBlocksFreedGoBackToTheSystem) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own mappings";
  ReturnBigBlocksToTheSystem();
  // The library serves a big block from free memory of its heap when it has
  // some, whatever the limit: blocks far bigger than what a test leaves free
  // there are asked for, so they come from the system or from a heap grown
  // for them.
  const size_t mega = 1024 * 1024;
  std::free(Touched(30 * mega));
  const size_t before = mallinfo2().hblkhd;
  void* block = Touched(20 * mega);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(mallinfo2().hblkhd, before + 20 * mega);
  std::free(block);
  EXPECT_EQ(mallinfo2().hblkhd, before);
}

// Small blocks freed at the top of the heap leave it as big as it was: a
// frame's blocks come and go there, and the next frame finds its pages.
TEST(PlatformMemory, SmallBlocksFreedKeepTheHeapTop) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own mappings";
  ReturnBigBlocksToTheSystem();
  GiveFreeHeapBack();
  // Other tests may have left free stretches inside the heap: the row asks
  // for more than all of them, so that the heap must grow at its top.
  const size_t before = mallinfo2().arena, mega = 1024 * 1024;
  std::vector<void*> row((mallinfo2().fordblks + 4 * mega) / (kOwnMappingBytes / 2));
  for (auto& block : row) block = Touched(kOwnMappingBytes / 2);
  const size_t grown = mallinfo2().arena;
  ASSERT_GE(grown, before + 2 * mega);
  for (auto block = row.rbegin(); block != row.rend(); ++block) std::free(*block);
  EXPECT_EQ(mallinfo2().arena, grown);
  GiveFreeHeapBack();
  EXPECT_LT(mallinfo2().arena, grown);
}

TEST(PlatformMemory, FreePagesBetweenBlocksInUseGoBackToTheSystem) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own mappings";
  FreeHeapStretch stretch;
  EXPECT_GE(stretch.Resident(), stretch.Span() / 2) << "the library keeps freed pages";
  GiveFreeHeapBack();
  EXPECT_LT(stretch.Resident(), stretch.Span() / 16);
}

TEST(PlatformMemory, PagesReadZeroTakeMemoryWhereWrittenAndGiveItBack) {
  const size_t page = 4096, bytes = 64 * page + 100;
  EXPECT_EQ(MapPages(0), nullptr);
  auto* block = static_cast<unsigned char*>(MapPages(bytes));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ResidentBytes(block, bytes), 0u);
  EXPECT_EQ(block[bytes - 1], 0);
  EXPECT_EQ(ResidentBytes(block, bytes), 0u);  // reading takes no memory
  block[0] = 1;
  block[10 * page] = 2;
  block[bytes - 1] = 3;
  EXPECT_EQ(ResidentBytes(block, bytes), 3 * page);
  EXPECT_EQ(ResidentBytes(block + 10 * page, 1), page);
  ReleasePages(block, bytes);
  EXPECT_EQ(ResidentBytes(block, bytes), 0u);
  EXPECT_EQ(block[0] | block[10 * page] | block[bytes - 1], 0);
  std::memset(block, 7, bytes);
  EXPECT_EQ(ResidentBytes(block, bytes), 65 * page);
  UnmapPages(block, bytes);
  EXPECT_EQ(ResidentBytes(nullptr, bytes), 0u);
}

// A write past the end of a block faults at once, whatever its size.
TEST(PlatformMemoryDeathTest, AWritePastABlockFaults) {
  for (size_t bytes : {size_t(1), size_t(100), size_t(4096), size_t(3 * 4096 + 20)}) {
    auto* block = static_cast<volatile unsigned char*>(MapPages(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << bytes;
    block[0] = 1;
    block[bytes - 1] = 2;
    const size_t end = (bytes + 15) / 16 * 16;
    EXPECT_DEATH(block[end] = 3, "") << bytes;
    UnmapPages(const_cast<unsigned char*>(block), bytes);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "win32/Win32Heap.h"

TEST(PrivateHeap, BlocksAreZeroFilledAndGoWithTheHeap) {
  HANDLE h = HeapCreate(HEAP_NO_SERIALIZE, 4096, 0);
  ASSERT_NE(h, nullptr);
  auto* a = static_cast<unsigned char*>(HeapAlloc(h, HEAP_ZERO_MEMORY, 100));
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 100; i++) ASSERT_EQ(a[i], 0) << i;
  std::memset(a, 0x77, 100);
  void* b = HeapAlloc(h, HEAP_ZERO_MEMORY, 0);  // a zero-sized block is still a block
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Win32HeapBlockCount(h), 2u);
  EXPECT_TRUE(HeapFree(h, 0, a));
  EXPECT_FALSE(HeapFree(h, 0, a));  // already freed: refused, not freed twice
  EXPECT_EQ(Win32HeapBlockCount(h), 1u);
  HANDLE other = HeapCreate(0, 0, 0);
  EXPECT_FALSE(HeapFree(other, 0, b));  // a block of another heap is refused
  EXPECT_EQ(Win32HeapBlockCount(h), 1u);
  HeapDestroy(other);
  // A freed small block comes back zero-filled when asked so.
  auto* c = static_cast<unsigned char*>(HeapAlloc(h, 0, 100));
  std::memset(c, 0x55, 100);
  HeapFree(h, 0, c);
  auto* d = static_cast<unsigned char*>(HeapAlloc(h, HEAP_ZERO_MEMORY, 100));
  for (int i = 0; i < 100; i++) ASSERT_EQ(d[i], 0) << i;
  auto* big = static_cast<unsigned char*>(HeapAlloc(h, HEAP_ZERO_MEMORY, 100000));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big[99999], 0);
  EXPECT_EQ(Win32HeapBlockCount(h), 3u);
  // The remaining block goes with the heap (the sanitizer run sees no leak).
  EXPECT_TRUE(HeapDestroy(h));
  EXPECT_EQ(HeapAlloc(nullptr, 0, 8), nullptr);
}

TEST(PrivateHeap, TheHookFailsExactlyTheNthAllocation) {
  HANDLE h = HeapCreate(0, 0, 0);
  ASSERT_NE(h, nullptr);
  Win32FailNthHeapAlloc(3);
  EXPECT_NE(HeapAlloc(h, HEAP_ZERO_MEMORY, 8), nullptr);
  EXPECT_NE(HeapAlloc(h, HEAP_ZERO_MEMORY, 8), nullptr);
  EXPECT_EQ(HeapAlloc(h, HEAP_ZERO_MEMORY, 8), nullptr);
  EXPECT_NE(HeapAlloc(h, HEAP_ZERO_MEMORY, 8), nullptr);  // only the third
  Win32FailNthHeapAlloc(1);
  EXPECT_EQ(HeapCreate(0, 0, 0), nullptr);  // a heap's creation counts too
  Win32FailNthHeapAlloc(2);
  Win32FailNthHeapAlloc(0);  // switched off before it fired
  EXPECT_NE(HeapAlloc(h, 0, 8), nullptr);
  EXPECT_NE(HeapAlloc(h, 0, 8), nullptr);
  EXPECT_EQ(Win32HeapBlockCount(h), 5u);
  HeapDestroy(h);
}

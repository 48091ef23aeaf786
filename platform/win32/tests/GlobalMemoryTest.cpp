// Global memory blocks: zero-filled, resized with their bytes kept, locked
// and unlocked in pairs, and freed once.
#include <gtest/gtest.h>

#include <cstring>

#include "Win32Global.h"

// Follows one block through its life: lock, refused resize, growth, nested locks, shrinking and
// free. The handle stays the same across a resize.
TEST(GlobalMemoryTest, BlocksAreZeroFilledAndKeepTheirBytesWhenResized) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);  // zero-filled without GMEM_ZEROINIT too
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; i++) EXPECT_EQ(p[i], 0) << i;
  std::memcpy(p, "0123456789abcdef", 16);
  EXPECT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE), nullptr) << "refused while locked";
  EXPECT_FALSE(GlobalUnlock(h)) << "the last unlock";
  ASSERT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE), h);
  // Locked afresh, because a resize may move the bytes and leave the earlier pointer stale.
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
  for (int i = 16; i < 32; i++) EXPECT_EQ(p[i], 0) << i;
  // A second lock on top of the first, so the next unlock returns TRUE with one left and the one
  // after returns FALSE at zero.
  EXPECT_NE(GlobalLock(h), nullptr);
  EXPECT_TRUE(GlobalUnlock(h)) << "one lock is left";
  EXPECT_FALSE(GlobalUnlock(h));
  ASSERT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 4u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u) << "gone";
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h) << "a second free is refused";
}

// Size zero still yields a real handle and a non-null locked address, so null keeps meaning
// failure.
TEST(GlobalMemoryTest, AnEmptyBlockIsValid) {
  HGLOBAL h = GlobalAlloc(GHND, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

// The reverse lookup, from address to handle, works for an empty block too.
TEST(GlobalMemoryTest, GlobalHandleFindsTheBlockOfItsFirstByteOnly) {
  HGLOBAL a = GlobalAlloc(GHND, 16), empty = GlobalAlloc(GHND, 0);
  ASSERT_TRUE(a && empty);
  BYTE* p = static_cast<BYTE*>(GlobalLock(a));
  void* q = GlobalLock(empty);
  EXPECT_EQ(GlobalHandle(p), a);
  EXPECT_EQ(GlobalHandle(q), empty);
  EXPECT_EQ(GlobalHandle(p + 1), nullptr) << "only the first byte names the block";
  int local = 0;
  EXPECT_EQ(GlobalHandle(&local), nullptr);
  EXPECT_EQ(GlobalHandle(nullptr), nullptr);
  GlobalUnlock(a);
  GlobalUnlock(empty);
  GlobalFree(a);
  GlobalFree(empty);
  // The stale pointer serves only as an address to look up; it is not dereferenced.
  EXPECT_EQ(GlobalHandle(p), nullptr) << "a freed block is gone";
}

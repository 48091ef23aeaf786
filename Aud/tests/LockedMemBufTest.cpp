/*
 * Checks that CLockedMemBuf hands out zeroed memory and keeps a registry leading from a block's
 * address back to its buffer, first in one thread and then with several threads adding and
 * removing buffers while another walks them all.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CLockedMemBuf.h"

namespace {

TEST(LockedMemBuf, AllocRegistersZeroedMemoryAndFreeForgetsIt) {
  CLockedMemBuf buf;
  EXPECT_EQ(buf.GetData(), nullptr);
  ASSERT_TRUE(buf.Alloc(10000, MEM_COMMIT, PAGE_READWRITE));
  EXPECT_EQ(buf.GetSize(), 10000u);
  unsigned char* p = buf;
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(p[i], 0) << i;
  p[9999] = 1;
  EXPECT_EQ(CLockedMemBuf::FromPtr(p), &buf);
  // Only the exact start address is found, not one inside the block.
  EXPECT_EQ(CLockedMemBuf::FromPtr(p + 1), nullptr);
  CLockedMemBuf::TouchAll();
  EXPECT_TRUE(buf.Realloc(0));
  EXPECT_EQ(buf.GetData(), nullptr);
  // The freed address serves just as a key here and is not read through.
  EXPECT_EQ(CLockedMemBuf::FromPtr(p), nullptr);
  EXPECT_TRUE(buf.Realloc(100));
  EXPECT_NE(buf.GetData(), nullptr);
  // The refused request also gives up the 100-byte block held before it.
  EXPECT_FALSE(buf.Alloc(4096, MEM_COMMIT, PAGE_EXECUTE_READWRITE));   // never executable
  EXPECT_EQ(buf.GetData(), nullptr);
}

// Buffers come and go on several threads while another touches them all.
TEST(LockedMemBuf, RegistryHoldsUpUnderThreads) {
  std::atomic<bool> stop{false};
  std::thread toucher([&] {
    while (!stop) CLockedMemBuf::TouchAll();
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        CLockedMemBuf a, b;
        ASSERT_TRUE(a.Alloc(4096 * (1 + i % 3)));
        ASSERT_TRUE(b.Alloc(8192));
        ASSERT_EQ(CLockedMemBuf::FromPtr(a.GetData()), &a);
        static_cast<char*>(b)[8191] = 1;
      }
    });
  for (auto& w : workers) w.join();
  // Set only after the workers have finished, so the walking overlaps their whole run.
  stop = true;
  toucher.join();
}

}  // namespace

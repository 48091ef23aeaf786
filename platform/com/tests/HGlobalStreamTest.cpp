// Streams on global memory blocks: reads see the block's bytes, writes reach
// the block at once, and the block goes with the stream only when asked.
#include <gtest/gtest.h>

#include <cstring>

#include "HGlobalStream.h"

TEST(HGlobalStreamTest, TheBlockFollowsTheStream) {
  HGLOBAL h = GlobalAlloc(GHND, 4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  GlobalUnlock(h);
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(h, FALSE, &s), S_OK);
  char buf[8] = {};
  ULONG n = 0;
  EXPECT_EQ(s->Read(buf, 8, &n), S_FALSE) << "fewer bytes than asked for";
  EXPECT_EQ(n, 4u);
  EXPECT_STREQ(buf, "abcd");
  ULONG w = 0;
  EXPECT_EQ(s->Write("efgh", 4, &w), S_OK);
  EXPECT_EQ(GlobalSize(h), 8u) << "the block grew with the write";
  EXPECT_EQ(std::memcmp(GlobalLock(h), "abcdefgh", 8), 0);
  GlobalUnlock(h);
  HGLOBAL got = nullptr;
  EXPECT_EQ(GetHGlobalFromStream(s, &got), S_OK);
  EXPECT_EQ(got, h);
  s->Release();
  EXPECT_EQ(GlobalSize(h), 8u) << "the block stays without deleteOnRelease";
  EXPECT_EQ(GlobalFree(h), nullptr);
  // A new block of its own.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  EXPECT_EQ(s->Write("xy", 2, &w), S_OK);
  ASSERT_EQ(GetHGlobalFromStream(s, &got), S_OK);
  EXPECT_EQ(GlobalSize(got), 2u);
  s->Release();
  EXPECT_EQ(GlobalSize(got), 0u) << "freed with the stream";
  CMemoryStream plain;
  EXPECT_EQ(GetHGlobalFromStream(&plain, &got), E_INVALIDARG) << "a stream on no block";
}

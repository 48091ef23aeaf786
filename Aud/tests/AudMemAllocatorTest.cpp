/*
 * Checks two kinds of sample source: the engine's allocator, whose samples can put off being
 * filled with silence, and plain samples that lack this ability. The first test takes the engine's
 * allocator through its required order of properties, commit, buffer, release and decommit. It
 * then asks the same questions of an ordinary allocator and of a sample over caller memory, where
 * the deferred flag must read as false.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CAudMediaSample.h"
#include "CAudMemAllocator.h"
#include "dshow/CMemAllocator.h"

namespace {

TEST(AudMemAllocator, RefusesAtOnceAndDefersSilenceToTheFirstLook) {
  EXPECT_EQ(CreateAudMemAllocator(nullptr), E_POINTER);
  IMemAllocator* a = nullptr;
  ASSERT_EQ(CreateAudMemAllocator(&a), S_OK);
  CAudMemAllocator* ours = nullptr;
  EXPECT_TRUE(IsAudMemAllocator(a, &ours));
  EXPECT_NE(ours, nullptr);
  ALLOCATOR_PROPERTIES req = {1, 1000, 3, 0}, got = {};
  EXPECT_EQ(a->SetProperties(&req, &got), VFW_E_BADALIGN) << "3 does not divide the allocation granularity";
  req.cbAlign = 0;
  EXPECT_EQ(a->SetProperties(&req, &got), VFW_E_BADALIGN);
  req.cbAlign = 64;
  req.cbPrefix = 8;
  ASSERT_EQ(a->SetProperties(&req, &got), S_OK);
  // Prefix and buffer together fill whole alignment units. Here 1000 + 8 = 1008 bytes round up to
  // at least 1024, which leaves 1016 or more for the buffer.
  EXPECT_EQ((got.cbBuffer + got.cbPrefix) % 64, 0);
  EXPECT_GE(got.cbBuffer, 1000);
  IMediaSample* s = nullptr;
  EXPECT_EQ(a->GetBuffer(&s, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED) << "at once";
  ASSERT_EQ(a->Commit(), S_OK);
  ASSERT_EQ(a->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
  IMediaSample* none = nullptr;
  // The single buffer is still held by s. Without AM_GBF_NOWAIT this call would wait for a release
  // that cannot come from this same thread.
  EXPECT_EQ(a->GetBuffer(&none, nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT) << "at once";
  BYTE* p = nullptr;
  s->GetPointer(&p);
  p[0] = 0x55;
  DeferZeroFill(s);
  EXPECT_TRUE(IsDeferredZerofill(s));
  EXPECT_EQ(p[0], 0x55) << "nothing is written until someone looks";
  // Asking for the pointer is the look that carries out the pending fill and clears the flag.
  s->GetPointer(&p);
  EXPECT_FALSE(IsDeferredZerofill(s));
  float first;
  std::memcpy(&first, p, sizeof first);
  EXPECT_LT(first, 1e-19f) << "silence (the near-zero fill)";
  // The flag is set and the sample released without a look, so it goes back to the allocator with
  // the fill still pending.
  DeferZeroFill(s);
  s->Release();
  ASSERT_EQ(a->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
  EXPECT_FALSE(IsDeferredZerofill(s)) << "a sample handed out again starts without the flag";
  s->Release();
  a->Decommit();
  a->Release();

  // Samples of other allocators have no flag; a plain memory sample answers two interfaces.
  IMemAllocator* plain = nullptr;
  ASSERT_EQ(CMemAllocator::CreateInstance(&plain), S_OK);
  EXPECT_FALSE(IsAudMemAllocator(plain, nullptr));
  ALLOCATOR_PROPERTIES one = {1, 16, 1, 0};
  ASSERT_EQ(plain->SetProperties(&one, &got), S_OK);
  ASSERT_EQ(plain->Commit(), S_OK);
  ASSERT_EQ(plain->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
  EXPECT_FALSE(IsDeferredZerofill(s));
  s->Release();
  plain->Decommit();
  plain->Release();
  BYTE mem[8] = {};
  CBufMediaSample buf(mem, sizeof mem);
  void* q = nullptr;
  EXPECT_EQ(buf.QueryInterface(IID_IMediaSample, &q), S_OK);
  // A sample without IID_IDeferZeroFill must count as not deferred instead of failing the query.
  EXPECT_EQ(buf.QueryInterface(IID_IDeferZeroFill, &q), E_NOINTERFACE);
  EXPECT_FALSE(IsDeferredZerofill(&buf));
  EXPECT_EQ(buf.GetSize(), 8);
}

}  // namespace

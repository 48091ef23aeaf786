// The gain kernels against a plain double-precision reference, and the
// automation collection's positions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <atomic>

#include "CAutomationColl.h"
#include "CLockOrder.h"
#include "MixKernels.h"
#include "win32/Win32Memory.h"

namespace {

using namespace sonadrive;

// Selects the sample layout in MakeSource, where any value other than kFloat and kInt16 takes the
// packed 24-bit branch.
enum Src { kFloat, kInt16, kInt24 };
struct KernelCase {
  const char* name;
  MixKernel kernel;
  Src src;
  int srcChannels, dstChannels;
  // The reference is computed from these two flags alone: add accumulates onto the destination,
  // ramp moves the gains after each frame.
  bool add, ramp;
};

// Flags and channel counts must agree with the kernel in the same row, since nothing derives them
// from the function itself.
const KernelCase kKernels[] = {
    {"StoreFloatMonoToStereoRamp", StoreFloatMonoToStereoRamp, kFloat, 1, 2, false, true},
    {"StoreFloatMonoToStereo", StoreFloatMonoToStereo, kFloat, 1, 2, false, false},
    {"StoreInt16MonoToStereoRamp", StoreInt16MonoToStereoRamp, kInt16, 1, 2, false, true},
    {"StoreInt16MonoToStereo", StoreInt16MonoToStereo, kInt16, 1, 2, false, false},
    {"AddFloatMonoToStereoRamp", AddFloatMonoToStereoRamp, kFloat, 1, 2, true, true},
    {"AddFloatMonoToStereo", AddFloatMonoToStereo, kFloat, 1, 2, true, false},
    {"AddInt16MonoToStereoRamp", AddInt16MonoToStereoRamp, kInt16, 1, 2, true, true},
    {"AddInt16MonoToStereo", AddInt16MonoToStereo, kInt16, 1, 2, true, false},
    {"StoreInt16MonoRamp", StoreInt16MonoRamp, kInt16, 1, 1, false, true},
    {"StoreInt16Mono", StoreInt16Mono, kInt16, 1, 1, false, false},
    {"AddFloatMonoRamp", AddFloatMonoRamp, kFloat, 1, 1, true, true},
    {"AddFloatMono", AddFloatMono, kFloat, 1, 1, true, false},
    {"AddInt16MonoRamp", AddInt16MonoRamp, kInt16, 1, 1, true, true},
    {"AddInt16Mono", AddInt16Mono, kInt16, 1, 1, true, false},
    {"StoreInt24MonoRamp", StoreInt24MonoRamp, kInt24, 1, 1, false, true},
    {"StoreInt24Mono", StoreInt24Mono, kInt24, 1, 1, false, false},
    {"AddInt24MonoRamp", AddInt24MonoRamp, kInt24, 1, 1, true, true},
    {"AddInt24Mono", AddInt24Mono, kInt24, 1, 1, true, false},
    {"AddFloatStereoRamp", AddFloatStereoRamp, kFloat, 2, 2, true, true},
    {"AddFloatStereo", AddFloatStereo, kFloat, 2, 2, true, false},
};

// Source samples as integers (scaled for float) and their bytes.
struct Source {
  // Integer formats keep their integer scale here, float samples lie within -1..1; a double holds
  // both exactly.
  std::vector<double> x;
  std::vector<unsigned char> bytes;
};
// n counts samples, not frames, so a stereo caller passes frames times channels.
Source MakeSource(Src kind, int n) {
  Source s;
  for (int i = 0; i < n; i++) {
    // Scatters the values over -30000..29999, which fits 16 bits: i = 0 gives -30000, i = 1 gives
    // -22081, i = 8 wraps to -26648.
    const int v = (i * 7919) % 60000 - 30000;
    if (kind == kFloat) {
      // Dividing by a power of two is exact in float, so x and the bytes hold the same value.
      const float f = (float)v / 32768.0f;
      s.x.push_back(f);
      const unsigned char* b = reinterpret_cast<const unsigned char*>(&f);
      s.bytes.insert(s.bytes.end(), b, b + 4);
    } else if (kind == kInt16) {
      s.x.push_back(v);
      const int16_t w = (int16_t)v;
      const unsigned char* b = reinterpret_cast<const unsigned char*>(&w);
      s.bytes.insert(s.bytes.end(), b, b + 2);
    } else {
      // The low byte varies with i, so a kernel that dropped it would differ: i = 1 gives -22081 *
      // 256 + 1 = -5652735. The largest magnitude, 7680000, stays inside 24 bits.
      const int w = v * 256 + (i & 255);
      s.x.push_back(w);
      // Low byte first, three bytes a sample with no padding.
      for (int k = 0; k < 3; k++) s.bytes.push_back((unsigned char)(w >> (8 * k)));
    }
  }
  return s;
}

TEST(MixKernels, EveryKernelFollowsItsArithmeticOrder) {
  for (const KernelCase& k : kKernels)
    for (int frames : {1, 3, 4, 9, 17, 64}) {
      SCOPED_TRACE(std::string(k.name) + " frames " + std::to_string(frames));
      Source src = MakeSource(k.src, frames * k.srcChannels);
      // The two floats beyond the run catch a kernel that writes too far.
      std::vector<float> dst((size_t)(frames * k.dstChannels) + 2, 0.0f), want;
      // A nonzero start tells storing from adding.
      for (size_t i = 0; i < dst.size(); i++) dst[i] = 0.125f * (float)i;
      dst.back() = 99.0f;   // past the run: untouched
      // Copied with the tail included, so the final comparison covers the floats past the run as
      // well.
      want = dst;
      MixKernelParams p{dst.data(), src.bytes.data(), frames, 0.3, -0.7, 0.001, 0.002, 1e-5, -2e-5};
      double g[2] = {p.dGainL, p.dGainR}, d[2] = {p.dIncL, p.dIncR}, dd[2] = {p.dInc2L, p.dInc2R};
      for (int f = 0; f < frames; f++) {
        for (int c = 0; c < k.dstChannels; c++) {
          // A mono sample feeds every destination channel; stereo is interleaved, so frame 3,
          // channel 1 reads sample 7.
          const double x = src.x[(size_t)(k.srcChannels == 2 ? 2 * f + c : f)];
          float& w = want[(size_t)(f * k.dstChannels + c)];
          // The sum is formed in double and rounded to float once. Rounding the product first
          // could change the last bit and fail the exact comparison.
          w = k.add ? (float)((double)w + x * g[c]) : (float)(x * g[c]);
        }
        if (k.ramp)
          for (int c = 0; c < 2; c++) {
            // The gain moves before its increment does: the left gain runs 0.3, 0.301, 0.30201.
            // With the two lines swapped the second frame would already use 0.30101.
            g[c] += d[c];
            d[c] += dd[c];
          }
      }
      k.kernel(&p);
      // Compared without tolerance, so the kernels must match the reference's order of operations
      // and rounding.
      EXPECT_EQ(dst, want);
    }
}

TEST(MixKernels, RampEdgeCases) {
  // Bytes 00 00 80 and FF FF 7F: the extremes of 24 bits.
  const unsigned char b24[] = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F};
  float out[2] = {};
  MixKernelParams p{out, b24, 2, 0.5};
  StoreInt24Mono(&p);
  EXPECT_EQ(out[0], -8388608.0f * 0.5f);
  // 4194303.5 still fits a float's 24-bit significand, so equality is exact.
  EXPECT_EQ(out[1], 8388607.0f * 0.5f);

  // A ramp without increments is the constant kernel.
  std::vector<int16_t> x = {1000, -2000, 3000, 32767, -32768, 5};
  std::vector<float> a(12), b(12);
  MixKernelParams pa{a.data(), x.data(), 6, 0.25, 0.75};
  // Copied before either kernel runs, so both start from the same parameters and differ only in
  // destination.
  MixKernelParams pb = pa;
  pb.pDst = b.data();
  StoreInt16MonoToStereoRamp(&pa);
  StoreInt16MonoToStereo(&pb);
  EXPECT_EQ(a, b);

  // Four frames from 0 by 0.25: factors 0, 0.25, 0.5, 0.75.
  const float ones[4] = {1, 1, 1, 1};
  float y[4] = {};
  MixKernelParams pr{y, ones, 4, 0.0, 0.0, 0.25};
  AddFloatMonoRamp(&pr);
  EXPECT_EQ(std::vector<float>(y, y + 4), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

TEST(MixKernels, A24BitRunEndingAtTheEndOfItsPageReadsNothingBeyondIt) {
  // A wave file's cache page ends where the next page is not mapped: a run
  // of packed 24-bit samples that ends there, for every length of the last
  // group of four, must be read without touching the byte after it.
  const DWORD page = 4096;
  // Both pages are reserved but only the first is committed below; touching the second faults.
  BYTE* region = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(VirtualAlloc(region, page, MEM_COMMIT, PAGE_READWRITE), region);
  const MixKernel kernels[] = {StoreInt24MonoRamp, StoreInt24Mono, AddInt24MonoRamp, AddInt24Mono};
  for (int frames = 1; frames <= 9; frames++) {
    SCOPED_TRACE("frames " + std::to_string(frames));
    Source src = MakeSource(kInt24, frames);
    // Right-aligns the run against the page's end: 3 frames take 9 bytes and start at offset 4087.
    BYTE* run = region + page - src.bytes.size();
    std::memcpy(run, src.bytes.data(), src.bytes.size());
    for (MixKernel k : kernels) {
      // Starting from zeros with gain 1 and no increments, all four kernels must yield the plain
      // sample values.
      std::vector<float> dst((size_t)frames, 0.0f);
      MixKernelParams p{dst.data(), run, frames, 1.0};
      k(&p);
      for (int f = 0; f < frames; f++) ASSERT_EQ(dst[(size_t)f], (float)src.x[(size_t)f]) << "frame " << f;
    }
  }
  // MEM_RELEASE requires a size of 0 and frees the whole reservation.
  VirtualFree(region, 0, MEM_RELEASE);
}

TEST(AutomationColl, PositionsAndSeek) {
  const float defaults[2] = {1.0f, 0.5f};
  CAutomationColl coll(2, defaults);
  EXPECT_FALSE(coll.GetAt(0)->GetAutoCleanup());
  EXPECT_EQ(coll.GetPositions().GetCount(), 1) << "the start points at 0";
  coll.GetAt(0)->Insert(AutomationPoint{1000, 0.5f, 1});
  coll.GetAt(1)->Insert(AutomationPoint{500, 0.0f, 0});
  coll.GetAt(1)->Insert(AutomationPoint{1000, 1.0f, 0});
  // Both envelopes have a point at 1000, which counts once: 0, 500, 1000.
  ASSERT_EQ(coll.GetPositions().GetCount(), 3);

  struct {
    LONG pos;
    // Index of the last position at or before pos; next is the one after it, or 0x7FFFFFFF when
    // none follows.
    int index;
    LONG next;
  } cases[] = {{0, 0, 500}, {499, 0, 500}, {500, 1, 1000}, {999, 1, 1000}, {1000, 2, 0x7FFFFFFF}, {5000, 2, 0x7FFFFFFF}};
  for (auto c : cases) {
    EXPECT_TRUE(coll.Seek(c.pos, FALSE));
    EXPECT_EQ(coll.GetIndex(), c.index) << c.pos;
    EXPECT_EQ(coll.GetNextChangePosition(), c.next) << c.pos;
    EXPECT_EQ(coll.GetAt(1)->GetPlaySample(), c.pos);
  }
  coll.Seek(600, FALSE);
  // TRUE makes the seek relative: 600 + 100.
  coll.Seek(100, TRUE);
  EXPECT_EQ(coll.GetPosition(), 700);
  coll.Seek(-5000, TRUE);
  EXPECT_EQ(coll.GetPosition(), 0) << "clamped at 0";

  // Before the first point: index -1, the next change is that point.
  CAutomationColl late(1);
  // Drops the start point at 0, so that 300 becomes the first position.
  late.RemoveAll();
  late.GetAt(0)->Insert(AutomationPoint{300, 1.0f, 0});
  EXPECT_TRUE(late.Seek(100, FALSE));
  EXPECT_EQ(late.GetIndex(), -1);
  EXPECT_EQ(late.GetNextChangePosition(), 300);

  // An empty set leaves the envelopes where they were.
  EXPECT_TRUE(coll.Seek(800, FALSE));
  coll.RemoveAll();
  EXPECT_EQ(coll.GetAt(0)->GetSize(), 0);
  // With no positions Seek returns false and the envelopes keep sample 800 from the seek before.
  EXPECT_FALSE(coll.Seek(50, FALSE));
  EXPECT_EQ(coll.GetAt(0)->GetPlaySample(), 800);
  EXPECT_EQ(coll.GetNextChangePosition(), 0x7FFFFFFF);
  coll.Cleanup();
  EXPECT_EQ(coll.GetAt(0)->GetSize(), 1) << "a start point again";
  EXPECT_EQ(coll.GetPositions().GetCount(), 1);
}

}  // namespace

namespace {

std::atomic<int> g_nViolations{0};
// Release builds skip the test body, which leaves this function without a use.
[[maybe_unused]] void CountViolation(int, int) { g_nViolations++; }

TEST(LockOrder, AWrongOrderIsCaughtInDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds take the locks unchecked";
#else
  sonadrive::CLockOrder::SetViolationHandler(CountViolation);
  CCritSec graph, filter, state;
  {
    sonadrive::CRankedLock a(&graph, sonadrive::LOCKRANK_GRAPH);
    sonadrive::CRankedLock b(&state, sonadrive::LOCKRANK_RENDER_STATE);
    sonadrive::CRankedLock again(&state, sonadrive::LOCKRANK_RENDER_STATE);   // re-entered: allowed
  }
  EXPECT_EQ(g_nViolations, 0);
  {
    // The block above has released its locks, so this one starts with none held; taking the filter
    // rank after the render state is the wrong order.
    sonadrive::CRankedLock b(&state, sonadrive::LOCKRANK_RENDER_STATE);
    sonadrive::CRankedLock c(&filter, sonadrive::LOCKRANK_RENDER_FILTER);
  }
  // The counter is not reset between the blocks, so this is the total of both.
  EXPECT_EQ(g_nViolations, 1);
  // Uninstalls the counting handler so that it does not outlive this test.
  sonadrive::CLockOrder::SetViolationHandler(nullptr);
#endif
}

}  // namespace

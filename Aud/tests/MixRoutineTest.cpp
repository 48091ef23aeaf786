/*
 * Compares the summing routine, in each kernel this machine can run, with the plain reference mix
 * from MixReference.h, sample for sample. RunRoutine lays the voices out in one block of memory,
 * packs gain and pan into slots, builds the routine and runs it, with marker values around the
 * data to reveal a read or write outside the run. The last test drives the routine through a
 * WaveMix block instead and checks when it rebuilds its terms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "CAudMixRoutine.h"
#include "MixReference.h"

namespace {

using namespace mixref;

// Voices laid out as a mixer lays them: lStride bytes apart, the run
// starting at sample nFirst of each.
struct Layout {
  std::vector<int16_t> mem;
  LONG lStride;
  int nFirst;
};

// Memory outside the runs is filled with 0x5A5A, so a kernel that reads beyond a run gives a wrong
// sum instead of an unnoticed zero. The stride is counted in samples here but kept in bytes, hence
// the doubling.
Layout Lay(const std::vector<Voice>& voices, int n, int nFirst, int nStrideSamples) {
  Layout lay{std::vector<int16_t>((size_t)voices.size() * nStrideSamples, 0x5A5A), nStrideSamples * 2, nFirst};
  for (size_t v = 0; v < voices.size(); ++v)
    for (int k = 0; k < n; ++k) lay.mem[v * nStrideSamples + nFirst + k] = voices[v].x[k];
  return lay;
}

std::vector<uint32_t> RunRoutine(CAudMixRoutine& routine, const std::vector<Voice>& voices, int n, bool stereo,
                                 bool clip, int nFirst = 0, int nStrideSamples = 0) {
  if (nStrideSamples == 0) nStrideSamples = nFirst + n + 3;
  Layout lay = Lay(voices, n, nFirst, nStrideSamples);
  std::vector<DWORD> slots;
  // The gain goes in the high word and the pan in the low one: gain 103 with pan 64 is 0x00670040.
  for (const Voice& v : voices) slots.push_back((DWORD)v.gain << 16 | (DWORD)v.pan);
  routine.Build(slots.data(), (int)voices.size(), stereo ? 2 : 1);
  // The routine is given the address of the last sample of the last voice, not the first of the
  // first. Three voices of 8 samples with a 16-byte stride put it 2 * 16 + 2 * 7 = 46 bytes in, at
  // sample 23.
  const char* pLast = reinterpret_cast<const char*>(lay.mem.data()) + (voices.size() - 1) * lay.lStride +
                      2 * (size_t)(nFirst + n - 1);
  std::vector<uint32_t> out(n + 1, 0xDEADBEEF);
  if (stereo) {
    routine.Run(out.data(), pLast, lay.lStride, n, clip);
  } else {
    std::vector<int16_t> m(n + 2, 0x1234);
    routine.Run(m.data(), pLast, lay.lStride, n, clip);
    EXPECT_EQ(m[n], 0x1234);   // nothing past the count
    // The cast through uint16_t stops sign extension, so that -1 becomes 0xFFFF as in the
    // reference.
    for (int k = 0; k < n; ++k) out[k] = (uint16_t)m[k];
  }
  EXPECT_EQ(out[n], 0xDEADBEEFu);
  out.resize(n);
  return out;
}

// Leaves out the kernels that are not available here, so the tests run on any machine with those
// that are.
std::vector<CAudMixRoutine::Kernel> Kernels() {
  std::vector<CAudMixRoutine::Kernel> ks;
  for (auto k : {CAudMixRoutine::kPortable, CAudMixRoutine::kSse2, CAudMixRoutine::kAvx2})
    if (CAudMixRoutine::IsKernelAvailable(k)) ks.push_back(k);
  return ks;
}

std::vector<int16_t> RandomSamples(std::mt19937& rng, int n) {
  std::vector<int16_t> x(n);
  std::uniform_int_distribution<int> d(-32768, 32767);
  for (int k = 0; k < n; ++k) x[k] = (int16_t)d(rng);
  if (n > 1) {
    x[0] = -32768;   // both full-scale values in every voice
    x[n - 1] = 32767;
  }
  return x;
}

TEST(MixRoutine, EveryGainAndPanIsBitExact) {
  std::mt19937 rng(24);
  const int n = 37;   // a vector block and a tail for every kernel
  for (auto kernel : Kernels()) {
    SCOPED_TRACE(kernel);
    CAudMixRoutine routine;
    ASSERT_TRUE(routine.SetKernel(kernel));
    for (int g = 0; g < 128; ++g) {
      // One set of samples serves every pan and both store modes of a gain, so a mismatch points
      // to the gain and pan shown.
      Voice v{g, 0, RandomSamples(rng, n)};
      for (bool clip : {false, true}) {
        ASSERT_EQ(RunRoutine(routine, {v}, n, false, clip), Reference({v}, n, false, clip)) << g;
        for (int pan = 0; pan < 128; ++pan) {
          v.pan = pan;
          ASSERT_EQ(RunRoutine(routine, {v}, n, true, clip), Reference({v}, n, true, clip)) << g << " " << pan;
        }
      }
    }
  }
}

TEST(MixRoutine, OneToSixtyFourVoicesAreBitExact) {
  std::mt19937 rng(1024);
  std::uniform_int_distribution<int> gain(0, 127), pan(0, 127), loud(100, 127);
  for (auto kernel : Kernels()) {
    SCOPED_TRACE(kernel);
    CAudMixRoutine routine;
    ASSERT_TRUE(routine.SetKernel(kernel));
    for (int nVoices = 1; nVoices <= 64; ++nVoices) {
      for (int round = 0; round < 2; ++round) {
        // The second round is loud throughout, so that clip and wrap differ.
        std::vector<Voice> voices;
        for (int v = 0; v < nVoices; ++v)
          voices.push_back(Voice{round ? loud(rng) : gain(rng), pan(rng), RandomSamples(rng, 75)});
        // The run starts at sample 5 and the stride is 5 + 75 + 3 = 83 samples, so the voices
        // don't begin on vector boundaries.
        for (bool stereo : {false, true})
          for (bool clip : {false, true})
            ASSERT_EQ(RunRoutine(routine, voices, 75, stereo, clip, 5), Reference(voices, 75, stereo, clip))
                << nVoices << (stereo ? " stereo" : " mono") << (clip ? " clip" : " wrap");
      }
    }
  }
}

TEST(MixRoutine, TwoFullScaleVoicesClipOrWrap) {
  for (auto kernel : Kernels()) {
    CAudMixRoutine routine;
    ASSERT_TRUE(routine.SetKernel(kernel));
    // Gain 103 is 1.0 and pan 64 is full on both sides, so each sum is 65534. Clipped it is 32767;
    // wrapped it is 0xFFFE, which reads as -2.
    std::vector<Voice> voices(2, Voice{103, 64, std::vector<int16_t>(40, 32767)});
    EXPECT_EQ(RunRoutine(routine, voices, 40, false, true), std::vector<uint32_t>(40, 32767u));
    EXPECT_EQ(RunRoutine(routine, voices, 40, false, false), std::vector<uint32_t>(40, 0xFFFEu));
    EXPECT_EQ(RunRoutine(routine, voices, 40, true, true), std::vector<uint32_t>(40, 0x7FFF7FFFu));
    EXPECT_EQ(RunRoutine(routine, voices, 40, true, false), std::vector<uint32_t>(40, 0xFFFEFFFEu));
  }
}

TEST(MixRoutine, SilentVoicesAreLeftOutAndABlockRebuildsWhenMarked) {
  CAudMixRoutine routine;
  // A gain of 0 adds nothing, so just the middle voice becomes a term.
  DWORD slots[3] = {0, 103u << 16 | 64, 0};
  routine.Build(slots, 3, 2);
  EXPECT_EQ(routine.GetNumTerms(), 1);

  // Three voices of 8 samples: 100, 200, 300.
  std::vector<int16_t> mem(24);
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 8; ++k) mem[v * 8 + k] = (int16_t)(100 * (v + 1));
  std::vector<SHORT> out(8);
  WaveMix block{};
  block.lSamples = 8;
  block.lVoiceBytes = 16;
  block.pLastVoice = reinterpret_cast<const char*>(&mem[23]);
  block.pDest = out.data();
  block.nVoices = 3;
  block.pSlots = slots;
  block.bChanged = 1;
  routine.Run(block, 1);
  EXPECT_EQ(block.bChanged, 0);
  EXPECT_EQ(out[0], 200);
  // The terms built earlier are used until bChanged is set, so a caller that edits a slot must
  // mark the block.
  slots[2] = 103u << 16 | 64;   // a changed slot unmarked is not seen
  routine.Run(block, 1);
  EXPECT_EQ(out[7], 200);
  block.bChanged = 1;          // marked, it is
  routine.Run(block, 1);
  EXPECT_EQ(out[7], 500);
  // bChanged is 0 again after the last run, so the new count alone brings the rebuild. The pointer
  // moves to the end of the second voice, leaving 200 from that voice alone.
  block.nVoices = 2;           // fewer voices rebuild too
  block.pLastVoice = reinterpret_cast<const char*>(&mem[15]);
  routine.Run(block, 1);
  EXPECT_EQ(out[3], 200);
  EXPECT_EQ(routine.GetTail()->pDest, out.data());
  EXPECT_EQ(routine.GetTail()->lVoiceBytes, 16);
}

}  // namespace

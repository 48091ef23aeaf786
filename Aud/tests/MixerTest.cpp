/*
 * Checks the mixer against a reference mix, sample for sample, and reads the gain and pan slots it
 * works out on the way. A test fills voice buffers, hands over a table of track volumes and pans
 * with SetVolPan, lists the voices of an output with SetVoiceTrkVel and then calls Mix.
 * SetVoiceTrkVel is refused until the mixer has a table, so SetVolPan comes first. The float mix
 * is driven without a table, by writing the voice block by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "AudError.h"
#include "AudGainLaws.h"
#include "CAudConfig.h"
#include "CAudMixer.h"
#include "CVirtualPages.h"
#include "MixReference.h"

namespace {

using namespace mixref;

// Sets ClipMix for a test and puts it back.
struct ClipGuard {
  // Member initialisers run before the constructor body, so this holds the old value.
  int saved = theAudCfg.m_nClipMix;
  explicit ClipGuard(int clip) { theAudCfg.m_nClipMix = clip; }
  ~ClipGuard() { theAudCfg.m_nClipMix = saved; }
};

// Volume in the high word, track number in the low one: Entry(0x67CF, 1) is 0x67CF0001. A track
// above 0xFFFF would spill into the volume.
DWORD Entry(int vel, int track) { return (DWORD)vel << 16 | (DWORD)track; }

// The copy has no bound of its own, so x must fit the voice buffer: 2048 samples fill 4096 bytes.
// A failed ASSERT leaves just this helper, and the calling test runs on.
void FillVoice(CAudMixer& mixer, int output, int voice, const std::vector<int16_t>& x) {
  char* p = mixer.GetVoiceBufPtr(output, voice);
  ASSERT_NE(p, nullptr);
  std::memcpy(p, x.data(), x.size() * 2);
}

// Forces both extremes into the first and last sample, so full-scale values occur whatever is
// drawn. n must be at least 1.
std::vector<int16_t> Random16(std::mt19937& rng, size_t n) {
  std::uniform_int_distribution<int> d(-32768, 32767);
  std::vector<int16_t> x(n);
  for (auto& v : x) v = (int16_t)d(rng);
  x[0] = -32768;
  x[n - 1] = 32767;
  return x;
}

// Asks for 100 voices of 1000 bytes and gets 64 voices of one memory page each. Numbers count from
// 0, so voice 64 and output 1 are the first out of range.
TEST(AudMixer, ShapeAndLimits) {
  CAudMixer mixer(2, 100, 1, 1000, 0);
  const LONG page = (LONG)CVirtualPages::CalcPageSize();
  EXPECT_EQ(mixer.GetMaxVoices(), 64);   // the voice entries hold 64
  EXPECT_EQ(mixer.GetNumChannels(), 2);
  EXPECT_EQ(mixer.GetVoiceBufPtr(0, 1) - mixer.GetVoiceBufPtr(0, 0), page);   // whole pages
  EXPECT_EQ(mixer.GetVoiceBufPtr(0, 64), nullptr);
  EXPECT_EQ(mixer.GetVoiceBufPtr(1, 0), nullptr);
  EXPECT_EQ(mixer.GetReadMutedTracks(), 1);
  EXPECT_EQ(mixer.GetForcedVol(), -1);
  EXPECT_EQ(mixer.GetForcedPan(), -1);
  EXPECT_FALSE(mixer.IsRealtime());
  EXPECT_EQ(mixer.GetWaveMix(0)->lVoiceBytes, page);
  EXPECT_EQ(mixer.GetWaveMix(0)->pRoutine, mixer.GetRoutine(0));
  // Sub-mix voices are reserved at the front, up to the voice count.
  EXPECT_TRUE(mixer.ReserveMoreSubMixVoices(7, 2));
  // Track 7 already holds two voices, so this request gets the 62 that are left, and voice 2 is
  // track 9's first.
  EXPECT_TRUE(mixer.ReserveMoreSubMixVoices(9, 100));
  EXPECT_EQ(mixer.GetNumSubMixVoices(), 64);
  EXPECT_EQ(mixer.GetWaveMix(0)->adwVoice[1], Entry(32767, 7));
  EXPECT_EQ(mixer.GetVoiceTrackNum(0, 2), 9);
  mixer.Reset();
  EXPECT_EQ(mixer.GetNumSubMixVoices(), 0);
  // Memory of the caller's.
  EXPECT_EQ(mixer.Realloc(1, 4, 1, 0), S_OK);
  EXPECT_EQ(mixer.GetVoiceBufPtr(0, 0), nullptr);
  std::vector<int16_t> mine(4 * 64, 0);
  EXPECT_EQ(mixer.SetVoiceMemory(0, reinterpret_cast<char*>(mine.data()), 128), S_OK);
  // The third argument is the distance between voices in bytes: voice 3 starts at 3 * 128 = 384.
  EXPECT_EQ(mixer.GetVoiceBufPtr(0, 3), reinterpret_cast<char*>(mine.data()) + 384);
  EXPECT_EQ(mixer.SetVoiceMemory(1, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(mixer.Realloc(1, -1, 1, 0), E_INVALIDARG);
}

TEST(AudMixer, RealtimeMonoEqualsTheReference) {
  ClipGuard clip(1);
  CAudMixer mixer(1, 16, 1, 8192, 0);
  // Indexed by track number; the entries use tracks 1 to 3, so element 0 goes unused. The mixer
  // reads this array at mix time, so it must outlive the mixes.
  std::vector<CAudMixer::VolPan> vp(4, CAudMixer::VolPan{127, 64});
  vp[2].nVolume = 90;
  mixer.SetVolPan(vp.data());
  EXPECT_TRUE(mixer.IsRealtime());
  std::mt19937 rng(3);
  const int n = 4096;
  std::vector<std::vector<int16_t>> x;
  for (int v = 0; v < 3; ++v) {
    x.push_back(Random16(rng, n));
    FillVoice(mixer, 0, v, x[v]);
  }
  const DWORD entries[3] = {Entry(0x67CF, 1), Entry(20000, 2), Entry(32767, 3)};
  ASSERT_EQ(mixer.SetVoiceTrkVel(0, entries, 3), S_OK);
  EXPECT_EQ(mixer.GetNumVoices(0), 3);
  EXPECT_EQ(mixer.GetVoiceBufLen(0), n);

  const int first = 100, count = 1000;
  std::vector<DWORD> out(count);   // mono: 16-bit words, two to a DWORD
  ASSERT_EQ(mixer.Mix(out.data(), 0, first, count * 2), S_OK);
  // Event volume 0x67CF on a track at 127 is index 103: unity.
  EXPECT_EQ(RefGainIndex(0x67CF, 127), 103);
  EXPECT_EQ(mixer.GetWaveMix(0)->pSlots[0], 103u << 16 | 64);
  std::vector<Voice> voices;
  const int vel[3] = {0x67CF, 20000, 32767}, vol[3] = {127, 90, 127};
  // Reference starts at sample 0 of what it is given, so each voice is cut to the stretch Mix was
  // asked for.
  for (int v = 0; v < 3; ++v)
    voices.push_back(Voice{RefGainIndex(vel[v], vol[v]), 64,
                           std::vector<int16_t>(x[v].begin() + first, x[v].begin() + first + count * 2)});
  std::vector<uint32_t> ref = Reference(voices, count * 2, false, true);
  const uint16_t* got = reinterpret_cast<const uint16_t*>(out.data());
  for (int k = 0; k < count * 2; ++k) ASSERT_EQ(got[k], ref[k]) << k;
  // The block's own length and last-voice address come back after the mix.
  EXPECT_EQ(mixer.GetVoiceBufLen(0), n);

  // A fader move is picked up at the next mix.
  vp[1].nVolume = 64;
  ASSERT_EQ(mixer.Mix(out.data(), 0, first, count * 2), S_OK);
  // Voice 0 plays track 1, so the change to vp[1] alters this gain alone.
  voices[0].gain = RefGainIndex(0x67CF, 64);
  ref = Reference(voices, count * 2, false, true);
  for (int k = 0; k < count * 2; ++k) ASSERT_EQ(got[k], ref[k]) << k;

  // Silent entries, and volumes and pans outside their ranges.
  vp[1] = {300, 999};
  vp[2] = {-5, 0};
  const DWORD entries2[3] = {Entry(0x67CF, 1), Entry(20000, 2), WaveMix::kSilentVoice};
  ASSERT_EQ(mixer.SetVoiceTrkVel(0, entries2, 3), S_OK);
  ASSERT_EQ(mixer.Mix(out.data(), 0, first, count * 2), S_OK);
  EXPECT_EQ(mixer.GetWaveMix(0)->pSlots[0], 103u << 16 | 64);
  // Volume -5 counts as 0. The pan is 64 although the track says 0, as it was for 999 above: a
  // mono mix leaves the track's pan out.
  EXPECT_EQ(mixer.GetWaveMix(0)->pSlots[1], 64u);
  EXPECT_EQ(mixer.GetWaveMix(0)->pSlots[2], 0u);
  for (int k = 0; k < count * 2; ++k) ASSERT_EQ(got[k], (uint16_t)x[0][first + k]) << k;
}

// Two neighbouring voices on one track at volume 32767 act as a left and right pair, and the
// track's pan becomes a balance: each voice stays hard on its side while the side turned away from
// loses gain.
TEST(AudMixer, SubMixPairBalance) {
  ClipGuard clip(1);
  CAudMixer mixer(2, 16, 1, 4096, 0);
  std::vector<CAudMixer::VolPan> vp(8, CAudMixer::VolPan{127, 64});
  vp[5].wPan = 96;
  mixer.SetVolPan(vp.data());
  std::mt19937 rng(5);
  std::vector<int16_t> l = Random16(rng, 2048), r = Random16(rng, 2048);
  FillVoice(mixer, 0, 0, l);
  FillVoice(mixer, 0, 1, r);
  const DWORD entries[2] = {Entry(32767, 5), Entry(32767, 5)};
  ASSERT_EQ(mixer.SetVoiceTrkVel(0, entries, 2), S_OK);
  std::vector<DWORD> out(2048);
  ASSERT_EQ(mixer.Mix(out.data(), 0), S_OK);
  const DWORD* slots = mixer.GetWaveMix(0)->pSlots;
  EXPECT_EQ(slots[0], 63u << 16 | 0);     // left: index halved (127 * 32 / 64), hard left
  EXPECT_EQ(slots[1], 127u << 16 | 127);  // right: full gain, hard right
  std::vector<uint32_t> ref = Reference({Voice{63, 0, l}, Voice{127, 127, r}}, 2048, true, true);
  for (int k = 0; k < 2048; ++k) ASSERT_EQ(out[k], ref[k]) << k;
  // A balance to the left turns the right voice down instead.
  vp[5].wPan = 16;
  ASSERT_EQ(mixer.Mix(out.data(), 0), S_OK);
  EXPECT_EQ(slots[0], 127u << 16 | 0);
  EXPECT_EQ(slots[1], 31u << 16 | 127);
}

// Two full-scale voices at unity add up to 65534. Clipping stops the sum at 32767; without it the
// low 16 bits remain, and 65534 - 65536 is -2.
TEST(AudMixer, FullScaleVoicesClipWithClipMixAndWrapWithout) {
  for (int clipMix : {1, 0}) {
    ClipGuard clip(clipMix);
    CAudMixer mixer(1, 4, 1, 4096, 0);   // the clip flag is taken at Reset
    CAudMixer::VolPan vp[2] = {{127, 64}, {127, 64}};
    mixer.SetVolPan(vp);
    std::vector<int16_t> full(2048, 32767);
    FillVoice(mixer, 0, 0, full);
    FillVoice(mixer, 0, 1, full);
    const DWORD entries[2] = {Entry(0x67CF, 0), Entry(0x67CF, 1)};
    ASSERT_EQ(mixer.SetVoiceTrkVel(0, entries, 2), S_OK);
    std::vector<int16_t> out(64);
    ASSERT_EQ(mixer.Mix(reinterpret_cast<DWORD*>(out.data()), 0, 0, 64), S_OK);
    for (int16_t v : out) ASSERT_EQ(v, clipMix ? 32767 : -2);
  }
}

TEST(AudMixer, BadCallsAreRefusedAndAnEmptyOutputIsSilent) {
  CAudMixer mixer(2, 4, 1, 4096, 0);
  // Filled with ones, so that zeros found after the empty mix must have been written by Mix.
  std::vector<DWORD> out(16, 0xFFFFFFFF);
  const DWORD entries[1] = {Entry(100, 0)};
  theAudHR = S_OK;
  EXPECT_EQ(mixer.SetVoiceTrkVel(0, entries, 1), E_UNEXPECTED);   // offline
  EXPECT_EQ(theAudHR.load(), E_UNEXPECTED);
  EXPECT_EQ(mixer.Mix(out.data(), 0, 0, 16), S_FALSE);            // no voices
  EXPECT_EQ(out, std::vector<DWORD>(16, 0));
  EXPECT_EQ(mixer.Mix(out.data(), 1, 0, 16), E_INVALIDARG);
  EXPECT_EQ(mixer.Mix(out.data(), -1, 0, 16), E_INVALIDARG);
  // 2040 + 9 is 2049, one too many. The range is checked even with no voices set; otherwise this
  // would give S_FALSE like the call with 8 below.
  EXPECT_EQ(mixer.Mix(out.data(), 0, 2040, 9), E_INVALIDARG);     // past the 2048 samples
  EXPECT_EQ(mixer.Mix(out.data(), 0, -1, 4), E_INVALIDARG);
  EXPECT_EQ(mixer.Mix(out.data(), 0, 2040, 8), S_FALSE);
  float f[4];
  EXPECT_EQ(mixer.Mix(f, 3), E_INVALIDARG);
  CAudMixer::VolPan vp[1] = {{127, 64}};
  mixer.SetVolPan(vp);
  EXPECT_EQ(mixer.SetVoiceTrkVel(2, entries, 1), E_INVALIDARG);
  // The array has one element, so the count has to be refused before the entries are read.
  EXPECT_EQ(mixer.SetVoiceTrkVel(0, entries, 5), E_INVALIDARG);   // more than the voices
  EXPECT_EQ(theAudHR.load(), E_INVALIDARG);
}

// With no volume table set, the float mix takes the voice block as written here: volume in
// adwVoice, gain and pan in pSlots, 32-bit samples in the buffers. A thousand samples take 4000 of
// the 4096 bytes.
TEST(AudMixer, FloatMixEqualsADoubleReference) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    CAudMixer mixer(channels, 8, 1, 4096, 0);
    WaveMix* b = mixer.GetWaveMix(0);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> word(INT32_MIN, INT32_MAX);
    const int n = 1000, nVoices = 5;
    const int vel[nVoices] = {127, 100, 64, 127, 1}, gain[nVoices] = {103, 127, 90, 0, 127},
              pan[nVoices] = {64, 0, 127, 30, 100};
    std::vector<std::vector<int32_t>> w(nVoices, std::vector<int32_t>(n));
    for (int v = 0; v < nVoices; ++v) {
      for (auto& s : w[v]) s = word(rng);
      std::memcpy(mixer.GetVoiceBufPtr(0, v), w[v].data(), n * 4);
      b->adwVoice[v] = Entry(vel[v], v);
      b->pSlots[v] = (DWORD)gain[v] << 16 | (DWORD)pan[v];
    }
    b->nVoices = nVoices;
    b->lSamples = n;
    std::vector<float> out(n * channels);
    ASSERT_EQ(mixer.Mix(out.data(), 0), S_OK);
    for (int k = 0; k < n; ++k) {
      double ref[2] = {0, 0}, mag[2] = {0, 0};
      for (int v = 0; v < nVoices; ++v) {
        // The sample is the top 24 bits of the word. Dropping the low byte and dividing by 2^23
        // gives -1 up to just below 1.
        double x = (w[v][k] >> 8) / 8388608.0;
        // Cut to a whole index: 64 * 90 / 127 is 45.
        double g = RefGain(vel[v] * gain[v] / 127);   // the first volume law
        if (channels == 1) {
          ref[0] += x * g;
          mag[0] += std::fabs(x * g);
          continue;
        }
        int idx = pan[v] * 128 / 127;   // trunc(pan / 127 * 128)
        // The side the voice leans to keeps full gain. Right of centre the table is read from its
        // other end: index 90 takes entry 38 for the left.
        double near = 1.0, far = idx <= 64 ? RefPan(idx) : RefPan(128 - idx);
        double l = idx <= 64 ? near : far, r = idx <= 64 ? far : near;
        ref[0] += x * g * l;
        ref[1] += x * g * r;
        mag[0] += std::fabs(x * g * l);
        mag[1] += std::fabs(x * g * r);
      }
      // The tolerance follows the summed magnitudes, not the result, because loud voices can
      // cancel to almost nothing while their rounding errors remain.
      for (int c = 0; c < channels; ++c)
        ASSERT_NEAR(out[k * channels + c], ref[c], 1e-6 * (mag[c] + 1e-30)) << k << " " << c;
    }
    b->lSamples = 2000;   // 32-bit words past the voice buffer
    EXPECT_EQ(mixer.Mix(out.data(), 0), E_INVALIDARG);
    // Put right again, so that the next refusal comes from the voice count.
    b->lSamples = n;
    b->nVoices = 9;       // more voices than the mixer has
    EXPECT_EQ(mixer.Mix(out.data(), 0), E_INVALIDARG);
    std::vector<DWORD> words(n);
    EXPECT_EQ(mixer.Mix(words.data(), 0, 0, 16), E_INVALIDARG);
  }
}

TEST(AudMixer, EachOutputHasItsOwnSlotsAndRoutine) {
  ClipGuard clip(1);
  CAudMixer mixer(1, 4, 2, 4096, 0);
  CAudMixer::VolPan vp[2] = {{127, 64}, {64, 64}};
  mixer.SetVolPan(vp);
  EXPECT_NE(mixer.GetRoutine(0), mixer.GetRoutine(1));
  EXPECT_NE(mixer.GetWaveMix(0)->pSlots, mixer.GetWaveMix(1)->pSlots);
  std::vector<int16_t> a(2048, 1000), b(2048, -3000);
  FillVoice(mixer, 0, 0, a);
  FillVoice(mixer, 1, 0, b);
  FillVoice(mixer, 1, 1, a);
  const DWORD e0[1] = {Entry(0x67CF, 0)}, e1[2] = {Entry(0x67CF, 1), Entry(0x67CF, 0)};
  ASSERT_EQ(mixer.SetVoiceTrkVel(0, e0, 1), S_OK);
  ASSERT_EQ(mixer.SetVoiceTrkVel(1, e1, 2), S_OK);
  std::vector<int16_t> o0(16), o1(16);
  for (int round = 0; round < 2; ++round) {   // alternating mixes disturb neither
    ASSERT_EQ(mixer.Mix(reinterpret_cast<DWORD*>(o0.data()), 0, 0, 16), S_OK);
    ASSERT_EQ(mixer.Mix(reinterpret_cast<DWORD*>(o1.data()), 1, 0, 16), S_OK);
    const int g1 = RefGainIndex(0x67CF, 64);
    // The product is rounded down before the voices are added. A plain cast would round the
    // negative value towards zero and could come out one higher.
    const int16_t expect1 = (int16_t)(std::floor(-3000 * RefGain(g1)) + 1000);
    for (int k = 0; k < 16; ++k) {
      ASSERT_EQ(o0[k], 1000);
      ASSERT_EQ(o1[k], expect1);
    }
  }
}

// One thread swaps the voice list while another mixes: every mix is the
// mix of one whole list.
TEST(AudMixer, VoiceListSwapsNeverMixHalfALists) {
  ClipGuard clip(1);
  CAudMixer mixer(1, 8, 1, 4096, 0);
  std::vector<CAudMixer::VolPan> vp(8, CAudMixer::VolPan{127, 64});
  mixer.SetVolPan(vp.data());
  // Each voice holds its own power of two, so the sum tells which voices went in: list A gives 15
  // and list B 48. List B's entries cut to list A's count of 4 would give 0.
  for (int v = 0; v < 8; ++v) FillVoice(mixer, 0, v, std::vector<int16_t>(2048, (int16_t)(1 << v)));
  // List A: voices 0..3 at unity; list B: voices 0..5 with voices 0..3 silent.
  DWORD a[6], b[6];
  for (int v = 0; v < 6; ++v) {
    a[v] = v < 4 ? Entry(0x67CF, v) : WaveMix::kSilentVoice;
    b[v] = v < 4 ? WaveMix::kSilentVoice : Entry(0x67CF, v);
  }
  const int16_t sumA = 1 + 2 + 4 + 8, sumB = 16 + 32;
  ASSERT_EQ(mixer.SetVoiceTrkVel(0, a, 4), S_OK);
  std::atomic<bool> stop{false};
  std::thread setter([&] {
    for (int i = 0; !stop; ++i) {
      if (i % 2)
        mixer.SetVoiceTrkVel(0, a, 4);
      else
        mixer.SetVoiceTrkVel(0, b, 6);
    }
  });
  int seenA = 0, seenB = 0;
  std::vector<int16_t> out(256);
  // Goes on past 3000 mixes until both lists have turned up, since the scheduler may hold one
  // back; the break below bounds the wait.
  for (int i = 0; i < 3000 || seenA == 0 || seenB == 0; ++i) {
    ASSERT_EQ(mixer.Mix(reinterpret_cast<DWORD*>(out.data()), 0, 0, 256), S_OK);
    // The voices are constant, so a swap in the middle of a mix would show as a step inside the
    // buffer.
    for (int k = 1; k < 256; ++k) ASSERT_EQ(out[k], out[0]);
    ASSERT_TRUE(out[0] == sumA || out[0] == sumB) << out[0];
    (out[0] == sumA ? seenA : seenB)++;
    if (i > 2000000) break;
  }
  stop = true;
  setter.join();
  EXPECT_GT(seenA, 0);
  EXPECT_GT(seenB, 0);
}

}  // namespace

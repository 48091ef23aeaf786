// The installed equaliser in a song: as track 1's insert and on aux 0's loop
// to the virtual card, and applied to a clip by the offline host; and its settings kept by a song.
#include <gtest/gtest.h>

#include <vector>

#include "CBandmere.h"
#include "EffectPlayTest.h"
#include "EffectSongTest.h"
#include "IBandmereParams.h"

namespace {

using effecttest::Energy;
using effecttest::kPlayClipFrames;

class BandmerePlay : public effecttest::EffectPlay {
 protected:
  void SetUp() override { OpenWith("Bandmere"); }
};

// Sets both values through a temporary reference to the parameters; the filter itself stays the
// caller's.
void Put(IBaseFilter* f, LONG preset, LONG bypass) {
  IBandmereParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IBandmereParams, (void**)&p), S_OK);
  EXPECT_EQ(p->put_Preset(preset), S_OK);
  EXPECT_EQ(p->put_Bypass(bypass), S_OK);
  p->Release();
}

TEST_F(BandmerePlay, InEitherPlaceTheFiltersAreHeardAndTheFlatOrBypassedBandsAreNot) {
  const struct {
    LONG preset, bypass;
    // The last row repeats the filter of the first with bypass on, so its silence can only come
    // from the bypass.
    bool heard;
  } cases[] = {{2, 0, true}, {3, 0, true}, {0, 0, false}, {2, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "preset " << c.preset << " bypass " << c.bypass);
    // The callback sets up the filter for each place, so the insert and the loop play with the
    // same settings.
    const Heard h = PlayInEachPlace(CLSID_Bandmere, 400, [&](IBaseFilter* f) { Put(f, c.preset, c.bypass); });
    ASSERT_GE(h.dry.size(), (size_t)kPlayClipFrames);
    // The rest of the test leans on this: with the dry song silent from index 2 on, energy found
    // there in the other recordings comes from the effect.
    ASSERT_EQ(Energy(h.dry, 2, h.dry.size()), 0.0) << "the dry song is silent after its impulse";
    if (c.heard) {
      EXPECT_GT(Energy(h.insert, 2, kPlayClipFrames), 0.0) << "the filters ring after the impulse at the card";
      EXPECT_GT(Energy(h.aux, 2, kPlayClipFrames), 0.0) << "and through the loop's return";
    } else {
      // Exact equality, not closeness: a flat or bypassed insert may not alter a single sample.
      EXPECT_EQ(h.insert, h.dry) << "the track as it is";
      EXPECT_EQ(Energy(h.aux, 2, h.aux.size()), 0.0);
    }
  }
}

TEST(BandmereOffline, TheOfflineHostAppliesTheBandsInPlace) {
  const std::vector<int> clip = effecttest::ImpulseClip(4000);
  const std::vector<int> out = effecttest::AppliedOffline("Bandmere", clip, [] {
    IBaseFilter* fx = nullptr;
    // An EXPECT, because an ASSERT returns without a value and cannot stand in a lambda that
    // returns a pointer. The null check below covers a failure.
    EXPECT_EQ(CoCreateInstance(CLSID_Bandmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&fx), S_OK);
    if (fx) Put(fx, 3, 0);   // "6 dB Low pass filter"
    return fx;
  });
  // The output may be longer than the clip but not shorter, since the next line copies clip.size()
  // values from it.
  ASSERT_GE(out.size(), clip.size());
  EXPECT_NE(std::vector<int>(out.begin(), out.begin() + clip.size()), clip) << "the clip was filtered";
  EXPECT_GT(Energy(out, 2, out.size()), 0.0) << "the low pass smears the impulse";
}

class BandmereSong : public effecttest::EffectSong {
 protected:
  void SetUp() override { OpenWith("Bandmere"); }
};

TEST_F(BandmereSong, TheInsertsAndTheLoopsStateBlocksComeBackByteForByte) {
  ExpectTheSongKeepsTheStateBlocks(CLSID_Bandmere, [](IBaseFilter* f, bool onLoop) {
    IBandmereParams* p = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IBandmereParams, (void**)&p), S_OK);
    // The current band is not among them: a loaded block starts again at
    // band 0.
    EXPECT_EQ(p->put_Preset(onLoop ? 3 : 1), S_OK);
    EXPECT_EQ(p->put_Spare(onLoop ? 7 : -2), S_OK);
    EXPECT_EQ(p->put_Bypass(onLoop ? 1 : 0), S_OK);
    p->Release();
  });
}

}  // namespace

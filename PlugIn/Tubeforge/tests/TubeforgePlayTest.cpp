// The installed amplifier in a song: as track 1's insert and on aux 0's
// loop to the virtual card, and applied to a clip by the offline host; and its settings kept by a song.
#include <gtest/gtest.h>

#include <vector>

#include "CTubeforge.h"
#include "EffectPlayTest.h"
#include "EffectSongTest.h"
#include "ITubeforgeParams.h"

namespace {

using effecttest::Energy;
using effecttest::kPlayClipFrames;

class TubeforgePlay : public effecttest::EffectPlay {
 protected:
  void SetUp() override { OpenWith("Tubeforge"); }
};

// Sets up one amplifier instance through its parameter interface. Bypass is put after the preset,
// so it has the last word. A failed ASSERT leaves only this function; the caller carries on.
void Put(IBaseFilter* f, LONG preset, LONG bypass) {
  ITubeforgeParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_ITubeforgeParams, (void**)&p), S_OK);
  EXPECT_EQ(p->put_Preset(preset), S_OK);
  EXPECT_EQ(p->put_Bypass(bypass), S_OK);
  p->Release();
}

// Each case plays the clip dry, through the insert and through the aux loop, and compares the
// three recordings. Bypass must leave the insert equal to the dry track sample for sample.
TEST_F(TubeforgePlay, InEitherPlaceTheAmpIsHeardAndBypassedItIsNot) {
  const struct {
    LONG preset, bypass;
    bool heard;
  } cases[] = {{1, 0, true}, {2, 0, true}, {1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "preset " << c.preset << " bypass " << c.bypass);
    const Heard h = PlayInEachPlace(CLSID_Tubeforge, 400, [&](IBaseFilter* f) { Put(f, c.preset, c.bypass); });
    ASSERT_GE(h.dry.size(), (size_t)kPlayClipFrames);
    // Silence would make the comparisons below meaningless, so the dry track must have sound
    // first.
    ASSERT_GT(Energy(h.dry, 0, 10), 0.0);
    if (c.heard) {
      EXPECT_NE(h.insert, h.dry) << "the insert reached the card";
      EXPECT_GT(Energy(h.insert, 0, kPlayClipFrames), 0.0);
      EXPECT_NE(h.aux, h.dry) << "the loop's return reached the card";
    } else {
      EXPECT_EQ(h.insert, h.dry) << "a bypassed insert passes the track as it is";
      // The loop adds its return to the track's own output: twice the dry.
      ASSERT_EQ(h.aux.size(), h.dry.size());
      // The lengths were just found equal, so the difference lies in the samples themselves.
      EXPECT_NE(h.aux, h.dry);
    }
  }
}

TEST(TubeforgeOffline, TheOfflineHostAppliesTheAmpInPlace) {
  const std::vector<int> clip = effecttest::ImpulseClip(4000);
  const std::vector<int> out = effecttest::AppliedOffline("Tubeforge", clip, [] {
    IBaseFilter* fx = nullptr;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // a pointer.
    EXPECT_EQ(CoCreateInstance(CLSID_Tubeforge, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&fx), S_OK);
    // The reference from CoCreateInstance is not released here; it goes out with the returned
    // pointer.
    if (fx) Put(fx, 1, 0);
    return fx;
  });
  ASSERT_GE(out.size(), clip.size());
  // Only the clip's own length is compared, so a tail added behind an untouched clip would not
  // count as processing.
  EXPECT_NE(std::vector<int>(out.begin(), out.begin() + clip.size()), clip) << "the clip was processed";
  EXPECT_GT(Energy(out, 2, out.size()), 0.0) << "the cabinet rings after the impulse";
}

class TubeforgeSong : public effecttest::EffectSong {
 protected:
  void SetUp() override { OpenWith("Tubeforge"); }
};

// The insert and the loop get different values in each of the three settings, so blocks that were
// swapped or shared would show. Drive is put after the preset and so replaces whatever the preset
// gave it.
TEST_F(TubeforgeSong, TheInsertsAndTheLoopsStateBlocksComeBackByteForByte) {
  ExpectTheSongKeepsTheStateBlocks(CLSID_Tubeforge, [](IBaseFilter* f, bool onLoop) {
    ITubeforgeParams* p = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_ITubeforgeParams, (void**)&p), S_OK);
    EXPECT_EQ(p->put_Preset(onLoop ? 2 : 1), S_OK);
    EXPECT_EQ(p->put_Drive(onLoop ? 7.25f : 1.5f), S_OK);
    EXPECT_EQ(p->put_OffAxis(onLoop ? 1 : 0), S_OK);
    p->Release();
  });
}

}  // namespace

// The installed delay, chorus and flanger in a song: as track 1's insert and
// on aux 0's loop to the virtual card, and applied to a clip by the offline
// host; and its settings kept by a song.
#include <gtest/gtest.h>

#include <vector>

#include "CEchomere.h"
#include "EffectPlayTest.h"
#include "EffectSongTest.h"
#include "IEchomereParams.h"

namespace {

using effecttest::Energy;
using effecttest::kPlayClipFrames;

class EchomerePlay : public effecttest::EffectPlay {
 protected:
  void SetUp() override { OpenWith("Echomere"); }
};

// Takes its own reference for the call and gives it back. The ASSERT leaves only this function, so
// the caller carries on after a failed query.
void PutBypass(IBaseFilter* f, LONG bypass) {
  IEchomereParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IEchomereParams, (void**)&p), S_OK);
  EXPECT_EQ(p->put_Bypass(bypass), S_OK);
  p->Release();
}

// Each case is played as an insert and on the aux loop and held against the dry song, which is an
// impulse followed by silence; energy after the impulse therefore comes from the effect.
TEST_F(EchomerePlay, EachKindIsHeardInEitherPlaceAndTheDelaysEchoComesAtItsDistance) {
  // The delay's default: 200 ms on both lines, 8820 frames at 44.1 kHz.
  constexpr size_t kEcho = 8820;
  const struct {
    const CLSID* clsid;
    LONG bypass;
    const char* what;
  } cases[] = {{&CLSID_EchomereDelay, 0, "delay"},
               {&CLSID_EchomereChorus, 0, "chorus"},
               {&CLSID_EchomereFlanger, 0, "flanger"},
               {&CLSID_EchomereDelay, 1, "delay bypassed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Heard h = PlayInEachPlace(*c.clsid, 400, [&](IBaseFilter* f) { PutBypass(f, c.bypass); });
    // The recording must reach beyond the first echo, or the windows below would have nothing to
    // look at.
    ASSERT_GE(h.dry.size(), kEcho + 100);
    // Counting starts at 2 to leave out the impulse itself.
    ASSERT_EQ(Energy(h.dry, 2, h.dry.size()), 0.0) << "the dry song is silent after its impulse";
    if (c.bypass) {
      EXPECT_EQ(h.insert, h.dry) << "a bypassed insert passes the track as it is";
      EXPECT_EQ(Energy(h.aux, 2, h.aux.size()), 0.0) << "and a bypassed loop adds no echo";
      continue;
    }
    for (const std::vector<int>* out : {&h.insert, &h.aux}) {
      SCOPED_TRACE(out == &h.insert ? "insert" : "aux loop");
      EXPECT_GT(Energy(*out, 2, kPlayClipFrames), 0.0) << "the lines reached the card";
      // Compares addresses, which works because the table stores pointers to these same constants.
      // The bypassed delay never gets here.
      if (c.clsid == &CLSID_EchomereDelay) {
        // The silent window ends at 8818, where the echo's window begins, so the two meet without
        // a gap.
        EXPECT_EQ(Energy(*out, 2, kEcho - 2), 0.0) << "nothing before the first echo";
        EXPECT_GT(Energy(*out, kEcho - 2, kEcho + 4), 0.0) << "the first echo at 200 ms";
      }
    }
  }
}

TEST(EchomereOffline, TheOfflineHostAppliesTheDelayWithItsTail) {
  // 4000 frames end well before the echo at 8820, so the echo can appear only in the tail.
  const std::vector<int> clip = effecttest::ImpulseClip(4000);
  const std::vector<int> out = effecttest::AppliedOffline("Echomere", clip, [] {
    IBaseFilter* fx = nullptr;
    // EXPECT, since ASSERT cannot be used in a function that returns a value. The new reference
    // goes to the caller with the pointer.
    EXPECT_EQ(CoCreateInstance(CLSID_EchomereDelay, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&fx), S_OK);
    return fx;
  });
  ASSERT_GT(out.size(), 8820u + 4) << "the tail goes past the clip's end";
  EXPECT_EQ(Energy(out, 2, 8818), 0.0);
  EXPECT_GT(Energy(out, 8818, 8824), 0.0) << "the first echo, inside the tail";
}

class EchomereSong : public effecttest::EffectSong {
 protected:
  void SetUp() override { OpenWith("Echomere"); }
};

TEST_F(EchomereSong, TheInsertsAndTheLoopsStateBlocksComeBackByteForByte) {
  ExpectTheSongKeepsTheStateBlocks(CLSID_EchomereDelay, [](IBaseFilter* f, bool onLoop) {
    IEchomereParams* p = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IEchomereParams, (void**)&p), S_OK);
    // The insert and the loop get different values, so state blocks that were swapped or shared
    // would be noticed.
    EXPECT_EQ(p->put_LeftDelay(onLoop ? 123.5f : 80.25f), S_OK);
    EXPECT_EQ(p->put_CrossFeedback(onLoop ? 30.0f : 0.0f), S_OK);
    EXPECT_EQ(p->put_LfoShape(onLoop ? 1 : 0), S_OK);
    p->Release();
  });
}

}  // namespace

// The installed reverbs in a song: the mono reverb as track 1's insert and
// the stereo reverb on aux 0's loop, played through the driver's mixing
// graph to the virtual wave card by a stepped clock; and the stereo reverb
// applied by the engine's offline host to a clip in place and as a send
// submix.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CActiveMovieManager.h"
#include "CAudAMFilter.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "IHallmereParams.h"
#include "CReverbEffect.h"
#include "ClipTestSupport.h"
#include "DriverPlayTestSupport.h"
#include "IFxFactory.h"
#include "TestEnv.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Module.h"
#include "win32/Win32Time.h"

namespace {

// The stereo reverb's class (of the Hallmere library).
const CLSID CLSID_Hallmere = {0xFEE47160, 0x4E50, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};

constexpr int kRate = 44100;
// This comes to 11025 frames, so the tests' window from kClipFrames to 3 * kClipFrames covers
// frames 11025 to 33074, the half second after the clip has ended.
constexpr int kClipFrames = kRate / 4;   // an impulse, then a quarter second of silence

// Sums the squares over the half-open range [from, to), cut short at the vector's end, so a range
// wholly past the end gives 0. Two samples of 20000 and -20000 give 8e8. The samples are integers,
// so silence gives exactly 0.0 and can be compared for equality.
double Energy(const std::vector<int>& v, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to && i < v.size(); i++) e += (double)v[i] * v[i];
  return e;
}

class ReverbPlay : public DriverPlayTest {
 protected:
  // The two impulse samples cancel in sum, so the input carries no constant offset. Everything
  // from frame 2 on is zero, which means that any energy found later was added by an effect.
  void SetUp() override {
    std::vector<int> v(kClipFrames, 0);
    v[0] = 20000;
    v[1] = -20000;
    Open("Reverb Hallmere", v, "rvbplay");
  }
  // Matches the whole name, case included. A plug-in whose info can't be read is passed over
  // rather than ending the search, and a missing factory counts as not listed.
  bool Listed(const char* name) {
    IFxFactory* fx = nullptr;
    if (!AudGetFxFactory(&fx) || !fx) return false;
    for (int i = 0; i < fx->GetPlugInCount(); i++) {
      FXPLUGININFO info{};
      if (fx->GetPlugInInfo(i, &info) == S_OK && std::string(info.szName) == name) return true;
    }
    return false;
  }

};

TEST_F(ReverbPlay, TheReverbOnTrackOnePlaysItsTailToTheCard) {
  ASSERT_TRUE(Listed("Qovex Reverb"));
  // The dry take has to come before the insert: both takes play the same document, and the reverb
  // stays in the chain once it is there.
  const std::vector<int> dry = Play(1000);
  aud::IFxChain* chain = m_doc->GetFxInsert(1, TRUE)->GetChain();
  ASSERT_TRUE(chain->Insert(-1, &CLSID_Reverb)) << std::hex << theAudHR.load();
  IBaseFilter* f = nullptr;
  ASSERT_TRUE(chain->GetObject(0, &f));
  IStaticFilterPreset* presets = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IStaticFilterPreset, (void**)&presets), S_OK);
  ASSERT_EQ(presets->Apply(5), S_OK);   // "Arena": about a second of decay
  presets->Release();
  f->Release();
  const std::vector<int> wet = Play(1000);
  // Energy quietly shortens a range that runs past the data, so the length is asserted first; the
  // last window is then really 22050 frames long.
  ASSERT_GE(wet.size(), (size_t)(3 * kClipFrames));
  EXPECT_EQ(Energy(dry, 1000, dry.size()), 0.0) << "the dry song is silent after its impulse";
  // Both windows begin well after the impulse at frames 0 and 1, so the direct sound can't satisfy
  // them.
  EXPECT_GT(Energy(wet, 1000, kClipFrames), 0.0) << "the reverb rings inside the clip";
  EXPECT_GT(Energy(wet, kClipFrames, 3 * kClipFrames), 0.0) << "and past its end: the tail reached the card";
}

TEST_F(ReverbPlay, HallmereOnAuxZerosLoopPlaysItsTailToTheCard) {
  ASSERT_TRUE(Listed("Tarvelin FX Hallmere"));
  IFxLoop* loop = m_doc->GetFxLoop(0);
  ASSERT_NE(loop, nullptr);
  loop->SetOutputBus(0);
  // The track has to feed aux bus 0, as the loop's chain gets its input from there and not from
  // the track's own insert.
  m_doc->GetTrack(1, FALSE)->SetUseAuxBus(0, TRUE);
  ASSERT_TRUE(loop->GetChain()->Insert(-1, &CLSID_Hallmere)) << std::hex << theAudHR.load();
  IBaseFilter* f = nullptr;
  ASSERT_TRUE(loop->GetChain()->GetObject(0, &f));
  IHallmereParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IHallmereParams, (void**)&p), S_OK);
  ASSERT_EQ(p->put_Preset(6), S_OK);   // "Ambient"
  // With no dry signal and full wet, what the loop returns is the reverb alone and not a second
  // copy of the impulse.
  ASSERT_EQ(p->put_DryMix(0), S_OK);
  ASSERT_EQ(p->put_WetMix(1), S_OK);
  p->Release();
  f->Release();
  const std::vector<int> out = Play(1200);
  ASSERT_GE(out.size(), (size_t)(3 * kClipFrames));
  EXPECT_GT(Energy(out, 1000, kClipFrames), 0.0);
  EXPECT_GT(Energy(out, kClipFrames, 3 * kClipFrames), 0.0) << "the loop's tail reached the card";
}

TEST(ReverbOffline, TheOfflineHostAppliesHallmereInPlaceAndAsASendSubmix) {
  fmtest::ClearSettingsDir();
  ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
  const std::string lib = GetLibraryFolder() + "/libHallmere.so";
  ASSERT_TRUE(RegisterAX(lib.c_str()));
  // Each mode gets a fresh effect, document and clip, since the in-place run rewrites its clip and
  // would spoil the input of the next run.
  for (EAMFilterMixMode mode : {AMFILTER_MONO_INPLACE, AMFILTER_SEND_SUBMIX}) {
    SCOPED_TRACE(mode);
    IBaseFilter* fx = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Hallmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&fx), S_OK);
    IHallmereParams* p = nullptr;
    ASSERT_EQ(fx->QueryInterface(IID_IHallmereParams, (void**)&p), S_OK);
    ASSERT_EQ(p->put_Preset(3), S_OK);   // "Concert"
    p->Release();
    // Declared before the clip, so the clip is destroyed first and the document it was made for is
    // still there at that point.
    DocPtr doc(CAudDocument::Create());
    const std::string dir = fmtest::MakeTempDir("rvboff");
    std::vector<int> v(4000, 0);
    v[0] = 20000;
    v[1] = -20000;
    ClipPtr clip(cliptest::NewMonoClip(doc.get(), dir + "/in.wav", v));
    clip->SetVolume(32767);
    // The keys are track numbers, while GetValueAt below takes a position: position 0 of dst is
    // track 2 and position 1 is track 3.
    CDict<int, CAudTrack*> src, dst;
    src.SetAt(1, doc->GetTrack(1, TRUE));
    ASSERT_TRUE(src.GetValueAt(0)->SetOutputChannel(0)) << "the submix mixes the tracks that play";
    dst.SetAt(2, doc->GetTrack(2, TRUE));
    dst.SetAt(3, doc->GetTrack(3, TRUE));
    ASSERT_TRUE(src.GetValueAt(0)->Add(0, clip.get()));
    {
      // The inner scope ends the host object before the results are read and before the test gives
      // up its own reference to the effect.
      CAudAMFilter f(doc.get(), fx);
      ASSERT_TRUE(f.Apply(&src, mode == AMFILTER_MONO_INPLACE ? nullptr : &dst, 0, 4000, mode))
          << std::hex << theAudHR.load();
    }
    if (mode == AMFILTER_MONO_INPLACE) {
      const std::vector<int> g = cliptest::Samples16(clip.get());
      EXPECT_GT(g.size(), 4000u) << "the tail goes past the clip's end";
      EXPECT_GT(Energy(g, 1000, 4000), 0.0) << "reverberated in place";
    } else {
      // The submix puts its two output channels on separate destination tracks, so each must hold
      // a clip with reverb after frame 1000.
      for (int k = 0; k < 2; k++) {
        CAudTrack* t = dst.GetValueAt(k);
        ASSERT_GE(t->GetLength(), 1) << "a clip on destination " << k;
        const std::vector<int> g = cliptest::Samples16(t->GetAt(0));
        EXPECT_GT(Energy(g, 1000, g.size()), 0.0) << "channel " << k;
      }
      EXPECT_EQ(cliptest::Samples16(clip.get()), v) << "the source is left as it was";
      for (int k = 0; k < 2; k++) dst.GetValueAt(k)->DestroyAndRemoveAll();
    }
    // The clip belongs to the ClipPtr, so the track only lets go of it here.
    src.GetValueAt(0)->RemoveAll();
    fx->Release();
  }
  CoRegisterServerLibrary(lib.c_str(), TRUE);
  while (AudGetFileSys()) AudClose();
}

}  // namespace

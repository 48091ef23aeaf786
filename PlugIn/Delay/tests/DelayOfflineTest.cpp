// The delay applied by the engine's offline host to a clip, as the
// installed effect: made by class id, with its tail after the clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CActiveMovieManager.h"
#include "CAudAMFilter.h"
#include "CAudTrack.h"
#include "CDelay.h"
#include "ClipTestSupport.h"
#include "TestEnv.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"

namespace {

TEST(DelayOffline, TheOfflineHostAppliesTheEchoWithItsTail) {
  fmtest::ClearSettingsDir();
  ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
  const std::string lib = GetLibraryFolder() + "/libDelay.so";
  ASSERT_TRUE(RegisterAX(lib.c_str()));
  IBaseFilter* fx = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DelayEcho, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&fx), S_OK);
  IDelayParams* p = nullptr;
  ASSERT_EQ(fx->QueryInterface(IID_IDelayParams, (void**)&p), S_OK);
  ASSERT_EQ(p->put_DelayTime(10.0), S_OK);   // 441 samples; tail 8 x 441
  p->Release();
  {
    DocPtr doc(CAudDocument::Create());
    const std::string dir = fmtest::MakeTempDir("dly");
    // One loud sample followed by silence makes each echo stand alone at a multiple of the delay.
    std::vector<int> v(1000, 0);
    v[0] = 20000;
    ClipPtr clip(cliptest::NewMonoClip(doc.get(), dir + "/in.wav", v));
    CDict<int, CAudTrack*> src;
    src.SetAt(1, doc->GetTrack(1, TRUE));
    ASSERT_TRUE(src.GetValueAt(0)->Add(0, clip.get()));
    {
      // The inner scope destroys the filter host before the clip is read and before fx is
      // released.
      CAudAMFilter f(doc.get(), fx);
      ASSERT_TRUE(f.Apply(&src, nullptr, 0, 1000, AMFILTER_MONO_INPLACE)) << std::hex << theAudHR.load();
    }
    const std::vector<int> g = cliptest::Samples16(clip.get());
    EXPECT_EQ(g.size(), 1000u + 8 * 441) << "the tail goes past the clip's end";
    // Guards the reads below, the furthest of which is index 1323, or 3 x 441.
    ASSERT_GT(g.size(), 3 * 441u);
    EXPECT_NEAR(g[0], 20000, 1);
    // The first echo is the input times the wet gain of 0.5, and each later one is halved again by
    // the feedback of 0.5: 10000, 5000, 2500.
    EXPECT_NEAR(g[441], 10000, 2);
    EXPECT_NEAR(g[882], 5000, 2);
    EXPECT_NEAR(g[1323], 2500, 2) << "an echo inside the tail";
    // The sample just before the first echo must be silent, which pins the delay to exactly 441
    // samples.
    EXPECT_NEAR(g[440], 0, 1);
    // Takes the clip off the track while clip, track and document all still exist.
    src.GetValueAt(0)->RemoveAll();
  }
  fx->Release();
  CoRegisterServerLibrary(lib.c_str(), TRUE);
  while (AudGetFileSys()) AudClose();
}

}  // namespace

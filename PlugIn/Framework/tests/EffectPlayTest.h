// An installed framework effect heard in a song: on track 1's insert and on
// aux 0's loop, played through the driver's mixing graph to the virtual
// wave card by a stepped clock; and applied in place to a clip by the
// engine's offline host. The clip is an impulse pair then silence, so that
// what an effect adds (a tail, a tone colour) is plain against the dry play.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CActiveMovieManager.h"
#include "CAudAMFilter.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "ClipTestSupport.h"
#include "DriverPlayTestSupport.h"
#include "IFxFactory.h"
#include "TestEnv.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"

namespace effecttest {

constexpr int kPlayRate = 44100;
constexpr int kPlayClipFrames = kPlayRate / 4;

inline std::vector<int> ImpulseClip(size_t frames) {
  std::vector<int> v(frames, 0);
  v[0] = 2000;   // about 16000 at the card after the track's gain
  v[1] = -2000;
  return v;
}

inline double Energy(const std::vector<int>& v, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to && i < v.size(); i++) e += (double)v[i] * v[i];
  return e;
}

// `library`: the register tool's name of the effect's library ("Tubeforge").
class EffectPlay : public DriverPlayTest {
 protected:
  void OpenWith(const char* library) { Open(library, ImpulseClip(kPlayClipFrames), "fxplay"); }

  bool Listed(const CLSID& clsid) {
    IFxFactory* fx = nullptr;
    if (!AudGetFxFactory(&fx) || !fx) return false;
    for (int i = 0; i < fx->GetPlugInCount(); i++) {
      FXPLUGININFO info{};
      if (fx->GetPlugInInfo(i, &info) == S_OK && info.clsid == clsid) return true;
    }
    return false;
  }
  // The effect made in the chain; its filter with a reference, or null.
  static IBaseFilter* InsertInto(aud::IFxChain* chain, const CLSID& clsid) {
    const int at = chain->GetCount();
    if (!chain->Insert(-1, &clsid)) {
      ADD_FAILURE() << "insert refused: " << std::hex << theAudHR.load();
      return nullptr;
    }
    IBaseFilter* f = nullptr;
    return chain->GetObject(at, &f) ? f : nullptr;
  }
  IBaseFilter* OnTrackOnesInsert(const CLSID& clsid) {
    return InsertInto(m_doc->GetFxInsert(1, TRUE)->GetChain(), clsid);
  }
  // Track 1 sends to aux 0, whose loop returns to output 0.
  IBaseFilter* OnAuxZerosLoop(const CLSID& clsid) {
    IFxLoop* loop = m_doc->GetFxLoop(0);
    if (!loop) return nullptr;
    loop->SetOutputBus(0);
    m_doc->GetTrack(1, FALSE)->SetUseAuxBus(0, TRUE);
    return InsertInto(loop->GetChain(), clsid);
  }
  // The card's left channel for ms: dry, with the effect on track 1's
  // insert, then on aux 0's loop instead; `setup` sets the effect made in
  // each place before it plays. Both places are empty again after.
  struct Heard {
    std::vector<int> dry, insert, aux;
  };
  template <class Setup>
  Heard PlayInEachPlace(const CLSID& clsid, int ms, Setup setup) {
    Heard h;
    EXPECT_TRUE(Listed(clsid)) << "the installed effect is listed";
    h.dry = Play(ms);
    if (IBaseFilter* f = OnTrackOnesInsert(clsid)) {
      setup(f);
      f->Release();
      h.insert = Play(ms);
      m_doc->GetFxInsert(1, FALSE)->GetChain()->Remove(0);
    }
    if (IBaseFilter* f = OnAuxZerosLoop(clsid)) {
      setup(f);
      f->Release();
      h.aux = Play(ms);
      m_doc->GetFxLoop(0)->GetChain()->RemoveAll();
    }
    m_doc->GetTrack(1, FALSE)->SetUseAuxBus(0, FALSE);
    return h;
  }
};

// The clip after the offline host applied the effect made by `make` in
// place, the effect's library `libName` registered for the run.
template <class Make>
std::vector<int> AppliedOffline(const char* libName, const std::vector<int>& clip, Make make) {
  fmtest::ClearSettingsDir();
  std::vector<int> out;
  EXPECT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
  const std::string lib = GetLibraryFolder() + "/lib" + libName + ".so";
  EXPECT_TRUE(RegisterAX(lib.c_str()));
  if (IBaseFilter* fx = make()) {
    DocPtr doc(CAudDocument::Create());
    ClipPtr c(cliptest::NewMonoClip(doc.get(), fmtest::MakeTempDir("fxoff") + "/in.wav", clip));
    c->SetVolume(32767);
    CDict<int, CAudTrack*> src;
    src.SetAt(1, doc->GetTrack(1, TRUE));
    EXPECT_TRUE(src.GetValueAt(0)->Add(0, c.get()));
    {
      CAudAMFilter f(doc.get(), fx);
      EXPECT_TRUE(f.Apply(&src, nullptr, 0, (LONG)clip.size(), AMFILTER_MONO_INPLACE)) << std::hex << theAudHR.load();
    }
    out = cliptest::Samples16(c.get());
    src.GetValueAt(0)->RemoveAll();
    fx->Release();
  } else {
    ADD_FAILURE() << "the effect was not made";
  }
  CoRegisterServerLibrary(lib.c_str(), TRUE);
  while (AudGetFileSys()) AudClose();
  return out;
}

}  // namespace effecttest

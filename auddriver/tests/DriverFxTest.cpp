// Effects, sends and mix automation as the engine reaches them through the
// driver: the test effect (a gain of 0.5, registered in the sandbox as an
// audio effect) on a track, bypassed and removed; sends to two aux busses,
// pre- and post-fader; the mix automation's controls changing what plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudError.h"
#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CBufferMatcher.h"
#include "CTestGainFilter.h"
#include "ClipTestSupport.h"
#include "TestEnv.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {

using graphtest::CLSID_TestGainHalf;

constexpr int kRate = 44100;

std::vector<int> Tone(int n, double f) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = (int)std::lround(1500 * std::sin(2 * M_PI * f * i / kRate));
  return v;
}

void RegisterEffect(REFCLSID clsid, const char* name) {
  ASSERT_EQ(CoRegisterInprocServer(clsid, name, "FmGainHalf"), S_OK);
  ASSERT_EQ(graphtest::RegisterTestEffect(clsid, name), S_OK);
}

class DriverFxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    const std::string ini = FmSettingsFile("Sonadrive.INI");
    WritePrivateProfileString("Wave", "Profiled", "1", ini.c_str());
    WritePrivateProfileString("Wave", "NumAuxBusses", "3", ini.c_str());
    RegisterEffect(CLSID_TestGainHalf, "Gain half (test)");
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_dither = theAudCfg.m_nDither;
    theAudCfg.m_nDither = 0;
    m_dir = fmtest::MakeTempDir("driverfx");
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    m_x[0] = Tone(3 * kRate, 440);
    m_x[1] = Tone(3 * kRate, 660);
    for (int n = 1; n <= 2; n++) {
      CAudTrack* t = m_doc->GetTrack(n, TRUE);
      ASSERT_TRUE(t->SetOutputChannel(n - 1));
      ASSERT_TRUE(t->Add(0, Clip(m_x[n - 1])));
    }
    CAudTransport::m_pPlayDoc = m_doc.get();
  }
  void TearDown() override {
    if (IWaveDev* dev = AudGetWaveDev()) dev->Stop();
    CAudTransport::m_pPlayDoc = nullptr;
    theAudCfg.m_nDither = m_dither;
    m_clips.clear();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
  }
  CAudEvent* Clip(const std::vector<int>& v) {
    std::string path = m_dir + "/c" + std::to_string(m_clips.size()) + ".wav";
    m_clips.emplace_back(cliptest::NewMonoClip(m_doc.get(), path, v));
    m_clips.back()->SetVolume(32767);
    return m_clips.back().get();
  }
  // Plays from 0; whilePlaying runs once the transport runs. The frames
  // each card played, left channel. The devices hold several buffers mixed
  // at preroll: a change while playing shows after those.
  void Play(std::function<void()> whilePlaying = nullptr, int nPumps = 40) {
    IWaveDev* dev = AudGetWaveDev();
    FmWaveTakeOutput(0);
    FmWaveTakeOutput(1);
    ASSERT_EQ(dev->SetPosition(0, 0), S_OK);
    ASSERT_EQ(dev->PreRoll(), S_OK) << std::hex << theAudHR.load();
    ASSERT_EQ(dev->Start(), S_OK);
    if (whilePlaying) whilePlaying();
    for (int i = 0; i < nPumps; i++) {
      EXPECT_EQ(dev->PumpData(), S_OK);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(dev->Stop(), S_OK);
    for (int c = 0; c < 2; c++) {
      std::vector<BYTE> b = FmWaveTakeOutput((size_t)c);
      m_out[c].clear();
      for (size_t f = 0; 4 * f + 3 < b.size(); f++) m_out[c].push_back((int16_t)(b[4 * f] | b[4 * f + 1] << 8));
    }
  }
  // Every left sample of the card in [from, to) against want(frame), within 1 LSB.
  void Expect(int card, size_t from, size_t to, const std::function<double(size_t)>& want, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GE(m_out[card].size(), to) << "card " << card;
    int bad = 0;
    for (size_t f = from; f < to && bad < 5; f++)
      if (std::fabs(m_out[card][f] - want(f)) > 1.0) {
        ADD_FAILURE() << "card " << card << " frame " << f << ": " << m_out[card][f] << " vs " << want(f);
        bad++;
      }
  }
  double Gain() const {
    float l, r;
    AudPanToStereoVolume(0.5f, &l, &r);
    return AudMidiVelToGain(127) * l;
  }

  std::string m_dir;
  int m_dither = 0;
  std::unique_ptr<CAudDocument> m_doc;
  std::vector<ClipPtr> m_clips;
  std::vector<int> m_x[2];
  std::vector<int16_t> m_out[2];
};

TEST_F(DriverFxTest, TheTestEffectOnATrackHalvesItUntilBypassed) {
  const double g = Gain();
  Play();
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * g; }, "no effect");

  IFxInsert* ins = m_doc->GetFxInsert(1, TRUE);
  ASSERT_NE(ins, nullptr);
  aud::IFxChain* chain = ins->GetChain();
  // Unregistered classes never load, whatever a song file says.
  const CLSID unlisted = {0x5E1D0C1F, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x4F}};
  theAudHR = S_OK;
  EXPECT_FALSE(chain->Insert(-1, &unlisted));
  EXPECT_EQ(theAudHR.load(), REGDB_E_CLASSNOTREG);
  ASSERT_TRUE(chain->Insert(-1, &CLSID_TestGainHalf)) << std::hex << theAudHR.load();
  EXPECT_EQ(chain->GetCount(), 1);
  FXPLUGININFO info{};
  ASSERT_TRUE(chain->GetInfo(0, &info));
  EXPECT_STREQ(info.szName, "Gain half (test)");
  Play();
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * g * 0.5; }, "track 1 at half");
  Expect(1, 0, 4096, [&](size_t f) { return m_x[1][f] * g; }, "track 2 as it was");

  chain->SetBypass(1);
  Play();
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * g; }, "bypassed");
  chain->SetBypass(0);
  ASSERT_TRUE(chain->Remove(0));
  Play();
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * g; }, "removed");
}

TEST_F(DriverFxTest, TheEffectOnALoopOrAMasterActsThere) {
  const double g = Gain();
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  // Tracks 1 and 2 send to aux 0, which returns to output 0 through the effect.
  IFxLoop* loop = m_doc->GetFxLoop(0);
  ASSERT_NE(loop, nullptr);
  loop->SetOutputBus(0);
  m_doc->GetTrack(1, FALSE)->SetUseAuxBus(0, TRUE);
  m_doc->GetTrack(2, FALSE)->SetUseAuxBus(0, TRUE);
  ASSERT_TRUE(loop->GetChain()->Insert(-1, &CLSID_TestGainHalf)) << std::hex << theAudHR.load();
  Play();
  // A send's stereo frame has the pan law's centre gains; the aux mixer and
  // the return input apply their centre balance again.
  const double send = (double)l * l * l * 0.5;
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * g + (m_x[0][f] + m_x[1][f]) * AudMidiVelToGain(127) * send; },
         "output 0: track 1 and the loop's return of both tracks, halved");
  Expect(1, 0, 4096, [&](size_t f) { return m_x[1][f] * g; }, "output 1: track 2 alone");
  // On output 1's master the effect halves that output only.
  ASSERT_TRUE(loop->GetChain()->Remove(0));
  m_doc->GetTrack(1, FALSE)->SetUseAuxBus(0, FALSE);
  m_doc->GetTrack(2, FALSE)->SetUseAuxBus(0, FALSE);
  IFxMaster* master = m_doc->GetFxMaster(1);
  ASSERT_NE(master, nullptr);
  ASSERT_TRUE(master->GetChain()->Insert(-1, &CLSID_TestGainHalf));
  Play();
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * g; }, "output 0 untouched");
  Expect(1, 0, 4096, [&](size_t f) { return m_x[1][f] * g * 0.5; }, "output 1 halved by its master");
}

TEST_F(DriverFxTest, SendsReachTheirBussesPostFaderFollowsTheTrack) {
  const double g = Gain();
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  const double ret = AudMidiVelToGain(127) * (double)l * l * l;   // one send's path to a card
  // Track 1 sends to aux 0 (to output 0) and aux 2 (to output 1); aux 0 is post-fader.
  CAudTrack* t = m_doc->GetTrack(1, FALSE);
  t->SetUseAuxBus(0, TRUE);
  t->SetUseAuxBus(2, TRUE);
  m_doc->GetFxLoop(0)->SetOutputBus(0);
  m_doc->GetFxLoop(2)->SetOutputBus(1);
  m_doc->GetFxLoop(0)->SetOption(1);
  Play();
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * (g + ret); }, "aux 0 returns to output 0");
  Expect(1, 0, 4096, [&](size_t f) { return m_x[1][f] * g + m_x[0][f] * ret; }, "aux 2 returns to output 1");

  // The track's volume through the mix automation, while playing: the
  // post-fader send follows it, the pre-fader one does not.
  IMixAutomation* mix = m_doc->GetMixAutomation();
  ASSERT_NE(mix, nullptr);
  Play([&] {
    IFilterAutomation* fa = nullptr;
    DWORD param = 99;
    ASSERT_TRUE(mix->FindTrack(1, &fa, &param));
    EXPECT_EQ(param, 0u);
    ASSERT_EQ(fa->SetParamValue(param, 0.5f), S_OK);
    fa->Release();
  }, 150);
  const size_t n = std::min(m_out[0].size(), m_out[1].size());
  ASSERT_GE(n, 44100u);
  // The last blocks were all mixed after the change.
  Expect(0, n - 2048, n, [&](size_t f) { return m_x[0][f] * (g + ret) * 0.5; }, "both halve on output 0");
  Expect(1, n - 2048, n, [&](size_t f) { return m_x[1][f] * g + m_x[0][f] * ret; }, "the pre-fader send stays");
}

TEST_F(DriverFxTest, TrackEnvelopePointsReachOnlyThePostFaderSends) {
  const double g = Gain();
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  const double ret = AudMidiVelToGain(127) * (double)l * l * l;
  CAudTrack* t = m_doc->GetTrack(1, FALSE);
  t->SetUseAuxBus(0, TRUE);
  t->SetUseAuxBus(2, TRUE);
  m_doc->GetFxLoop(0)->SetOutputBus(0);
  m_doc->GetFxLoop(2)->SetOutputBus(1);
  m_doc->GetFxLoop(0)->SetOption(1);   // aux 0 post-fader
  ASSERT_EQ(AudGetWaveDev()->SetPosition(0, 0), S_OK);   // builds the play graph
  IFilterAutomation* fa = nullptr;
  DWORD param = 0;
  ASSERT_TRUE(m_doc->GetMixAutomation()->FindTrack(1, &fa, &param));
  const AUTOMATIONPOINTREC pt{0, 0.5f, 0};
  ASSERT_EQ(fa->SetParamPoints(&param, 1, &pt), S_OK);
  fa->Release();
  Play();
  Expect(0, 0, 4096, [&](size_t f) { return m_x[0][f] * (g + ret) * 0.5; }, "the track and its post-fader send");
  Expect(1, 0, 4096, [&](size_t f) { return m_x[1][f] * g + m_x[0][f] * ret; }, "the pre-fader send stays");
}

TEST_F(DriverFxTest, TheMixAutomationFindsTheControlsOfThePlayGraph) {
  CAudTrack* t = m_doc->GetTrack(1, FALSE);
  t->SetUseAuxBus(1, TRUE);
  m_doc->GetFxLoop(1)->SetOutputBus(1);
  Play();
  IMixAutomation* mix = m_doc->GetMixAutomation();
  struct Case {
    const char* what;
    std::function<BOOL(IFilterAutomation**, DWORD*)> find;
    bool found;
    DWORD param;
    const char* name;   // of the parameter found
  };
  const Case cases[] = {
      {"track 2", [&](IFilterAutomation** f, DWORD* p) { return mix->FindTrack(2, f, p); }, true, 2, "Track3.Vol"},
      {"send 1 to aux 1", [&](IFilterAutomation** f, DWORD* p) { return mix->FindSend(1, 1, f, p); }, true, 0,
       "Aux2Send2.Vol"},
      {"no send to aux 0", [&](IFilterAutomation** f, DWORD* p) { return mix->FindSend(1, 0, f, p); }, false, 0, ""},
      {"aux 1 master", [&](IFilterAutomation** f, DWORD* p) { return mix->FindAuxMaster(1, f, p); }, true, 0,
       "Aux2Master.Vol"},
      {"aux 1 return", [&](IFilterAutomation** f, DWORD* p) { return mix->FindAuxReturn(1, f, p); }, true, 2,
       "Aux2Ret.Vol"},
      {"main 1", [&](IFilterAutomation** f, DWORD* p) { return mix->FindMainControl(1, f, p); }, true, 4,
       "Main2Vol.L"},
      {"main 5", [&](IFilterAutomation** f, DWORD* p) { return mix->FindMainControl(5, f, p); }, false, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    IFilterAutomation* f = nullptr;
    DWORD p = 77;
    ASSERT_EQ(k.find(&f, &p) != FALSE, k.found);
    if (!k.found) {
      EXPECT_EQ(p, 77u) << "a key not in the table leaves the out-arguments";
      continue;
    }
    EXPECT_EQ(p, k.param);
    FILTERPARAMINFO info{};
    ASSERT_EQ(f->GetParamInfo(p, &info), S_OK);
    EXPECT_STREQ(info.szName, k.name);
    f->Release();
  }
  // Another document's table object finds nothing in the play graph's tables.
  std::unique_ptr<CAudDocument> other(CAudDocument::Create());
  IFilterAutomation* f = nullptr;
  DWORD p = 0;
  EXPECT_FALSE(other->GetMixAutomation()->FindTrack(1, &f, &p));

  // The main volume set while playing silences output 1 from the next block.
  Play([&] {
    ASSERT_TRUE(mix->FindMainControl(1, &f, &p));
    ASSERT_EQ(f->SetParamValue(p, 0.0f), S_OK);
    ASSERT_EQ(f->SetParamValue(p + 1, 0.0f), S_OK);
    f->Release();
  }, 150);
  const size_t n = m_out[1].size();
  ASSERT_GE(n, 44100u);
  Expect(1, n - 1024, n, [](size_t) { return 0.0; }, "output 1 silent");
  EXPECT_TRUE(mix->ClearAutomation());
}

// The filters of the play graph that pass the test, in the graph's order.
template <class T>
std::vector<T*> GraphFilters(CAudDocument* doc, const std::function<bool(IBaseFilter*)>& want) {
  std::vector<T*> v;
  IGraphBuilder* b = doc->GetGraphBuilder();
  if (!b) return v;
  IEnumFilters* e = nullptr;
  if (SUCCEEDED(b->EnumFilters(&e)) && e) {
    IBaseFilter* f = nullptr;
    ULONG got = 0;
    while (e->Next(1, &f, &got) == S_OK && got == 1) {
      if (want(f)) v.push_back(static_cast<T*>(f));
      f->Release();
    }
    e->Release();
  }
  b->Release();
  return v;
}

TEST_F(DriverFxTest, TheMatchersLearnTheirBlockSizes) {
  // An effect on track 1's insert, on aux 0's loop and on output 1's master:
  // three matchers, one behind each chain.
  ASSERT_TRUE(m_doc->GetFxInsert(1, TRUE)->GetChain()->Insert(-1, &CLSID_TestGainHalf));
  IFxLoop* loop = m_doc->GetFxLoop(0);
  loop->SetOutputBus(0);
  m_doc->GetTrack(2, FALSE)->SetUseAuxBus(0, TRUE);
  ASSERT_TRUE(loop->GetChain()->Insert(-1, &CLSID_TestGainHalf));
  ASSERT_TRUE(m_doc->GetFxMaster(1)->GetChain()->Insert(-1, &CLSID_TestGainHalf));
  Play();
  std::vector<IBaseFilter*> matchers = GraphFilters<IBaseFilter>(m_doc.get(), [](IBaseFilter* f) {
    CLSID c{};
    return SUCCEEDED(f->GetClassID(&c)) && c == CLSID_BufferMatcher;
  });
  ASSERT_EQ(matchers.size(), 3u);
  std::vector<LONG> sizes;
  for (IBaseFilter* f : matchers) {
    IBufferMatcher* m = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IBufferMatcher, (void**)&m), S_OK);
    sizes.push_back(static_cast<CBufferMatcher*>(m)->GetBlockSize());
    m->Release();
  }
  std::sort(sizes.begin(), sizes.end());
  // The track's matcher takes the track's mono float blocks (4 bytes a
  // frame); the loop's and the master's the stereo mix (8 bytes a frame).
  EXPECT_GT(sizes[0], 0);
  EXPECT_EQ(sizes[0] % 4, 0);
  EXPECT_EQ(sizes[1], 2 * sizes[0]);
  EXPECT_EQ(sizes[2], 2 * sizes[0]);
}

}  // namespace

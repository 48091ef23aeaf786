// A document's graph built, prerolled and played on devices with a stepped
// clock: the mix at the ports against a double-precision reference, the
// graph's shape, positions, loops and a source that falls behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "ClipTestSupport.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudioRenderer.h"
#include "CFileRef.h"
#include "CFilterGraph.h"
#include "CMainMixer.h"
#include "CRecordSide.h"
#include "CRegion.h"
#include "CTrackSource.h"
#include "GraphTestSupport.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace graphtest;
using sonadrive::CFilterGraph;
using sonadrive::CMainMixer;
using sonadrive::CTrackSource;
using sonadrive::CTrackSrcStream;

constexpr int kRate = 44100;

// A tone of its own for each clip: a sum of two sines, quiet enough that
// the clip gain of velocity 127 (8) and the sum of two tracks stay inside 16 bits.
std::vector<int> Tone(int n, double f1, double f2) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++)
    v[(size_t)i] = (int)std::lround(1200 * std::sin(2 * M_PI * f1 * i / kRate) + 800 * std::sin(2 * M_PI * f2 * i / kRate));
  return v;
}

class PlayGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_dir = fmtest::MakeTempDir("playgraph");
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
  }
  void TearDown() override {
    if (m_graph) {
      m_graph->Teardown();
      m_graph->NonDelegatingRelease();
    }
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
  CAudTrack* Track(int n, int out, const std::vector<int>& samples, LONG at = 0) {
    CAudTrack* t = m_doc->GetTrack(n, TRUE);
    EXPECT_TRUE(t->SetOutputChannel(out));
    EXPECT_TRUE(t->Add(at, Clip(samples)));
    return t;
  }
  // The three tracks of the mixing scenario: 1 (16-bit) and 2 (trim 0.5) on
  // output 0, 3 (phase inverted) on output 1.
  void ThreeTracks(int n) {
    m_x[0] = Tone(n, 440, 1310);
    m_x[1] = Tone(n, 660, 95);
    m_x[2] = Tone(n, 880, 3000);
    Track(1, 0, m_x[0]);
    Track(2, 0, m_x[1])->SetTrim(0.5f);
    Track(3, 1, m_x[2])->SetInPhase(FALSE);
  }
  void Build() {
    HRESULT hr = S_OK;
    m_graph = new CFilterGraph(m_doc.get(), &hr);
    m_graph->NonDelegatingAddRef();
    m_graph->SetAttached(TRUE);
    ASSERT_EQ(m_graph->Prepare(), S_OK);
  }
  CTrackSource* Source() { return m_graph->GetTrackSource(); }
  // Waits until the worker has filled every ring again.
  void WaitForWorker() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int ring = 0;
    for (int i = 0; i < Source()->GetStreamCount(); i++) ring = std::max(ring, Source()->GetStream(i)->GetRingSize());
    while (Source()->GetQueuedBlocks() < ring && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // The devices play one buffer at a time; each time the service refills.
  void Play(int nBuffers) {
    for (int i = 0; i < nBuffers; i++) {
      WaitForWorker();
      const int q = m_dev.Queued();
      ASSERT_EQ(m_dev.Complete(1), 1);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (m_dev.Queued() < q && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      ASSERT_EQ(m_dev.Queued(), q) << "buffer " << i;
    }
  }
  void Start() {
    ASSERT_EQ(m_graph->PreRoll(), S_OK);
    ASSERT_EQ(m_graph->Run(), S_OK);
  }
  // The three tracks scrubbed in blocks of 256 frames, started at a position.
  void StartScrubbing(LONG lPosition) {
    ThreeTracks(kRate);
    m_dev.m_bScrub = TRUE;
    m_dev.m_lScrubBytes = 1024;
    Build();
    ASSERT_EQ(m_graph->SetPosition(lPosition), S_OK);
    Start();
  }
  // The double-precision mix of the scenario at song sample s: port 0 left,
  // right, port 1 left, right, in 16-bit steps before rounding.
  std::vector<double> Mix(LONG s) const {
    float l, r;
    AudPanToStereoVolume(0.5f, &l, &r);
    auto x = [&](int t) { return s >= 0 && s < (LONG)m_x[t].size() ? (double)m_x[t][(size_t)s] : 0.0; };
    const double g = AudMidiVelToGain(32767 * 127 / 32767);
    const double a = std::round(x(0) * g);   // the voice mixer's 16-bit sample
    const double b = x(1) * g * 0.5, c = -x(2) * g;
    return {(a + b) * l, (a + b) * r, c * l, c * r};
  }
  // Every frame of the captures from frame f0 against the mix from song sample s0.
  void ExpectMix(const std::vector<int16_t>& p0, const std::vector<int16_t>& p1, size_t f0, LONG s0, size_t frames) {
    ASSERT_GE(p0.size(), 2 * (f0 + frames));
    ASSERT_GE(p1.size(), 2 * (f0 + frames));
    int bad = 0;
    for (size_t f = 0; f < frames && bad < 5; f++) {
      std::vector<double> m = Mix(s0 + (LONG)f);
      const int got[4] = {p0[2 * (f0 + f)], p0[2 * (f0 + f) + 1], p1[2 * (f0 + f)], p1[2 * (f0 + f) + 1]};
      for (int c = 0; c < 4; c++)
        if (std::fabs(got[c] - m[(size_t)c]) > 1.0) {
          ADD_FAILURE() << "frame " << f << " channel " << c << ": " << got[c] << " vs " << m[(size_t)c];
          bad++;
        }
    }
  }

  CFakeDevices m_dev{2, kRate, 2, 4096};
  std::string m_dir;
  std::unique_ptr<CAudDocument> m_doc;
  std::vector<ClipPtr> m_clips;
  std::vector<int> m_x[3];
  CFilterGraph* m_graph = nullptr;
};

std::string FilterName(IBaseFilter* f) {
  FILTER_INFO info{};
  f->QueryFilterInfo(&info);
  if (info.pGraph) info.pGraph->Release();
  std::string s;
  for (int i = 0; info.achName[i]; i++) s += (char)info.achName[i];
  return s;
}

TEST_F(PlayGraphTest, TheGraphHasASourceAMixerPerOutputAndTheRenderer) {
  ThreeTracks(1000);
  CAudTrack* archived = Track(4, 0, Tone(1000, 100, 200));
  archived->SetArchive(TRUE);
  Build();
  std::vector<std::string> names;
  IEnumFilters* e = nullptr;
  ASSERT_EQ(m_graph->GetGraphBuilder()->EnumFilters(&e), S_OK);
  IBaseFilter* f = nullptr;
  while (e->Next(1, &f, nullptr) == S_OK) {
    names.push_back(FilterName(f));
    f->Release();
  }
  e->Release();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Mixer", "Mixer 0001", "Render", "Source"}));
  ASSERT_EQ(m_graph->GetMainMixerCount(), 2);
  CMainMixer* out0 = m_graph->GetMainMixerAt(0);
  ASSERT_EQ(out0->GetTrackInputCount(), 2);
  EXPECT_EQ(out0->GetInputTrack(0), 1);
  EXPECT_EQ(out0->GetInputTrack(1), 2);
  EXPECT_EQ(out0->GetInputFloat(0), 0) << "track 1 needs no gain processing";
  EXPECT_EQ(out0->GetInputFloat(1), 1) << "trim 0.5";
  EXPECT_EQ(m_graph->GetMainMixerAt(1)->GetInputFloat(0), 1) << "phase inverted";
  // Pins follow the dictionary: the archived track keeps its unconnected pin.
  ASSERT_EQ(Source()->GetStreamCount(), 4);
  EXPECT_TRUE(Source()->GetStream(2)->IsConnected());
  EXPECT_FALSE(Source()->GetStream(3)->IsConnected());
  EXPECT_EQ(m_graph->GetTrackStream(4), Source()->GetStream(3));

  // The graph's own parameters: the track inputs of both mixers in order.
  ULONG n = 0;
  ASSERT_EQ(m_graph->GetParamCount(&n), S_OK);
  EXPECT_EQ(n, 6u);
  WCHAR* w = nullptr;
  ULONG len = 0;
  ASSERT_EQ(m_graph->GetParamName(4, &w, &len), S_OK) << "the second mixer's first track volume";
  std::string s;
  for (ULONG c = 0; c + 1 < len; c++) s += (char)w[c];
  CoTaskMemFree(w);
  EXPECT_EQ(s, "Track4.Vol");   // track number 3, named from 1
  float v = 0;
  EXPECT_EQ(m_graph->GetParamValue(6, &v), E_INVALIDARG);

  // Stream types: one type each; a 16-bit stream refuses float.
  CMediaType mt;
  EXPECT_EQ(Source()->GetStream(0)->GetMediaType(1, &mt), VFW_S_NO_MORE_ITEMS);
  CMediaType f32 = AudioType(WAVE_FORMAT_IEEE_FLOAT, 1);
  EXPECT_NE(Source()->GetStream(0)->CheckMediaType(&f32), S_OK);

  // A changed need for float rebuilds on the next Prepare.
  m_doc->GetTrack(1, FALSE)->SetVelPlus(1);
  ASSERT_EQ(m_graph->Prepare(), S_OK);
  EXPECT_EQ(m_graph->GetMainMixerAt(0)->GetInputFloat(0), 1);
}

TEST_F(PlayGraphTest, EachMainMixerHoldsTheOptionOfItsOutputsMaster) {
  ThreeTracks(1000);
  IFxMaster* master = m_doc->GetFxMaster(1);
  ASSERT_NE(master, nullptr);
  master->SetOption(3);
  Build();
  ASSERT_EQ(m_graph->GetMainMixerCount(), 2);
  for (int i = 0; i < 2; i++) {
    CMainMixer* m = m_graph->GetMainMixerAt(i);
    EXPECT_EQ(m->GetMasterOption(), m->GetOutputPort() == 1 ? 3 : 0) << "output " << m->GetOutputPort();
  }
}

TEST_F(PlayGraphTest, ThreeTracksPlayToTwoPortsAsTheirMix) {
  struct Config {
    LONG bytes;
    int buffers;
  } configs[] = {{1024, 2}, {49152, 6}, {4096, 4}};
  std::vector<int16_t> first0, first1;
  ThreeTracks(2 * kRate);
  for (Config c : configs) {
    SCOPED_TRACE("buffer bytes " + std::to_string(c.bytes) + ", buffers " + std::to_string(c.buffers));
    CFakeDevices dev(2, kRate, 2, c.bytes);
    dev.m_config.nWaveOutBuffers = c.buffers;
    dev.m_nQueueCount = c.buffers;
    if (m_graph) {
      m_graph->Teardown();
      m_graph->NonDelegatingRelease();
      m_graph = nullptr;
    }
    Build();
    ASSERT_EQ(m_graph->PreRoll(), S_OK);
    EXPECT_EQ(dev.Queued(), c.buffers) << "the preroll fills the devices' queue";
    ASSERT_EQ(m_graph->Run(), S_OK);
    const LONG frames = c.bytes / 4;
    const int n = (int)((2 * kRate + 1000) / frames) + 1;
    for (int i = 0; i < n; i++) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      int ring = 0;
      for (int k = 0; k < Source()->GetStreamCount(); k++) ring = std::max(ring, Source()->GetStream(k)->GetRingSize());
      while (Source()->GetQueuedBlocks() < ring && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      const int q = dev.Queued();
      ASSERT_EQ(dev.Complete(1), 1);
      while (dev.Queued() < q && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      ASSERT_EQ(dev.Queued(), q);
    }
    EXPECT_EQ(m_graph->Pump(), S_OK);
    ASSERT_EQ(m_graph->Stop(), S_OK);
    std::vector<int16_t> p0 = dev.Capture(0), p1 = dev.Capture(1);
    ExpectMix(p0, p1, 0, 0, 2 * kRate + 500);
    p0.resize(2 * (2 * kRate + 500));
    p1.resize(2 * (2 * kRate + 500));
    if (first0.empty()) {
      first0 = p0;
      first1 = p1;
    } else {
      EXPECT_TRUE(p0 == first0 && p1 == first1) << "the same bytes at every buffer size";
    }
  }
}

TEST_F(PlayGraphTest, SetPositionWhilePrerolledRefillsFromThere) {
  ThreeTracks(kRate);
  Build();
  ASSERT_EQ(m_graph->SetPosition(1000), S_OK) << "stopped: the start moves";
  ASSERT_EQ(m_graph->PreRoll(), S_OK);
  m_dev.ClearCaptures();
  ASSERT_EQ(m_graph->SetPosition(20000), S_OK);
  EXPECT_EQ(m_graph->GetTransportState(), CFilterGraph::TRANSPORT_PREROLLED);
  EXPECT_EQ(m_dev.StartPosition(), 20000);
  ASSERT_EQ(m_graph->Run(), S_OK);
  Play(8);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  ExpectMix(m_dev.Capture(0), m_dev.Capture(1), 0, 20000, 8 * 1024);
}

TEST_F(PlayGraphTest, LoopPlayCapturesTheSpanOncePerPass) {
  ThreeTracks(3 * kRate);
  m_dev.m_lLoopFrom = kRate;
  m_dev.m_lLoopThru = 2 * kRate;
  Build();
  ASSERT_EQ(m_graph->SetPosition(kRate), S_OK);
  Start();
  Play(3 * kRate / 1024 + 2);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  std::vector<int16_t> p0 = m_dev.Capture(0), p1 = m_dev.Capture(1);
  for (int pass = 0; pass < 3; pass++) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    ExpectMix(p0, p1, (size_t)pass * kRate, kRate, kRate);
  }
}

TEST_F(PlayGraphTest, ALoopShorterThanABlockIsSeamless) {
  ThreeTracks(kRate);
  m_dev.m_lLoopFrom = 5000;
  m_dev.m_lLoopThru = 5300;   // 300 frames in a block of 1024
  Build();
  ASSERT_EQ(m_graph->SetPosition(5000), S_OK);
  Start();
  Play(6);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  std::vector<int16_t> p0 = m_dev.Capture(0), p1 = m_dev.Capture(1);
  for (int pass = 0; pass < 20; pass++) ExpectMix(p0, p1, (size_t)pass * 300, 5000, 300);
}

// Locked to a time master (chase lock on), each block is a wave buffer plus
// the lock's correction, every track stream alike, and the lock records the
// drift of each block; the streams go on from where the longer block ended.
// Without the chase lock, or without a master, blocks stay a wave buffer.
TEST_F(PlayGraphTest, ChaseLockedBlocksTakeTheLocksCorrection) {
  struct Case {
    BOOL master;
    int smpteMode;
    LONG correction;
  } cases[] = {{TRUE, 1, 3}, {TRUE, 1, -5}, {TRUE, 0, 3}, {FALSE, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("master " + std::to_string(c.master) + ", mode " + std::to_string(c.smpteMode) + ", correction " +
                 std::to_string(c.correction));
    if (m_graph) {
      m_graph->Teardown();
      m_graph->NonDelegatingRelease();
      m_graph = nullptr;
    }
    m_clips.clear();
    m_doc.reset(CAudDocument::Create());
    ThreeTracks(kRate);
    m_dev.m_bTimeMaster = c.master;
    m_dev.m_config.nSmpteMode = c.smpteMode;
    m_dev.m_lCorrection = c.correction;
    m_dev.m_lDrift = 2;
    m_dev.m_drifts.clear();
    m_dev.ClearCaptures();
    Build();
    Start();
    Play(6);
    ASSERT_EQ(m_graph->Stop(), S_OK);
    const bool locked = c.master && c.smpteMode;
    const LONG block = 1024 + (locked ? c.correction : 0);
    std::vector<int16_t> p0 = m_dev.Capture(0), p1 = m_dev.Capture(1);
    ASSERT_EQ(p0.size() % (2 * (size_t)block), 0u) << "blocks of " << block << " frames";
    ExpectMix(p0, p1, 0, 0, p0.size() / 2);
    if (locked) {
      EXPECT_EQ(m_dev.m_lChaseFrames, 1024) << "asked for one wave buffer";
      // One drift a block computed: those played and those still in the rings.
      EXPECT_GE(m_dev.m_drifts.size(), p0.size() / 2 / (size_t)block);
      EXPECT_EQ(std::count(m_dev.m_drifts.begin(), m_dev.m_drifts.end(), 2L), (long)m_dev.m_drifts.size());
    } else {
      EXPECT_TRUE(m_dev.m_drifts.empty());
    }
  }
}

// Waits up to ten seconds for a condition of the service thread's work.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return done();
}

// The wave buffers grew twelvefold under a graph that was built and played,
// and nobody marked it for rebuilding: its streams' buffers no longer hold a
// block. The fill fails and playback ends; nothing is written past them.
TEST_F(PlayGraphTest, ABlockLargerThanItsStreamBufferFailsTheFill) {
  // Float streams: a 16-bit block is bounded by the voice mixer's own size.
  Track(1, 0, Tone(kRate, 440, 1310))->SetTrim(0.5f);
  Track(2, 1, Tone(kRate, 880, 3000))->SetInPhase(FALSE);
  Build();
  Start();
  Play(2);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  EXPECT_FALSE(m_graph->IsStreamFailed());
  m_dev.SetOutputBufferBytes(12 * 4096);
  m_dev.ClearCaptures();
  m_graph->PreRoll();
  EXPECT_TRUE(m_graph->IsStreamFailed()) << "the preroll's blocks failed";
  EXPECT_EQ(m_graph->Pump(), E_FAIL);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  EXPECT_TRUE(m_dev.Capture(0).empty() && m_dev.Capture(1).empty()) << "no block reached the devices";
}

TEST_F(PlayGraphTest, AHalfDuplexCardThatRunsDryBeforeATakeRecordsItAndPlaysOnAfterIt) {
  ThreeTracks(kRate);
  struct Case {
    const char* what;
    bool halfDuplex, arm, punch;
    bool records;   // the card turns to recording; otherwise playback ends
  } cases[] = {
      {"half duplex with a take ahead", true, true, true, true},
      {"full duplex", false, true, true, false},
      {"half duplex, nothing armed", true, false, true, false},
      {"half duplex, no take", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_dev.m_bHalfDuplex = c.halfDuplex;
    m_dev.m_nToInput = m_dev.m_nToOutput = 0;
    Build();
    sonadrive::CRecordSide* rec = m_graph->GetRecordSide();
    ASSERT_EQ(rec->Init(4), S_OK);
    if (c.arm) {
      ASSERT_EQ(rec->Arm(0, TRUE), S_OK);
    }
    if (c.punch) {
      ASSERT_EQ(rec->SetAutoPunch(4096, 8192), S_OK);
    }
    ASSERT_EQ(m_graph->StartRecord(), S_OK);
    Start();
    // The card plays what it holds and runs dry.
    WaitForWorker();
    ASSERT_GT(m_dev.Complete(m_dev.Queued()), 0);
    if (!c.records) {
      EXPECT_TRUE(Eventually([&] { return m_graph->IsStreamFailed() != FALSE; })) << "playback ends";
      EXPECT_EQ(m_dev.m_nToInput.load(), 0);
    } else {
      ASSERT_TRUE(Eventually([&] { return m_dev.m_nToInput.load() == 1; }));
      EXPECT_FALSE(m_graph->IsStreamFailed());
      EXPECT_TRUE(rec->IsPunchedIn());
      EXPECT_EQ(m_dev.StartPosition(), 4096) << "the input starts at the take";
      // Inside the take the input ran dry only because the engine had not
      // handed it on yet: handed on and queued again, it records on.
      m_dev.DrainInput(6000);
      ASSERT_TRUE(Eventually([&] { return m_dev.InputQueued() > 0; }));
      EXPECT_TRUE(rec->IsPunchedIn());
      EXPECT_EQ(m_dev.m_nToOutput.load(), 0);
      // Past the take the input runs dry: the card plays again from the take's end.
      m_dev.ClearCaptures();
      m_dev.DrainInput(8192);
      ASSERT_TRUE(Eventually([&] { return m_dev.m_nToOutput.load() == 1; }));
      EXPECT_FALSE(rec->IsPunchedIn());
      EXPECT_EQ(m_dev.StartPosition(), 8192);
      ASSERT_TRUE(Eventually([&] { return m_dev.Queued() >= 4; }));
      ExpectMix(m_dev.Capture(0), m_dev.Capture(1), 0, 8192, 4 * 1024);
      EXPECT_EQ(m_dev.m_nToInput.load(), 1) << "once";
    }
    ASSERT_EQ(m_graph->Stop(), S_OK);
    m_graph->Teardown();
    m_graph->NonDelegatingRelease();
    m_graph = nullptr;
    m_dev.ClearCaptures();
  }
}

// Loop passes narrowed by the auto punch: each pass the card turns to
// recording at the punch-in and back to playing at the punch-out.
TEST_F(PlayGraphTest, AHalfDuplexCardSwitchesTwiceInEachLoopPassOfAnAutoPunch) {
  ThreeTracks(kRate);
  m_dev.m_bHalfDuplex = TRUE;
  m_dev.m_lLoopFrom = 2048;
  m_dev.m_lLoopThru = 12288;
  m_dev.m_nToInput = m_dev.m_nToOutput = 0;
  Build();
  sonadrive::CRecordSide* rec = m_graph->GetRecordSide();
  ASSERT_EQ(rec->Init(4), S_OK);
  ASSERT_EQ(rec->Arm(0, TRUE), S_OK);
  ASSERT_EQ(rec->SetAutoPunch(4096, 8192), S_OK);
  ASSERT_EQ(m_graph->StartRecord(), S_OK);
  ASSERT_EQ(m_graph->SetPosition(2048), S_OK);
  Start();
  for (int pass = 1; pass <= 3; pass++) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    // The card plays up to the take and runs dry there.
    WaitForWorker();
    ASSERT_GT(m_dev.Complete(m_dev.Queued()), 0);
    ASSERT_TRUE(Eventually([&] { return m_dev.m_nToInput.load() == pass; }));
    EXPECT_TRUE(rec->IsPunchedIn());
    EXPECT_EQ(m_dev.StartPosition(), 4096) << "the input starts at the punch-in";
    // At the punch-out it plays again, refilled from there to the loop's end.
    m_dev.ClearCaptures();
    m_dev.DrainInput(8192);
    ASSERT_TRUE(Eventually([&] { return m_dev.m_nToOutput.load() == pass; }));
    EXPECT_FALSE(rec->IsPunchedIn());
    EXPECT_EQ(m_dev.StartPosition(), 8192);
    ASSERT_TRUE(Eventually([&] { return m_dev.Queued() >= 4; }));
    ExpectMix(m_dev.Capture(0), m_dev.Capture(1), 0, 8192, 4 * 1024);
    EXPECT_FALSE(m_graph->IsStreamFailed());
  }
  // Three takes recorded, the fourth pass's to come.
  EXPECT_EQ(rec->GetBoundaries(), (std::vector<LONG>{4096, 8192, 4096, 8192, 4096, 8192, 4096, 8192}));
  EXPECT_EQ(rec->GetTakeIndex(), 6);
  ASSERT_EQ(m_graph->Stop(), S_OK);
}

TEST_F(PlayGraphTest, ASourceThatFallsBehindEndsPlaybackUntilTheNextStart) {
  ThreeTracks(4 * kRate);
  Build();
  Start();
  Play(4);
  Source()->PauseWorker();   // the worker is held: the rings run dry
  for (int i = 0; i < 200 && !m_graph->IsStreamFailed(); i++) {
    m_dev.Complete(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(m_graph->IsStreamFailed());
  IMediaEvent* events = nullptr;
  ASSERT_EQ(m_graph->GetGraphBuilder()->QueryInterface(IID_IMediaEvent, (void**)&events), S_OK);
  long code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  bool aborted = false;
  while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
    if (code == EC_ERRORABORT) aborted = true;
  events->Release();
  EXPECT_TRUE(aborted);
  EXPECT_EQ(m_graph->Pump(), E_FAIL);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  // A new start plays again.
  m_dev.ClearCaptures();
  ASSERT_EQ(m_graph->SetPosition(1000), S_OK);
  Start();
  EXPECT_FALSE(m_graph->IsStreamFailed());
  Play(4);
  EXPECT_EQ(m_graph->Pump(), S_OK);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  ExpectMix(m_dev.Capture(0), m_dev.Capture(1), 0, 1000, 4 * 1024);
  EXPECT_FALSE(m_dev.m_bTimingUnpaired) << "a pass of a failed stream stops its timing too";
}

// The processor meter times each service pass, the disk meter each block
// the source computes, every start with its stop.
TEST_F(PlayGraphTest, TheMetersTimeEveryServicePassAndEveryBlockComputed) {
  ThreeTracks(kRate);
  Build();
  ASSERT_EQ(m_graph->PreRoll(), S_OK);
  const int ring = Source()->GetStream(0)->GetRingSize();
  EXPECT_GE(m_dev.m_nDiskTimings.load(), ring - 1 + 4) << "the preroll's blocks";
  ASSERT_EQ(m_graph->Run(), S_OK);
  const int passes = m_dev.m_nProcessorTimings, blocks = m_dev.m_nDiskTimings;
  // A pass serves every buffer returned by the time it looks again: each
  // buffer is returned only once the pass that refilled the last has ended.
  for (int i = 0; i < 8; i++) {
    Play(1);
    const int seen = m_dev.m_nProcessorTimings;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_dev.m_nProcessorTimings == seen && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // The worker computes the blocks played again on its own thread.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Source()->GetQueuedBlocks() < ring && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  ASSERT_EQ(m_graph->Stop(), S_OK);
  EXPECT_GE(m_dev.m_nProcessorTimings - passes, 8) << "a pass per buffer returned at least";
  EXPECT_GE(m_dev.m_nDiskTimings - blocks, 8) << "a block per buffer played at least";
  EXPECT_FALSE(m_dev.m_bTimingUnpaired);
}

}  // namespace

namespace {

// The engine's transport and the user's faders on other threads than the
// devices' while blocks stream: nothing races (run under ThreadSanitizer).
TEST_F(PlayGraphTest, TransportAndParametersFromOtherThreadsWhilePlaying) {
  ThreeTracks(4 * kRate);
  Build();
  std::atomic<bool> done{false};
  std::thread device([&] {
    while (!done) {
      m_dev.Complete(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  std::thread faders([&] {
    for (int i = 0; !done; i++) {
      m_graph->SetParamValue((ULONG)(i % 6), (float)(i % 100) / 100.0f);
      const ULONG idx = (ULONG)(i % 6);
      m_graph->SetEnvelopeMode(&idx, 1, i & 1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (int i = 0; i < 15; i++) {
    ASSERT_EQ(m_graph->SetPosition(i * 3000), S_OK);
    ASSERT_EQ(m_graph->PreRoll(), S_OK);
    ASSERT_EQ(m_graph->Run(), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_graph->SetPosition(i * 5000);   // running: moves the next start only
    m_graph->Pump();
    ASSERT_EQ(m_graph->Stop(), S_OK);
  }
  done = true;
  device.join();
  faders.join();
  EXPECT_FALSE(m_dev.Capture(0).empty());
}

}  // namespace

namespace {

TEST_F(PlayGraphTest, WithoutTracksTheDevicesStartAndNoBlockIsPulled) {
  Build();
  ASSERT_EQ(Source()->GetStreamCount(), 0);
  EXPECT_EQ(m_graph->GetMainMixerCount(), 0);
  ASSERT_NE(m_graph->GetRenderer(), nullptr);
  Start();
  EXPECT_TRUE(m_graph->GetRenderer()->HaveDevicesStarted());
  EXPECT_TRUE(m_graph->GetRenderer()->IsServiceSuspended()) << "no output port open";
  EXPECT_EQ(m_graph->Stop(), S_OK);
}

TEST_F(PlayGraphTest, ClipVolumeAndVelocityOffsetMakeTheClipGain) {
  // Velocity (clip volume + 256 x offset, limited to 0..32767) x 127 / 32767.
  struct Case {
    int volume, velPlus;
    int velocity;
  } cases[] = {{32767, 1, 127}, {0, -1, 0}, {16384, 0, 63}, {32000, 3, 127}, {200, -1, 0}};
  std::vector<int> x = Tone(4096, 300, 700);
  for (size_t i = 0; i < std::size(cases); i++) {
    CAudTrack* t = Track((int)i + 1, (int)(i % 2), x);
    t->GetAt(0)->SetVolume(cases[i].volume);
    t->SetVelPlus(cases[i].velPlus);
  }
  Build();
  Start();
  Play(2);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  // Port 0 carries cases 0, 2, 4; port 1 cases 1 and 3.
  std::vector<int16_t> p[2] = {m_dev.Capture(0), m_dev.Capture(1)};
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  for (int port = 0; port < 2; port++)
    for (int f = 0; f < 2048; f += 97) {
      double want = 0;
      for (size_t i = (size_t)port; i < std::size(cases); i += 2) want += x[(size_t)f] * AudMidiVelToGain(cases[i].velocity);
      EXPECT_NEAR(p[port][(size_t)(2 * f)], want * l, 1.0) << "port " << port << " frame " << f;
    }
}

TEST_F(PlayGraphTest, WhileScrubbingTheSameBlockRepeatsUntilScrubToMovesIt) {
  StartScrubbing(3000);
  Play(3);
  std::vector<int16_t> p0 = m_dev.Capture(0), p1 = m_dev.Capture(1);
  for (size_t b = 0; b < 3; b++) ExpectMix(p0, p1, b * 256, 3000, 256);
  Source()->PauseWorker();
  Source()->ScrubTo(9000);
  Source()->FlushStreams();
  m_dev.ClearCaptures();
  ASSERT_EQ(m_graph->Stop(), S_OK);
  ASSERT_EQ(m_graph->SetPosition(9000), S_OK);
  Start();
  Play(2);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  ExpectMix(m_dev.Capture(0), m_dev.Capture(1), 0, 9000, 256);
  ExpectMix(m_dev.Capture(0), m_dev.Capture(1), 256, 9000, 256);
}

// The worker held while scrubbing (for a move, or on a busy machine) lets
// the ring run dry: the devices go without a block until it fills again,
// and the scrub plays on from there.
TEST_F(PlayGraphTest, WhileScrubbingARingThatRunsDryWaitsForTheWorker) {
  StartScrubbing(3000);
  Play(2);
  WaitForWorker();
  Source()->PauseWorker();
  // The ring's two blocks, then a refill that finds none.
  for (int i = 0; i < 3; i++) {
    const LONG passes = m_graph->GetRenderer()->GetPassCount();
    ASSERT_EQ(m_dev.Complete(1), 1) << "buffer " << i;
    ASSERT_TRUE(Eventually([&] { return m_graph->GetRenderer()->GetPassCount() > passes; })) << "buffer " << i;
  }
  EXPECT_EQ(m_dev.Queued(), 0);
  EXPECT_FALSE(m_graph->IsStreamFailed()) << "scrubbing goes on";
  EXPECT_EQ(m_graph->Pump(), S_OK);
  Source()->ScrubTo(9000);
  Source()->ResumeWorker();
  WaitForWorker();
  m_dev.ClearCaptures();
  m_dev.Wake();
  ASSERT_TRUE(Eventually([&] { return m_dev.Queued() == 1; }));
  Play(2);
  ASSERT_EQ(m_graph->Stop(), S_OK);
  for (size_t b = 0; b < 3; b++) ExpectMix(m_dev.Capture(0), m_dev.Capture(1), b * 256, 9000, 256);
}

}  // namespace

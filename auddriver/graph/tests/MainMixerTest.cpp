// The main mixer and its base: blocks from pushed inputs into a sink, with
// volumes, pans, envelopes, mute and solo, and the base's queueing rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AudGainLaws.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CFilterGraph.h"
#include "CMainMixer.h"
#include "DriverGraphIds.h"
#include "GraphTestSupport.h"
#include "TestEnv.h"
#include "com/ObjBase.h"

namespace {

using namespace graphtest;

// The time is in units of 100 ns. Sample 6 lies at 1360.5 units: rounded up to 1361 it converts
// back to 6.002 and truncates to 6, while 1360 would give 5.998 and truncate to 5. The product is
// taken in 64 bits, as 32 would overflow from sample 215 on.
AUTOMATIONPOINTREC Point(LONG sample, float value, LONG shape = 0) {
  // Rounded up, so that the mixer's truncation comes back to the sample.
  return AUTOMATIONPOINTREC{((LONGLONG)sample * UNITS + 44099) / 44100, value, shape};
}

// SetUp makes the document and the graphs, and Build adds the filters and connects them. A test
// then pushes blocks into m_sources and reads the mix from the sink. The fixture holds its own
// reference to each filter, so the plain pointers stay usable until TearDown.
class MainMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    HRESULT hr = S_OK;
    m_graph = new sonadrive::CFilterGraph(m_doc.get(), &hr);
    // The object starts with a count of zero. This is the fixture's own reference, given back in
    // TearDown.
    m_graph->NonDelegatingAddRef();
    // There are two graphs: m_graph is the driver's object, which the mixer is constructed with,
    // and m_builder is the platform's graph manager, which holds, connects and runs the filters.
    m_builder = NewGraphBuilder();
    ASSERT_NE(m_builder, nullptr);
  }
  void TearDown() override {
    if (m_control) {
      // Streaming stops before the filters lose the fixture's references. The pointer is null in
      // tests that do not call Build, hence the check.
      m_control->Stop();
      m_control->Release();
    }
    for (auto* s : m_sources) s->Release();
    if (m_mixer) m_mixer->Release();
    if (m_sink) m_sink->Release();
    if (m_builder) m_builder->Release();
    // The order reverses SetUp: the mixer was constructed with this graph and the graph with the
    // document, so the mixer goes first and the document last.
    m_graph->NonDelegatingRelease();
    m_doc.reset();
  }
  // A mixer of the track inputs (float flags) and aux returns, each fed by a
  // push source, into a sink; the graph runs.
  void Build(std::vector<int> floats, int nAux = 0, bool run = true, std::vector<int> required = {}) {
    HRESULT hr = S_OK;
    m_mixer = new CMainMixer(m_graph, (int)floats.size(), nAux, &hr);
    m_mixer->AddRef();
    ASSERT_EQ(m_builder->AddFilter(m_mixer, u"Mixer"), S_OK);
    // Track inputs come first and the aux returns follow them.
    const int n = (int)floats.size() + nAux;
    for (int i = 0; i < n; i++) {
      const bool bTrack = i < (int)floats.size();
      if (bTrack) {
        // The track and the sample kind are set before the pins are connected, because an input
        // refuses a type of the other kind.
        m_mixer->SetInputTrack(i, i);
        m_mixer->SetInputFloat(i, floats[(size_t)i]);
        m_doc->GetTrack(i, TRUE);
      } else {
        // Bus numbers start again at 0: with two tracks and one return, input 2 is the return of
        // bus 0.
        m_mixer->SetInputTrack(i, i - (int)floats.size());
      }
      // A list shorter than the number of inputs leaves the remaining pins at their default.
      if (i < (int)required.size()) m_mixer->GetInputPin(i)->SetRequired(required[(size_t)i]);
      // Tracks are mono, in 16 bits or float by their flag, and returns are stereo float.
      // Build({0, 1}, 1) thus gives mono PCM, mono float and stereo float.
      CMediaType mt = AudioType(bTrack && !floats[(size_t)i] ? WAVE_FORMAT_PCM : WAVE_FORMAT_IEEE_FLOAT, bTrack ? 1 : 2);
      auto* s = new CPushSource(mt);
      s->AddRef();
      m_sources.push_back(s);
      std::u16string name = u"Push";
      // The number keeps the filter names distinct. For a name already in the graph, AddFilter
      // returns a success code other than S_OK, and the check below would fail.
      for (char ch : std::to_string(i)) name += (char16_t)ch;
      ASSERT_EQ(m_builder->AddFilter(s, name.c_str()), S_OK);
      ASSERT_EQ(m_builder->ConnectDirect(s->Pin(), m_mixer->GetInputPin(i), &mt), S_OK) << i;
    }
    m_sink = new CSink;
    m_sink->AddRef();
    ASSERT_EQ(m_builder->AddFilter(m_sink, u"Sink"), S_OK);
    // The sink's pin takes any audio type, so the type named here decides the channel count. A
    // test that wants mono must set nFs before it calls Build.
    CMediaType out = AudioType(WAVE_FORMAT_IEEE_FLOAT, m_devices.m_config.nFs >= 5 ? 1 : 2);
    ASSERT_EQ(m_builder->ConnectDirect(m_mixer->GetOutputPin(), m_sink->Pin(), &out), S_OK);
    ASSERT_EQ(m_builder->QueryInterface(IID_IMediaControl, (void**)&m_control), S_OK);
    if (run) {
      ASSERT_EQ(m_control->Run(), S_OK);
    }
  }
  // Returns a copy taken under the sink's lock. Blocks that arrive later do not show in it, so a
  // test calls this again after further pushes.
  std::vector<CSink::Block> Blocks() {
    std::lock_guard<std::mutex> l(m_sink->m_blocksLock);
    return m_sink->m_blocks;
  }

  // Declared first, so it is constructed before the other members and destroyed after them: the
  // fake devices are installed as long as the document and the graph exist.
  CFakeDevices m_devices;
  std::unique_ptr<CAudDocument> m_doc;
  sonadrive::CFilterGraph* m_graph = nullptr;
  IGraphBuilder* m_builder = nullptr;
  IMediaControl* m_control = nullptr;
  CMainMixer* m_mixer = nullptr;
  // In input order: m_sources[i] feeds the mixer's input i.
  std::vector<CPushSource*> m_sources;
  CSink* m_sink = nullptr;
};

TEST_F(MainMixerTest, FullScale16BitTrackAtCentre) {
  Build({0});
  ASSERT_EQ(m_sources[0]->PushShorts(std::vector<int16_t>(16, 32767)), S_OK);
  auto b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  // 16 frames of two 4-byte floats make 128 bytes.
  EXPECT_EQ(b[0].length, 16 * 8);
  EXPECT_EQ(b[0].start, 0);
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  // At the centre both sides have the same gain, so one expected value serves all 32 samples. The
  // 1e-20 is far below what a float can resolve at this size.
  const float want = (float)(1e-20 + 32767.0 / 32768.0 * l);
  for (int i = 0; i < 32; i++) EXPECT_FLOAT_EQ(b[0].data[(size_t)i], want) << i;
  // The next block is stamped where this one ended.
  ASSERT_EQ(m_sources[0]->PushShorts(std::vector<int16_t>(441, 0)), S_OK);
  // 16 frames at 44100 Hz last 3628 units of 100 ns, with the fraction dropped.
  EXPECT_EQ(Blocks()[1].start, 16 * UNITS / 44100);
}

TEST_F(MainMixerTest, MuteAndSoloChooseTheInputsThatSound) {
  struct Case {
    int mute[3], solo[3];
    int sounding[3];
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{1, 0, 1}, {0, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {{1, 1, 0}, {1, 0, 0}, {1, 0, 0}},   // soloed sounds though muted
      {{0, 0, 0}, {1, 0, 1}, {1, 0, 1}},
  };
  // One running graph serves all the cases, so this also shows that changes of mute and solo take
  // effect on the next block.
  Build({1, 1, 1});
  for (const Case& c : cases) {
    for (int i = 0; i < 3; i++) {
      m_doc->GetTrack(i, FALSE)->SetMute(c.mute[i]);
      m_doc->GetTrack(i, FALSE)->SetSolo(c.solo[i]);
    }
    // Emptied for each case, so that the single block found below belongs to it.
    m_sink->m_blocks.clear();
    // Input i carries 2^i, so the sum tells who sounded.
    for (int i = 0; i < 3; i++) ASSERT_EQ(m_sources[(size_t)i]->PushFloats(std::vector<float>(4, (float)(1 << i))), S_OK);
    auto b = Blocks();
    ASSERT_EQ(b.size(), 1u);
    float l, r;
    AudPanToStereoVolume(0.5f, &l, &r);
    const int want = c.sounding[0] + 2 * c.sounding[1] + 4 * c.sounding[2];
    // Dividing by the centre gain leaves the sum of the inputs that sounded. With tracks 0 and 2
    // soloed that is 1 + 4 = 5.
    EXPECT_NEAR(b[0].data[0] / l, want, 1e-5);
  }
}

TEST_F(MainMixerTest, AnEnvelopePointSplitsTheBlock) {
  Build({1});
  // Parameters are numbered in pairs, volume then pan for each input, followed by the main left
  // and right volumes. With one input these are 0, 1, 2 and 3.
  const ULONG vol = 0;
  AUTOMATIONPOINTREC pts[2] = {Point(0, 1.0f), Point(6, 0.25f)};
  // There is one parameter index for each point, so two points of the same envelope repeat it.
  const ULONG idx[2] = {vol, vol};
  ASSERT_EQ(m_mixer->AddEnvelopePoints(idx, 2, pts), S_OK);
  ASSERT_EQ(m_sources[0]->PushFloats(std::vector<float>(10, 1.0f)), S_OK);
  auto b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  // Shape 0 holds a value until the next point: frames 0 to 5 have the volume 1 and frames 6 to 9
  // have 0.25, within one block. The index 2 * f picks the left samples.
  for (int f = 0; f < 10; f++) EXPECT_NEAR(b[0].data[(size_t)(2 * f)], (f < 6 ? 1.0 : 0.25) * l, 1e-6) << f;
}

TEST_F(MainMixerTest, AVolumeEnvelopeRampsPerSample) {
  Build({0});
  // Shape 1 ramps in a straight line to the next point. That point lies just past the 100 frames
  // pushed, so the last frame reaches 0.99.
  AUTOMATIONPOINTREC pts[2] = {Point(0, 0.0f, 1), Point(100, 1.0f)};
  const ULONG idx[2] = {0, 0};
  ASSERT_EQ(m_mixer->AddEnvelopePoints(idx, 2, pts), S_OK);
  // A pan ramp at the same time: both factors move.
  AUTOMATIONPOINTREC pans[2] = {Point(0, 0.0f, 1), Point(100, 1.0f)};
  const ULONG pidx[2] = {1, 1};
  ASSERT_EQ(m_mixer->AddEnvelopePoints(pidx, 2, pans), S_OK);
  ASSERT_EQ(m_sources[0]->PushShorts(std::vector<int16_t>(100, 16384)), S_OK);
  auto b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  for (int f = 0; f < 100; f += 7) {
    float l0, r0, l1, r1;
    AudPanToStereoVolume(0.0f, &l0, &r0);
    AudPanToStereoVolume(1.0f, &l1, &r1);
    const double t = f / 100.0, vol = t;
    // The 0.5 is the sample 16384 / 32768. The pan ramp runs in a straight line between the gains
    // of its two end points, and the pan law is not applied anew at each position. At frame 49 the
    // left side is 0.5 * 0.49 * (l0 + 0.49 * (l1 - l0)).
    EXPECT_NEAR(b[0].data[(size_t)(2 * f)], 0.5 * vol * (l0 + t * (l1 - l0)), 1e-6) << f;
    EXPECT_NEAR(b[0].data[(size_t)(2 * f + 1)], 0.5 * vol * (r0 + t * (r1 - r0)), 1e-6) << f;
  }
}

TEST_F(MainMixerTest, MonoOutputIgnoresPanAndTheRightMainVolume) {
  m_devices.m_config.nFs = 5;
  Build({1});
  const ULONG idx[2] = {1, 3};   // pan hard left, main right 0
  AUTOMATIONPOINTREC pts[2] = {Point(0, 0.0f), Point(0, 0.0f)};
  ASSERT_EQ(m_mixer->AddEnvelopePoints(idx, 2, pts), S_OK);
  ASSERT_EQ(m_sources[0]->PushFloats(std::vector<float>(8, 0.5f)), S_OK);
  auto b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(b[0].length, 8 * 4);
  // The samples come through unchanged, so the mono mix does not apply the centre gain of the
  // stereo tests either.
  for (float v : b[0].data) EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(MainMixerTest, InMonoAStereoReturnAddsTheMiddleOfItsSides) {
  m_devices.m_config.nFs = 5;
  Build({1}, 1);
  // The track has to deliver a block before the mixer produces one. Marked silent, it adds nothing
  // to the sum.
  ASSERT_EQ(m_sources[0]->PushFloats(std::vector<float>(16, 0.0f), true), S_OK);
  std::vector<float> ret;
  // The right side falls from frame to frame, so reading the wrong frame or side would show. Frame
  // 0 gives (0.5 + 0.25) / 2 = 0.375 and frame 15 gives (0.5 + 0.1) / 2 = 0.3.
  for (int f = 0; f < 16; f++) ret.insert(ret.end(), {0.5f, 0.25f - 0.01f * (float)f});
  ASSERT_EQ(m_sources[1]->PushFloats(ret), S_OK);
  auto b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(b[0].length, 16 * 4) << "one mono frame per stereo frame of the return";
  for (int f = 0; f < 16; f++) EXPECT_FLOAT_EQ(b[0].data[(size_t)f], (0.5f + 0.25f - 0.01f * (float)f) / 2) << f;
}

TEST_F(MainMixerTest, SilentInputsGiveASilentBlock) {
  Build({0, 1});
  ASSERT_EQ(m_sources[0]->PushShorts(std::vector<int16_t>(20, 0), true), S_OK);
  EXPECT_TRUE(Blocks().empty()) << "waits for the second input";
  ASSERT_EQ(m_sources[1]->PushFloats(std::vector<float>(20, 0.0f), true), S_OK);
  auto b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  // The mark must survive the mix. The sink stores no samples for a block marked silent, so the
  // flag and the length are what can be checked.
  EXPECT_TRUE(b[0].silent);
  EXPECT_EQ(b[0].length, 20 * 2 * 4);
}

TEST_F(MainMixerTest, ParameterNamesAndValues) {
  Build({0, 0}, 1, false);
  // The names follow the assigned track, bus and port, not the input's position, and count from 1:
  // track 4 on input 0 becomes Track5, and output port 1 becomes Main2.
  m_mixer->SetInputTrack(0, 4);
  m_mixer->SetInputTrack(1, 0);
  m_mixer->SetInputTrack(2, 2);   // aux bus 2
  m_mixer->SetOutputPort(1);
  ULONG n = 0;
  ASSERT_EQ(m_mixer->GetParamCount(&n), S_OK);
  // Two parameters for each of the three inputs, and two for the main volume.
  ASSERT_EQ(n, 8u);
  const char* names[] = {"Track5.Vol", "Track5.Pan", "Track1.Vol", "Track1.Pan",
                         "Aux3Ret.Vol", "Aux3Ret.Balance", "Main2Vol.L", "Main2Vol.R"};
  for (ULONG i = 0; i < n; i++) {
    WCHAR* w = nullptr;
    ULONG len = 0;
    ASSERT_EQ(m_mixer->GetParamName(i, &w, &len), S_OK);
    std::string s;
    // The returned length includes the terminating null, which is left out of the string.
    for (ULONG c = 0; c + 1 < len; c++) s += (char)w[c];
    // The name is allocated for the caller, who must free it.
    CoTaskMemFree(w);
    EXPECT_EQ(s, names[i]);
    FILTERPARAMINFO info;
    ASSERT_EQ(m_mixer->GetParamInfo(i, &info), S_OK);
    EXPECT_STREQ(info.szName, names[i]);
    EXPECT_STREQ(info.szUnits, "Percent (%)");
    EXPECT_EQ(info.anReserved[1], 4);
  }
  float v = 0;
  // Valid indexes run from 0 to 7, so 8 is the first one refused.
  EXPECT_EQ(m_mixer->GetParamValue(8, &v), E_INVALIDARG);
  EXPECT_EQ(m_mixer->GetParamValue(1, &v), S_OK);
  EXPECT_FLOAT_EQ(v, 0.5f);
  // Stopped and not scrubbing: a set value does not stay.
  EXPECT_EQ(m_mixer->SetParamValue(0, 0.25f), S_OK);
  m_mixer->GetParamValue(0, &v);
  EXPECT_FLOAT_EQ(v, 1.0f);
  const ULONG held = 0;
  // FALSE takes the parameter away from its envelope by an override, and TRUE hands it back.
  EXPECT_EQ(m_mixer->SetEnvelopeMode(&held, 1, FALSE), S_OK);
  EXPECT_TRUE(m_mixer->GetAutomation()->GetAt(0)->IsOverrideActive());
  EXPECT_EQ(m_mixer->SetEnvelopeMode(&held, 1, TRUE), S_OK);
  EXPECT_FALSE(m_mixer->GetAutomation()->GetAt(0)->IsOverrideActive());
  const ULONG bad[2] = {0, 99};
  AUTOMATIONPOINTREC pts[2] = {Point(10, 0.1f), Point(20, 0.2f)};
  // One index out of range fails the whole call, even though the first one is valid.
  EXPECT_EQ(m_mixer->AddEnvelopePoints(bad, 2, pts), E_INVALIDARG);
  EXPECT_EQ(m_mixer->AddEnvelopePoints(nullptr, 1, pts), E_INVALIDARG);
  // A null list is accepted with a count of 0, unlike the null list with a count of 1 above.
  // Envelope 0 then holds one point.
  EXPECT_EQ(m_mixer->ClearEnvelopes(nullptr, 0), S_OK);
  EXPECT_EQ(m_mixer->GetAutomation()->GetAt(0)->GetSize(), 1);
}

TEST_F(MainMixerTest, ManyInputsMixWithoutALimit) {
  Build(std::vector<int>(300, 1));
  // 1/512 is a power of two, so the sum 300/512 is exact in float before the gain, and the
  // tolerance below need not cover 300 roundings.
  for (auto* s : m_sources) ASSERT_EQ(s->PushFloats(std::vector<float>(4, 1.0f / 512)), S_OK);
  auto b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  EXPECT_NEAR(b[0].data[0], 300.0 / 512 * l, 1e-5);
}

TEST_F(MainMixerTest, AnInputNotRequiredIsNotWaitedFor) {
  // The track is required and the aux return is not. The return is connected but never pushes, and
  // the block comes out all the same.
  Build({1}, 1, true, {1, 0});
  ASSERT_EQ(m_sources[0]->PushFloats(std::vector<float>(4, 1.0f)), S_OK);
  EXPECT_EQ(Blocks().size(), 1u);
}

TEST_F(MainMixerTest, EndOfStreamGoesDownstreamOnce) {
  Build({1, 1});
  ASSERT_EQ(m_sources[0]->PushFloats(std::vector<float>(4, 1.0f)), S_OK);
  ASSERT_EQ(m_sources[0]->PushFloats(std::vector<float>(4, 1.0f)), S_OK);
  // Input 0 has two blocks queued when it ends. Each push into input 1 below uses up one of them,
  // and the end may not overtake them.
  ASSERT_EQ(m_sources[0]->End(), S_OK);
  EXPECT_EQ(m_sink->m_nEnds, 0) << "input 0 still has samples";
  ASSERT_EQ(m_sources[1]->PushFloats(std::vector<float>(4, 1.0f)), S_OK);
  EXPECT_EQ(m_sink->m_nEnds, 0);
  ASSERT_EQ(m_sources[1]->PushFloats(std::vector<float>(4, 1.0f)), S_OK);
  EXPECT_EQ(Blocks().size(), 2u);
  // Input 1 has not ended yet: one ended input with an empty queue is enough to finish the mix.
  EXPECT_EQ(m_sink->m_nEnds, 1) << "when input 0's queue ran empty";
  ASSERT_EQ(m_sources[1]->End(), S_OK);
  EXPECT_EQ(m_sink->m_nEnds, 1);
}

TEST_F(MainMixerTest, PauseWithAnUnconnectedPinFails) {
  HRESULT hr = S_OK;
  // Built by hand, because Build connects all the inputs and this test needs one left open.
  m_mixer = new CMainMixer(m_graph, 2, 0, &hr);
  m_mixer->AddRef();
  ASSERT_EQ(m_builder->AddFilter(m_mixer, u"Mixer"), S_OK);
  CMediaType pcm = AudioType(WAVE_FORMAT_PCM, 1);
  auto* s = new CPushSource(pcm);
  s->AddRef();
  m_sources.push_back(s);
  ASSERT_EQ(m_builder->AddFilter(s, u"Push"), S_OK);
  ASSERT_EQ(m_builder->ConnectDirect(s->Pin(), m_mixer->GetInputPin(0), &pcm), S_OK);
  m_sink = new CSink;
  m_sink->AddRef();
  ASSERT_EQ(m_builder->AddFilter(m_sink, u"Sink"), S_OK);
  CMediaType out = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2);
  ASSERT_EQ(m_builder->ConnectDirect(m_mixer->GetOutputPin(), m_sink->Pin(), &out), S_OK);
  // Called on the mixer itself, as this test has no media control and the graph never runs.
  EXPECT_EQ(m_mixer->Pause(), E_FAIL) << "input 1 has no type";
  // The sink is told of the end even though the mixer failed to start.
  EXPECT_EQ(m_sink->m_nEnds, 1);
  // Connecting the mixer's output to its own input is refused.
  EXPECT_EQ(m_mixer->GetInputPin(1)->CheckConnect(m_mixer->GetOutputPin()), E_FAIL);
  // The loop is refused from both sides, so it does not matter which pin starts the connection.
  EXPECT_EQ(m_mixer->GetOutputPin()->CheckConnect(m_mixer->GetInputPin(1)), E_FAIL);
}

TEST_F(MainMixerTest, TimesRestartAtTheRunStartAfterAFlush) {
  Build({1});
  ASSERT_EQ(m_sources[0]->PushFloats(std::vector<float>(441, 1.0f)), S_OK);
  ASSERT_EQ(m_mixer->GetInputPin(0)->BeginFlush(), S_OK);
  ASSERT_EQ(m_mixer->GetInputPin(0)->EndFlush(), S_OK);
  // Without the flush, the 441 frames would have moved the next time 100000 units, or 10 ms, past
  // the start.
  EXPECT_EQ(m_mixer->GetNextOutputTime(), m_mixer->GetStartTime());
}

TEST_F(MainMixerTest, OutputTypesFallBackToTheOtherChannelCount) {
  m_devices.SetFormat(44100, 1);   // the devices run mono: position 0 proposes mono
  HRESULT hr = S_OK;
  m_mixer = new CMainMixer(m_graph, 1, 0, &hr);
  m_mixer->AddRef();
  ASSERT_EQ(m_builder->AddFilter(m_mixer, u"Mixer"), S_OK);
  CMediaType mt;
  ASSERT_EQ(m_mixer->GetOutputPin()->GetMediaType(0, &mt), S_OK);
  EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mt.Format())->nChannels, 2) << "mono refused, stereo taken";
  // Both positions give stereo here: position 0 after falling back, position 1 as the other count.
  EXPECT_EQ(m_mixer->GetOutputPin()->GetMediaType(1, &mt), S_OK) << "the other count: stereo";
  EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mt.Format())->nChannels, 2);
  EXPECT_EQ(m_mixer->GetOutputPin()->GetMediaType(2, &mt), VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(m_mixer->GetOutputPin()->GetMediaType(-1, &mt), E_INVALIDARG);
  // An input refuses the other kind of sample.
  CMediaType f = AudioType(WAVE_FORMAT_IEEE_FLOAT, 1);
  // SetInputFloat was not called for this input, so it expects 16-bit samples by default.
  EXPECT_EQ(m_mixer->GetInputPin(0)->CheckMediaType(&f), E_INVALIDARG) << "a 16-bit track input";
}

}  // namespace

// The submix send and the aux mixer as filters of their own: pushed blocks
// through a send into sinks, and pushed stereo blocks through an aux mixer,
// with levels, pans, balance, envelopes, mute and the summing loop's choice.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AudGainLaws.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CAuxMixer.h"
#include "CFilterGraph.h"
#include "CSubmixSend.h"
#include "DriverGraphIds.h"
#include "GraphTestSupport.h"
#include "TestEnv.h"
#include "com/ObjBase.h"

namespace {

using namespace graphtest;
using sonadrive::CAuxMixer;
using sonadrive::CSubmixSend;
using sonadrive::CSubmixSendOutputPin;

// The time is in 100 ns units and rounds up, so a conversion back that truncates lands on the same
// sample. Sample 16 is 3628.1 units: 3629 comes back as 16, while 3628 would come back as 15. The
// rounding holds for samples from 0 up.
AUTOMATIONPOINTREC Point(LONG sample, float value, LONG shape = 0) {
  return AUTOMATIONPOINTREC{((LONGLONG)sample * UNITS + 44099) / 44100, value, shape};
}

// Widens byte by byte, so the base must be plain ASCII. Name("Push", 2) gives "Push2".
std::u16string Name(const char* base, int i) {
  std::u16string n(base, base + std::strlen(base));
  for (char c : std::to_string(i)) n += (char16_t)c;
  return n;
}

// A graph manager with the filters the test adds; stopped and released at the end.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    HRESULT hr = S_OK;
    m_graph = new sonadrive::CFilterGraph(m_doc.get(), &hr);
    m_graph->NonDelegatingAddRef();
    m_builder = NewGraphBuilder();
    ASSERT_NE(m_builder, nullptr);
  }
  // The order matters: the graph stops before any filter goes, the filters go before the graph
  // object that the mixer and the send were built with, and the document goes last because that
  // graph holds a pointer to it. The null checks cover a test that failed before Run or before the
  // builder existed.
  void TearDown() override {
    if (m_control) {
      m_control->Stop();
      m_control->Release();
    }
    for (auto* s : m_sources) s->Release();
    for (auto* s : m_sinks) s->Release();
    for (IBaseFilter* f : m_filters) f->Release();
    if (m_builder) m_builder->Release();
    m_graph->NonDelegatingRelease();
    m_doc.reset();
  }
  // The fixture keeps its own reference, dropped in TearDown, so tests can use the pointer
  // throughout. Numbering follows the push_back, so the first name is "Push1". The check is EXPECT
  // because a gtest ASSERT can not be used in a function that returns a value.
  CPushSource* Source(const CMediaType& mt) {
    auto* s = new CPushSource(mt);
    s->AddRef();
    m_sources.push_back(s);
    EXPECT_EQ(m_builder->AddFilter(s, Name("Push", (int)m_sources.size()).c_str()), S_OK);
    return s;
  }
  CSink* Sink() {
    auto* s = new CSink;
    s->AddRef();
    m_sinks.push_back(s);
    EXPECT_EQ(m_builder->AddFilter(s, Name("Sink", (int)m_sinks.size()).c_str()), S_OK);
    return s;
  }
  // Both Build methods call this last, once every pin is connected. The control interface stays
  // referenced so that TearDown can stop the graph.
  void Run() {
    ASSERT_EQ(m_builder->QueryInterface(IID_IMediaControl, (void**)&m_control), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
  }
  // Copies under the sink's lock, so the result stays valid while more blocks arrive. The list
  // holds the blocks of earlier pushes too; a test that pushes repeatedly reads the newest with
  // back().
  static std::vector<CSink::Block> Blocks(CSink* s) {
    std::lock_guard<std::mutex> l(s->m_blocksLock);
    return s->m_blocks;
  }

  // Declared first, so it exists before SetUp creates the graph and is destroyed after the other
  // members.
  CFakeDevices m_devices;
  std::unique_ptr<CAudDocument> m_doc;
  sonadrive::CFilterGraph* m_graph = nullptr;
  IGraphBuilder* m_builder = nullptr;
  IMediaControl* m_control = nullptr;
  std::vector<CPushSource*> m_sources;
  std::vector<CSink*> m_sinks;
  std::vector<IBaseFilter*> m_filters;
};

// ---- the aux mixer ----------------------------------------------------------------

class AuxMixerTest : public FilterTest {
 protected:
  // Gives each input a push source of its own, so m_sources[i] feeds input pin i. Only the
  // output's channel count varies; the inputs are stereo float in each test.
  void Build(int nInputs, int nOutChannels = 2) {
    HRESULT hr = S_OK;
    m_aux = new CAuxMixer(m_graph, nInputs, 0, 1, &hr);
    ASSERT_EQ(hr, S_OK);
    m_aux->AddRef();
    m_filters.push_back(m_aux);
    ASSERT_EQ(m_builder->AddFilter(m_aux, u"AuxMixer1"), S_OK);
    CMediaType st = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2);
    for (int i = 0; i < nInputs; i++) {
      // The source id is the pin index plus 10, so a lookup that mixed up the two would return the
      // wrong pin.
      m_aux->SetInputSource(i, 10 + i);
      ASSERT_EQ(m_builder->ConnectDirect(Source(st)->Pin(), m_aux->GetInputPin(i), &st), S_OK);
    }
    m_out = Sink();
    CMediaType out = AudioType(WAVE_FORMAT_IEEE_FLOAT, nOutChannels);
    ASSERT_EQ(m_builder->ConnectDirect(m_aux->GetOutputPin(), m_out->Pin(), &out), S_OK);
    Run();
  }
  // Stereo frames (l, r) of n frames.
  static std::vector<float> Frames(int n, float l, float r) {
    // Interleaved, two floats a frame: Frames(64, l, r) holds 128 values, or 512 bytes.
    std::vector<float> v;
    for (int i = 0; i < n; i++) {
      v.push_back(l);
      v.push_back(r);
    }
    return v;
  }
  CAuxMixer* m_aux = nullptr;
  CSink* m_out = nullptr;
};

// A block comes out once both inputs have delivered, so six pushes make three blocks. The loop
// count goes 1, 2, 2: block 2 adds input 1 to the sounding set and block 3 leaves the set alone.
TEST_F(AuxMixerTest, TheLoopIsChosenAgainOnlyWhenTheSoundingSetChanges) {
  Build(2);
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  // Block 1: input 1 silent. Block 2: both sound. Block 3: the same set.
  const bool silent1[3] = {true, false, false};
  const int choices[3] = {1, 2, 2};
  for (int b = 0; b < 3; b++) {
    ASSERT_EQ(m_sources[0]->PushFloats(Frames(64, 0.25f, -0.5f)), S_OK);
    // In block 1 these frames carry 0.125 but are flagged silent, and the output must be input 0
    // alone. In block 2 the sums are 0.25 + 0.125 = 0.375 and -0.5 + 0.0625 = -0.4375.
    ASSERT_EQ(m_sources[1]->PushFloats(Frames(64, 0.125f, 0.0625f), silent1[b]), S_OK);
    EXPECT_EQ(m_aux->GetLoopChoices(), choices[b]) << "block " << b;
  }
  auto blocks = Blocks(m_out);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_FLOAT_EQ(blocks[0].data[0], 0.25f * l);
  EXPECT_FLOAT_EQ(blocks[0].data[1], -0.5f * r);
  EXPECT_FLOAT_EQ(blocks[1].data[0], (float)(0.375 * l));
  EXPECT_FLOAT_EQ(blocks[1].data[1], (float)(-0.4375 * r)) << "the pan law's centre gains on both sides";
  EXPECT_EQ(blocks[2].length, 64 * 8);
}

TEST_F(AuxMixerTest, GainsThatStayZeroMarkTheBlockSilent) {
  Build(1);
  ASSERT_EQ(m_aux->SetParamValue(0, 0.0f), S_OK);
  // By this second call the volume goes from 0 to 0, so it is a gain that stays zero and not one
  // still moving there.
  ASSERT_EQ(m_aux->SetParamValue(0, 0.0f), S_OK);
  ASSERT_EQ(m_sources[0]->PushFloats(Frames(32, 0.5f, 0.5f)), S_OK);
  auto blocks = Blocks(m_out);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_TRUE(blocks[0].silent) << "inputs sound, the bus volume is 0";
}

TEST_F(AuxMixerTest, AVolumeEnvelopeFromZeroRampsWithinTheBlock) {
  Build(1);
  const ULONG vol = 0;
  // Silent until sample 16, then a line to full volume at 48.
  const AUTOMATIONPOINTREC pts[3] = {Point(0, 0.0f, AUTOSHAPE_HOLD), Point(16, 0.0f, AUTOSHAPE_LINEAR),
                                     Point(48, 1.0f, AUTOSHAPE_LINEAR)};
  // One parameter index per point; all three points belong to the volume.
  const ULONG idx[3] = {vol, vol, vol};
  ASSERT_EQ(m_aux->ClearEnvelopes(nullptr, 0), S_OK);
  ASSERT_EQ(m_aux->AddEnvelopePoints(idx, 3, pts), S_OK);
  ASSERT_EQ(m_sources[0]->PushFloats(Frames(64, 1.0f, 1.0f)), S_OK);
  auto blocks = Blocks(m_out);
  ASSERT_EQ(blocks.size(), 1u);
  // The block starts with 16 zero frames but must not be flagged silent, since the gain rises
  // inside it.
  ASSERT_FALSE(blocks[0].silent);
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  for (int f = 0; f < 64; f++) {
    // The ramp spans 32 frames, from 16 to 48: frame 32 expects 16 / 32 = 0.5, and from 48 on the
    // last point's value holds.
    const double v = f < 16 ? 0.0 : f < 48 ? (f - 16) / 32.0 : 1.0;
    EXPECT_NEAR(blocks[0].data[(size_t)(2 * f)], v * l, 1e-5) << f;
  }
}

TEST_F(AuxMixerTest, AMonoOutputCarriesBothSidesInHalfTheBytes) {
  Build(1, 1);
  ASSERT_EQ(m_aux->SetParamValue(1, 0.25f), S_OK);   // running: the value holds
  ASSERT_EQ(m_sources[0]->PushFloats(Frames(32, 0.5f, 0.25f)), S_OK);
  auto blocks = Blocks(m_out);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].length, 32 * 4);
  float l, r;
  AudPanToStereoVolume(0.25f, &l, &r);
  // The two sides are added after their balance gains, with no halving of the sum.
  EXPECT_FLOAT_EQ(blocks[0].data[0], (float)(0.5 * l + 0.25 * r));
}

TEST_F(AuxMixerTest, ParametersAndManyInputs) {
  Build(150);   // more inputs than a fixed list would hold
  FILTERPARAMINFO info{};
  ASSERT_EQ(m_aux->GetParamInfo(1, &info), S_OK);
  EXPECT_STREQ(info.szName, "Aux2Master.Balance");
  EXPECT_STREQ(info.szUnits, "Percent (%)");
  // Only 0 (volume) and 1 (balance) are valid parameter indexes.
  EXPECT_EQ(m_aux->GetParamInfo(2, &info), E_INVALIDARG);
  EXPECT_EQ(m_aux->GetInputPinForSource(10 + 149), m_aux->GetInputPin(149));
  EXPECT_EQ(m_aux->GetInputPinForSource(9), nullptr);
  for (auto* s : m_sources) ASSERT_EQ(s->PushFloats(Frames(8, 0.001f, 0.002f)), S_OK);
  auto blocks = Blocks(m_out);
  ASSERT_EQ(blocks.size(), 1u);
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  // One block comes out after all 150 inputs delivered. The right side sums to 150 * 0.002 = 0.3
  // before the gain; the tolerance allows for float rounding over that many additions.
  EXPECT_NEAR(blocks[0].data[1], 150 * 0.002 * r, 1e-5);
}

// ---- the submix send ------------------------------------------------------------

class SubmixSendTest : public FilterTest {
 protected:
  // A send of track 3 to the busses, fed by a push source of the tag.
  void Build(WORD tag, std::vector<int> buses = {0, 2}) {
    // Asked for with TRUE before the send is built on track 3. The mute test later fetches the
    // same track with FALSE and uses the pointer directly.
    m_doc->GetTrack(3, TRUE);
    CWArray<int> b;
    for (int x : buses) b.Add(x);
    HRESULT hr = S_OK;
    m_send = new CSubmixSend(m_graph, &hr, 3, b);
    ASSERT_EQ(hr, S_OK);
    m_send->AddRef();
    m_filters.push_back(m_send);
    ASSERT_EQ(m_builder->AddFilter(m_send, u"SubmixSend0"), S_OK);
    CMediaType in = AudioType(tag, 1);
    m_src = Source(in);
    ASSERT_EQ(m_builder->ConnectDirect(m_src->Pin(), m_send->GetInputPin(), &in), S_OK);
    m_direct = Sink();
    // Output 0 is the direct one and takes the input's own mono type; the sends after it are
    // stereo float whatever the tag.
    ASSERT_EQ(m_builder->ConnectDirect(m_send->GetOutput(0), m_direct->Pin(), &in), S_OK);
    CMediaType st = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2);
    for (size_t i = 0; i < buses.size(); i++) {
      m_buses.push_back(Sink());
      // Output i + 1 serves buses[i] and feeds m_buses[i]. With the default {0, 2}, output 2 is
      // bus 2 and its sink is m_buses[1].
      ASSERT_EQ(m_builder->ConnectDirect(m_send->GetOutput((int)i + 1), m_buses.back()->Pin(), &st), S_OK);
    }
    Run();
  }
  CSubmixSend* m_send = nullptr;
  CPushSource* m_src = nullptr;
  CSink* m_direct = nullptr;
  std::vector<CSink*> m_buses;
};

TEST_F(SubmixSendTest, PinsByBusAndTheirBuffers) {
  Build(WAVE_FORMAT_PCM);
  EXPECT_EQ(m_send->GetPinCount(), 4);
  // The sends are numbered by position and not by bus: OPin1 serves bus 0 here, OPin2 bus 2.
  const char16_t* names[4] = {u"SubmixSend_IPin", u"SubmixSend_Direct", u"SubmixSend_OPin1", u"SubmixSend_OPin2"};
  for (int i = 0; i < 4; i++) {
    PIN_INFO pi{};
    ASSERT_EQ(m_send->GetPin(i)->QueryPinInfo(&pi), S_OK);
    EXPECT_EQ(std::u16string(pi.achName), std::u16string(names[i])) << i;
    // QueryPinInfo hands out a reference to the filter; kept, it would hold the send alive past
    // TearDown.
    if (pi.pFilter) pi.pFilter->Release();
  }
  EXPECT_EQ(m_send->GetPin(4), nullptr);
  EXPECT_EQ(m_send->GetPin(-1), nullptr);
  EXPECT_EQ(m_send->GetOutput(1)->GetAux(), 0);
  EXPECT_EQ(m_send->GetOutput(2)->GetAux(), 2);

  std::vector<int16_t> x(1000);
  // A ramp from -15000 to 14970, inside 16 bits and different at each sample, so a shifted or
  // repeated sample shows.
  for (int i = 0; i < 1000; i++) x[(size_t)i] = (int16_t)(i * 30 - 15000);
  ASSERT_EQ(m_src->PushShorts(x), S_OK);
  auto d = Blocks(m_direct);
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].length, 2000);
  EXPECT_EQ(std::memcmp(d[0].data.data(), x.data(), 2000), 0) << "the direct output passes the input itself";
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  for (CSink* bus : m_buses) {
    auto b = Blocks(bus);
    ASSERT_EQ(b.size(), 1u);
    // 1000 mono frames become stereo float: 1000 * 2 * 4 bytes.
    ASSERT_EQ(b[0].length, 8000);
    EXPECT_FLOAT_EQ(b[0].data[2 * 10], (float)(x[10] / 32768.0 * l));
    EXPECT_FLOAT_EQ(b[0].data[2 * 10 + 1], (float)(x[10] / 32768.0 * r));
  }
}

TEST_F(SubmixSendTest, AMutedTracksSendsAreSilentItsDirectOutputIsNot) {
  Build(WAVE_FORMAT_IEEE_FLOAT);
  // Set while the graph runs, so the next push must already follow it. The sends still deliver a
  // block, flagged silent, instead of skipping it.
  m_doc->GetTrack(3, FALSE)->SetMute(TRUE);
  ASSERT_EQ(m_src->PushFloats(std::vector<float>(100, 0.5f)), S_OK);
  auto d = Blocks(m_direct);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FALSE(d[0].silent);
  EXPECT_FLOAT_EQ(d[0].data[50], 0.5f);
  for (CSink* bus : m_buses) {
    auto b = Blocks(bus);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(b[0].silent);
  }
}

TEST_F(SubmixSendTest, LevelsPostFaderAndEnvelopes) {
  Build(WAVE_FORMAT_IEEE_FLOAT, {1});
  CSubmixSendOutputPin* o = m_send->GetOutput(1);
  float l, r;
  AudPanToStereoVolume(0.5f, &l, &r);
  struct Case {
    const char* what;
    float level, trackVol;
    int postFader;
    double want;   // the gain on the left before the pan law
    bool silent;
  };
  // The track volume counts only post-fader: 0.5 * 0.25 = 0.125, against 0.5 when the switch is
  // off.
  const Case cases[] = {
      {"level", 0.5f, 0.25f, 0, 0.5, false},
      {"post-fader", 0.5f, 0.25f, 1, 0.125, false},
      {"level 0", 0.0f, 1.0f, 0, 0.0, true},
  };
  for (const Case& k : cases) {
    // Parameter 0 is the send's level, 2 the track volume.
    const ULONG idx[2] = {0, 2};
    const float v[2] = {k.level, k.trackVol};
    ASSERT_EQ(o->SetParamValues(idx, 2, v), S_OK);
    o->SetPostFader(k.postFader);
    ASSERT_EQ(m_src->PushFloats(std::vector<float>(64, 1.0f)), S_OK);
    auto b = Blocks(m_buses[0]);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back().silent, k.silent) << k.what;
    if (!k.silent) {
      EXPECT_FLOAT_EQ(b.back().data[0], (float)(k.want * l)) << k.what;
    }
  }
  // A level that becomes 0 at a point inside the buffer: zeros from there.
  ASSERT_EQ(o->SetParamValue(0, 1.0f), S_OK);
  o->SetPostFader(0);
  const ULONG lvl = 0;
  // The three cases pushed 64 samples each, so the next buffer covers samples 192 to 255 and the
  // point at 212 falls on its frame 20. Another push before this one, or another case above, would
  // move that frame. The default shape holds 1 up to the point, so frame 19 still has full level.
  const AUTOMATIONPOINTREC pts[2] = {Point(0, 1.0f), Point(64 * 3 + 20, 0.0f)};
  const ULONG idx[2] = {lvl, lvl};
  ASSERT_EQ(o->ClearEnvelopes(nullptr, 0), S_OK);
  ASSERT_EQ(o->AddEnvelopePoints(idx, 2, pts), S_OK);
  // The count is 1 because both entries of idx name the same parameter.
  ASSERT_EQ(o->SetEnvelopeMode(idx, 1, TRUE), S_OK);
  ASSERT_EQ(m_src->PushFloats(std::vector<float>(64, 1.0f)), S_OK);
  auto b = Blocks(m_buses[0]).back();
  ASSERT_FALSE(b.silent);
  EXPECT_FLOAT_EQ(b.data[2 * 19], l);
  EXPECT_FLOAT_EQ(b.data[2 * 20], 0.0f);
  EXPECT_FLOAT_EQ(b.data[2 * 63 + 1], 0.0f);
}

TEST_F(SubmixSendTest, TheAutomationFaceOfEachOutput) {
  Build(WAVE_FORMAT_IEEE_FLOAT);
  CSubmixSendOutputPin* direct = m_send->GetOutput(0);
  CSubmixSendOutputPin* send = m_send->GetOutput(2);
  FILTERPARAMINFO info{};
  EXPECT_EQ(direct->GetParamInfo(0, &info), E_NOTIMPL);
  EXPECT_EQ(send->GetParamInfo(4, &info), E_INVALIDARG);
  ASSERT_EQ(send->GetParamInfo(0, &info), S_OK);
  EXPECT_STREQ(info.szName, "Aux3Send4.Vol") << "aux bus 2, track 3, both counted from 1";
  ASSERT_EQ(send->GetParamInfo(3, &info), S_OK);
  EXPECT_STREQ(info.szName, "Aux3Send4.Pan");
  // Starts at 9 so that a count left unwritten would not pass for 0.
  ULONG n = 9;
  EXPECT_EQ(direct->GetParamCount(&n), S_OK);
  EXPECT_EQ(n, 0u);
  // Through the pin's own query.
  IFilterAutomation* fa = nullptr;
  ASSERT_EQ(send->QueryInterface(IID_IFilterAutomation, (void**)&fa), S_OK);
  // The cast picks the pin's IFilterAutomation base, whose address may differ from that of the pin
  // object itself.
  EXPECT_EQ(fa, static_cast<IFilterAutomation*>(send));
  fa->Release();
  // One second at 44,100 Hz lands on sample 44,100.
  const ULONG idx = 1;
  const AUTOMATIONPOINTREC pt{10000000, 0.25f, 0};
  ASSERT_EQ(send->AddEnvelopePoints(&idx, 1, &pt), S_OK);
  const CAutomationTrack* pan = send->GetParams()->GetColl()->GetAt(1);
  bool found = false;
  // Searches the whole track, so the check does not depend on where the point was inserted or on
  // other points there. Exact comparison works because 0.25 has an exact float value.
  for (int i = 0; i < pan->GetSize(); i++) found |= (*pan)[i].lSample == 44100 && (*pan)[i].fValue == 0.25f;
  EXPECT_TRUE(found);
}

}  // namespace

// Offline effects through the private graph: channel fallbacks of an
// effect that takes only one layout, passes, tails summed over the audio
// after a selection, the three mix modes and effect chains.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudAMFilter.h"
#include "CAudTrack.h"
#include "CAudTrackImp.h"
#include "CAutomationTrack.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "ClipTestSupport.h"
#include "CGraphUtils.h"
#include "CPlugInDst.h"
#include "CPlugInSrc.h"
#include "CRegion.h"
#include "IAudAdvise.h"
#include "IFxFactory.h"
#include "IFile.h"
#include "TestEffectFilter.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace wavetest;

// Each fixture test puts generated 16-bit mono clips on document tracks, runs a CAudAMFilter over
// a sample range with a CTestEffect or a TestChain, and compares the samples read back with values
// computed from the input. SetUp opens the library and installs the progress log; TearDown undoes
// this in a fixed order: effects, events on tracks, the test's own clips, the document, then the
// library. An in-place run changes the clip itself, so those tests read the input with Samples
// before Apply. The last two tests run without the fixture and check the media types of the pins
// and the results of the property sheet call.
struct ProgressLog : CAudProgressAdvise {
  BOOL OnProgress(LONG done, LONG total, LPCSTR, DWORD) override {
    // The largest values are kept rather than the last ones, so a test can check them after the
    // run whatever the order of the calls.
    if (total > maxTotal) maxTotal = total;
    if (done > maxDone) maxDone = done;
    // FALSE asks the run to stop. With cancel set that is the answer from the first call on, and
    // Apply is then expected to fail with E_ABORT.
    return !cancel;
  }
  LONG maxTotal = 0, maxDone = 0;
  bool cancel = false;
};

// A chain of effects as the driver's factory would hand one out; a null
// entry is an empty slot.
struct TestChain : aud::IFxChain {
  int GetCount() override { return (int)fx.size(); }
  BOOL Insert(int, const CLSID*) override { return FALSE; }
  BOOL Remove(int) override { return FALSE; }
  BOOL GetInfo(int, FXPLUGININFO*) override { return FALSE; }
  // The caller gets a reference of its own and has to release it. An empty slot returns FALSE and
  // leaves out untouched, so the result must be checked before out is used. The index must be
  // below GetCount.
  BOOL GetObject(int i, IBaseFilter** out) override {
    if (!fx[(size_t)i]) return FALSE;
    *out = fx[(size_t)i];
    (*out)->AddRef();
    return TRUE;
  }
  BOOL Move(int, aud::IFxChain*, int) override { return FALSE; }
  void RemoveAll() override {}
  int GetBypass() override { return 0; }
  void SetBypass(int) override {}
  // The comma counts the call and still returns S_OK, so a test can check how often a run took the
  // chain apart.
  HRESULT DismantleGraph() override { return ++dismantled, S_OK; }
  void SetDocument(CAudDocument*) override {}
  CAudDocument* GetDocument() override { return nullptr; }
  BOOL InsertEffect(int, sonadrive::CEffect*) override { return FALSE; }
  int dismantled = 0;
  // These pointers carry no reference: the fixture's m_fx keeps the effects alive.
  std::vector<CTestEffect*> fx;
};

class AudAMFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    m_dir = fmtest::MakeTempDir("amf");
    m_doc.reset(CAudDocument::Create());
    AudSetProgressAdvise(&m_progress);
  }
  void TearDown() override {
    // The library was given the address of a member of this fixture, so it is cleared before the
    // fixture goes away.
    AudSetProgressAdvise(nullptr);
    for (CTestEffect* f : m_fx) f->Release();
    // Events that m_clips does not own, such as the results on destination tracks, are destroyed
    // here. The owned ones are skipped, because clearing m_clips destroys them and they would
    // otherwise be destroyed twice.
    for (int i = 0; i < m_doc->GetTracks().GetCount(); ++i) {
      CAudTrack* t = m_doc->GetTracks().GetValueAt(i);
      for (int k = 0; k < t->GetLength(); ++k)
        if (!Owned(t->GetAt(k))) CAudEvent::Destroy(t->GetAt(k));
      // The track is emptied before m_clips is cleared, so it is not left with pointers to
      // destroyed events.
      t->RemoveAll();
    }
    m_clips.clear();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr);
  }
  bool Owned(CAudEvent* e) const {
    for (auto& c : m_clips)
      if (c.get() == e) return true;
    return false;
  }
  // The fixture's own reference lets the effect outlive the filter that used it, so what it
  // recorded (connectedChannels, passesBegun) can be read after Apply.
  CTestEffect* Effect(const CTestEffect::Options& o) {
    auto* f = new CTestEffect(o);
    f->AddRef();
    m_fx.push_back(f);
    return f;
  }
  // A 16-bit mono clip of the samples.
  CAudEvent* Clip(const std::vector<int>& v) {
    // The count of clips made so far keeps the names apart: in0.wav, then in1.wav.
    const std::string path = m_dir + "/in" + std::to_string(m_clips.size()) + ".wav";
    m_clips.emplace_back(cliptest::NewMonoClip(m_doc.get(), path, v));
    return m_clips.back().get();
  }
  static std::vector<int> Samples(const CAudEvent* c) { return cliptest::Samples16(c); }
  // Entries are keyed by track number, but the tests fetch them by index: with {11, 12, 13, 14},
  // GetValueAt(2) is track 13.
  void Tracks(CDict<int, CAudTrack*>& d, std::initializer_list<int> numbers) {
    for (int n : numbers) d.SetAt(n, m_doc->GetTrack(n, TRUE));
  }

  std::string m_dir;
  DocPtr m_doc;
  std::vector<ClipPtr> m_clips;
  std::vector<CTestEffect*> m_fx;
  ProgressLog m_progress;
};

// With a step other than 0 each sample has its own value, so a shift by one position shows.
// Ramp(3000, -3000, 2) runs from -3000 to 2998; the values have to fit in 16 bits.
std::vector<int> Ramp(int n, int from, int step) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = from + step * i;
  return v;
}

TEST_F(AudAMFilterTest, AStereoOnlyEffectOnMonoClipsGetsThemDoubledAndIsAveragedBack) {
  CTestEffect::Options o;
  o.mono = false;
  // Unequal gains tell averaging from taking one side: left alone would give 2 x, right alone 1 x.
  o.gainL = 2.0f;
  o.gainR = 1.0f;   // the average: 1.5 x
  CTestEffect* fx = Effect(o);
  CDict<int, CAudTrack*> src;
  Tracks(src, {1});
  CAudEvent* a = Clip(Ramp(3000, -3000, 2));
  CAudEvent* b = Clip(Ramp(2000, 100, 3));
  ASSERT_TRUE(src.GetValueAt(0)->Add(0, a));
  // The clips cover [0, 3000) and [5000, 7000). The range [1000, 6000) thus takes a from its
  // sample 1000 on, a gap without audio, and the first 1000 samples of b.
  ASSERT_TRUE(src.GetValueAt(0)->Add(5000, b));
  CAutomationTrack* env = a->CreateAutomationTrack(AUDENV_VOLUME);
  ASSERT_NE(env, nullptr);
  ASSERT_TRUE(env->SetAt(0, AutomationPoint{1500, 0.25f, 0}));
  const std::vector<int> x = Samples(a), y = Samples(b);

  // The selection cuts both clips: [1000, 6000).
  CAudAMFilter f(m_doc.get(), fx);
  ASSERT_TRUE(f.Apply(&src, nullptr, 1000, 6000, AMFILTER_MONO_INPLACE)) << std::hex << theAudHR.load();
  EXPECT_EQ(fx->connectedChannels, 2);
  const std::vector<int> ga = Samples(a), gb = Samples(b);
  ASSERT_EQ(ga.size(), x.size());
  ASSERT_EQ(gb.size(), y.size());
  for (size_t i = 0; i < x.size(); i++) ASSERT_NEAR(ga[i], i < 1000 ? x[i] : 1.5 * x[i], 1) << i;
  // 1.5 times an odd sample ends in .5 (103 gives 154.5), so a difference of 1 is allowed for
  // rounding.
  for (size_t i = 0; i < y.size(); i++) ASSERT_NEAR(gb[i], i < 1000 ? 1.5 * y[i] : y[i], 1) << i;
  ASSERT_NE(a->GetAutomationTrack(AUDENV_VOLUME), nullptr) << "envelopes kept";
  EXPECT_EQ((*a->GetAutomationTrack(AUDENV_VOLUME))[0].lSample, 1500);
  // Because the same object refuses a second Apply, the tests make a new CAudAMFilter for each
  // further run.
  EXPECT_FALSE(f.Apply(&src, nullptr, 1000, 6000, AMFILTER_MONO_INPLACE)) << "a run happens once";
}

TEST_F(AudAMFilterTest, ATwoPassEffectBeginsBothPassesForEveryPartAndTheTotalCountsBoth) {
  CTestEffect::Options o;
  o.passes = 2;
  o.gainL = o.gainR = -1.0f;
  CTestEffect* fx = Effect(o);
  CDict<int, CAudTrack*> src;
  Tracks(src, {1, 2});
  CAudEvent* a = Clip(Ramp(1000, 0, 5));
  CAudEvent* b = Clip(Ramp(700, 10, 1));
  ASSERT_TRUE(src.GetValueAt(0)->Add(100, a));
  ASSERT_TRUE(src.GetValueAt(1)->Add(0, b));
  const std::vector<int> x = Samples(a);
  CAudAMFilter f(m_doc.get(), fx);
  ASSERT_TRUE(f.Apply(&src, nullptr, 0, 10000, AMFILTER_MONO_INPLACE));
  using P = std::tuple<int, long, long>;
  // Each entry is the pass, the clip's position and its length. Both passes finish for one clip
  // before the next clip begins: 0 and 1 for the clip at 100, then 0 and 1 for the one at 0.
  EXPECT_EQ(fx->passesBegun, (std::vector<P>{P{0, 100, 1000}, P{1, 100, 1000}, P{0, 0, 700}, P{1, 0, 700}}));
  // The total counts work done, not clip length: two passes over 1700 samples make 3400.
  EXPECT_EQ(m_progress.maxTotal, 2 * (1000 + 700));
  const std::vector<int> g = Samples(a);
  ASSERT_EQ(g.size(), x.size()) << "the last pass's output only";
  // Negation is exact for these values, so no tolerance is needed. Had the second pass been fed
  // the output of the first, the two negations would cancel and give x[i] back.
  for (size_t i = 0; i < x.size(); i++) ASSERT_EQ(g[i], -x[i]) << i;
}

TEST_F(AudAMFilterTest, AnEchoTailIsSummedOverTheAudioAfterTheSelection) {
  CTestEffect::Options o;
  o.echoFrames = 300;
  o.echoGain = 0.5f;
  CTestEffect* fx = Effect(o);
  CDict<int, CAudTrack*> src;
  Tracks(src, {1});
  CAudEvent* a = Clip(Ramp(2000, 1000, 4));
  ASSERT_TRUE(src.GetValueAt(0)->Add(0, a));
  const std::vector<int> x = Samples(a);
  CAudAMFilter f(m_doc.get(), fx);
  ASSERT_TRUE(f.Apply(&src, nullptr, 500, 1000, AMFILTER_MONO_INPLACE));
  const std::vector<int> g = Samples(a);
  ASSERT_EQ(g.size(), x.size());
  for (size_t i = 0; i < x.size(); i++) {
    double want = x[i];
    // Input sample 500 echoes at 800 and sample 999 at 1299. At 800 the result is 4200 + 0.5 *
    // 3000 = 5700. From 1000 on this is the tail, added to the audio already there instead of
    // replacing it.
    if (i >= 800 && i < 1300) want += 0.5 * x[i - 300];   // the echo of [500, 1000)
    ASSERT_NEAR(g[i], want, 1) << i;
  }

  // A tail past the clip's end makes it longer.
  CTestEffect* fx2 = Effect(o);
  CAudAMFilter f2(m_doc.get(), fx2);
  ASSERT_TRUE(f2.Apply(&src, nullptr, 0, 2000, AMFILTER_MONO_INPLACE));
  const std::vector<int> h = Samples(a);
  // The last input sample, 1999, echoes at 2299, so 2000 samples become 2300. The input of this
  // run is g, the result of the first one, and not x.
  ASSERT_EQ(h.size(), x.size() + 300);
  // Starting 100 samples before the old end also checks the join. From 2000 on there is no
  // original audio, and only half of g[i - 300] is left.
  for (size_t i = 1900; i < h.size(); i++)
    ASSERT_NEAR(h[i], (i < 2000 ? g[i] : 0) + 0.5 * g[i - 300], 1) << i;
}

TEST_F(AudAMFilterTest, StereoOutputPutsLeftOnTheFirstTrackOfEachPair) {
  CTestEffect::Options o;
  // Gains that differ in size and sign make swapped channels show up.
  o.gainL = 0.5f;
  o.gainR = -1.0f;
  CTestEffect* fx = Effect(o);
  CDict<int, CAudTrack*> src;
  Tracks(src, {1, 2});
  CDict<int, CAudTrack*> dst;
  // Each source track takes the next two destinations: source 1 goes to 11 and 12, source 2 to 13
  // and 14.
  Tracks(dst, {11, 12, 13, 14});
  CAudEvent* a = Clip(Ramp(800, 2000, 3));
  CAudEvent* b = Clip(Ramp(600, -500, 2));
  ASSERT_TRUE(src.GetValueAt(0)->Add(200, a));
  ASSERT_TRUE(src.GetValueAt(1)->Add(50, b));
  CAudAMFilter f(m_doc.get(), fx);
  ASSERT_TRUE(f.Apply(&src, &dst, 0, 5000, AMFILTER_STEREO_TRACKS)) << std::hex << theAudHR.load();
  EXPECT_EQ(fx->connectedChannels, 2) << "the mono clip fed doubled to a stereo output";
  const std::vector<int> x = Samples(a), y = Samples(b);
  // Here track is an index into dst, not a track number: 2 means track 13, the left side of the
  // second pair.
  struct Want {
    int track;
    const std::vector<int>* in;
    double gain;
    LONG pos;
  } wants[] = {{0, &x, 0.5, 200}, {1, &x, -1.0, 200}, {2, &y, 0.5, 50}, {3, &y, -1.0, 50}};
  for (const Want& w : wants) {
    CAudTrack* t = dst.GetValueAt(w.track);
    ASSERT_EQ(t->GetLength(), 1) << w.track;
    EXPECT_EQ(t->GetPositionAt(0), w.pos);
    const std::vector<int> g = Samples(t->GetAt(0));
    ASSERT_EQ(g.size(), w.in->size());
    for (size_t i = 0; i < g.size(); i++) ASSERT_NEAR(g[i], w.gain * (*w.in)[i], 1) << w.track << " " << i;
  }
  EXPECT_EQ(Samples(a), x) << "the sources are left as they were";
}

TEST_F(AudAMFilterTest, TheSendSubmixGivesOneStereoPairEqualToTheOfflineMix) {
  CTestEffect* fx = Effect(CTestEffect::Options{});
  CDict<int, CAudTrack*> src;
  Tracks(src, {1, 2});
  CDict<int, CAudTrack*> dst;
  Tracks(dst, {21, 22});
  ASSERT_TRUE(src.GetValueAt(0)->Add(0, Clip(Ramp(3000, -6000, 4))));
  // The clips cover [0, 3000) and [1000, 4000), so the range [500, 4000) has a part with the first
  // track alone, one with both and one with the second alone.
  ASSERT_TRUE(src.GetValueAt(1)->Add(1000, Clip(Ramp(3000, 5000, -3))));
  src.GetValueAt(0)->SetPan(20);
  src.GetValueAt(1)->SetPan(100);

  // The reference: the engine's own offline stereo mix of the same tracks.
  const std::string refPath = m_dir + "/ref.wav";
  CDosFileSys* fs = new CDosFileSys(nullptr);
  WAVEFORMATEX wf = wavetest::Pcm(2, 44100, 16);
  IFile* file = nullptr;
  ASSERT_EQ(fs->Open(refPath.c_str(), AUDFILE_CREATE, wf.nBlockAlign, 3500, &file), S_OK);
  ASSERT_EQ(file->SetWaveFormat(&wf), S_OK);
  ASSERT_TRUE(CAudTrackImp::Mix(file, &src, 500, 4000, TRUE, FALSE));
  // The file is closed before it is read back by its path below, so that its contents are
  // complete.
  ASSERT_EQ(file->Close(), S_OK);
  file->Release();
  fs->Release();
  const std::string ref = fmtest::ReadFile(refPath);
  // The samples start 8 bytes after the tag: 4 for "data" itself and 4 for the chunk's size.
  const size_t at = ref.find("data") + 8;

  CAudAMFilter f(m_doc.get(), fx);
  ASSERT_TRUE(f.Apply(&src, &dst, 500, 4000, AMFILTER_SEND_SUBMIX)) << std::hex << theAudHR.load();
  for (int c = 0; c < 2; c++) {
    CAudTrack* t = dst.GetValueAt(c);
    ASSERT_EQ(t->GetLength(), 1);
    EXPECT_EQ(t->GetPositionAt(0), 500);
    const std::vector<int> g = Samples(t->GetAt(0));
    ASSERT_EQ(g.size(), 3500u);
    for (size_t i = 0; i < g.size(); i++) {
      // A 16-bit stereo frame has 4 bytes, left sample first: the right sample of frame 10 is 42
      // bytes into the data.
      const size_t o = at + 4 * i + 2 * (size_t)c;
      // Going through unsigned char keeps a low byte of 0x80 or more from being sign-extended over
      // the high byte. The cast to SHORT then restores the sign: bytes F0 FF give -16.
      const int want = (SHORT)((unsigned char)ref[o] | (unsigned char)ref[o + 1] << 8);
      ASSERT_NEAR(g[i], want, 1) << c << " " << i;
    }
  }
}

TEST_F(AudAMFilterTest, AChainRunsItsInsertsInOrderAndPassesAnEmptySlotBy) {
  CTestEffect::Options twice, echo;
  twice.gainL = twice.gainR = 2.0f;
  echo.echoFrames = 10;
  TestChain chain;
  chain.fx = {Effect(twice), nullptr, Effect(echo)};
  CAudTrack* t = m_doc->GetTrack(3, TRUE);
  CAudEvent* a = Clip(Ramp(500, 100, 7));
  ASSERT_TRUE(t->Add(40, a));
  CAutomationTrack* env = a->CreateAutomationTrack(AUDENV_PAN);
  ASSERT_NE(env, nullptr);
  ASSERT_TRUE(env->SetAt(0, AutomationPoint{10, 0.1f, 0}));
  const std::vector<int> x = Samples(a);
  CAudAMFilter f(m_doc.get(), &chain);
  ASSERT_TRUE(f.ApplyFilters(t, 3)) << std::hex << theAudHR.load();
  EXPECT_EQ(chain.dismantled, 1) << "the chain's filters leave the live graph first";
  const std::vector<int> g = Samples(a);
  // Of the two inserts only the echo has a tail, so 500 samples grow by its 10.
  ASSERT_EQ(g.size(), x.size() + 10);
  for (size_t i = 0; i < g.size(); i++) {
    // The echo repeats samples that are already doubled. At i = 10 that is 2 * 170 + 0.5 * 2 * 100
    // = 440.
    double want = (i < x.size() ? 2.0 * x[i] : 0) + (i >= 10 ? 0.5 * 2.0 * x[i - 10] : 0);
    ASSERT_NEAR(g[i], want, 1) << i;
  }
  EXPECT_NE(a->GetAutomationTrack(AUDENV_PAN), nullptr);

  // An empty track succeeds at once; a chain without inserts copies.
  CAudAMFilter empty(m_doc.get(), &chain);
  EXPECT_TRUE(empty.ApplyFilters(m_doc->GetTrack(4, TRUE), 4));
  TestChain none;
  CAudAMFilter copy(m_doc.get(), &none);
  ASSERT_TRUE(copy.ApplyFilters(t, 3));
  // The clip still holds the result of the first run, tail included, so the copy is compared with
  // g and not with x.
  EXPECT_EQ(Samples(a), g);
}

TEST_F(AudAMFilterTest, ACancelEndsTheRunWithAbort) {
  CTestEffect* fx = Effect(CTestEffect::Options{});
  CDict<int, CAudTrack*> src;
  Tracks(src, {1});
  ASSERT_TRUE(src.GetValueAt(0)->Add(0, Clip(Ramp(100000, 0, 0))));
  m_progress.cancel = true;
  CAudAMFilter f(m_doc.get(), fx);
  EXPECT_FALSE(f.Apply(&src, nullptr, 0, 100000, AMFILTER_MONO_INPLACE));
  EXPECT_EQ(theAudHR.load(), E_ABORT);
  // A missing destination pair is refused.
  m_progress.cancel = false;
  CAudAMFilter g(m_doc.get(), Effect(CTestEffect::Options{}));
  CDict<int, CAudTrack*> one;
  Tracks(one, {30});
  // This mode needs two destinations for each source track, and one holds only track 30.
  EXPECT_FALSE(g.Apply(&src, &one, 0, 100, AMFILTER_STEREO_TRACKS));
  EXPECT_EQ(theAudHR.load(), E_OUTOFMEMORY);
}

TEST(AudPlugInPins, TheSourceOffersOneTypeAndTheRendererChecksLayouts) {
  WAVEFORMATEX wf{};
  CMediaType mt;
  ASSERT_EQ(InitMediaType16PCM(44100, 2, &mt, &wf), S_OK);
  CPlugInSrc* src = nullptr;
  ASSERT_EQ(CPlugInSrc::CreateInstance(&src, &wf, 0x8000), S_OK);
  CMediaType got;
  EXPECT_EQ(src->GetStream()->GetMediaType(0, &got), S_OK);
  EXPECT_EQ(reinterpret_cast<const WAVEFORMATEX*>(got.Format())->nChannels, 2);
  // VFW_S_NO_MORE_ITEMS is a success code, so a loop over the types has to compare with S_OK;
  // SUCCEEDED would not end it.
  EXPECT_EQ(src->GetStream()->GetMediaType(1, &got), VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(src->GetStream()->GetMediaType(-1, &got), E_INVALIDARG);
  EXPECT_EQ(src->GetStream()->CheckMediaType(&mt), S_OK);
  CMediaType mono;
  ASSERT_EQ(InitMediaType32Float(44100, 1, &mono, &wf), S_OK);
  // The pin keeps its format in a member of its own, so refilling wf for the mono type does not
  // change what it accepts, which is still 16-bit stereo.
  EXPECT_EQ(src->GetStream()->CheckMediaType(&mono), E_INVALIDARG);
  EXPECT_EQ(src->GetStream()->PushBuffer(), 1) << "no source: the end";
  src->Release();

  CPlugInDst* dst = nullptr;
  EXPECT_EQ(CPlugInDst::CreateInstance(&dst, nullptr, 3, 16), E_INVALIDARG);
  ASSERT_EQ(CPlugInDst::CreateInstance(&dst, nullptr, 1, 16), S_OK);
  // The renderer was created with one channel and 16, yet takes 32-bit float mono. The stereo type
  // is what it refuses, until SetOutputChannels allows averaging.
  EXPECT_EQ(dst->CheckMediaType(&mono), S_OK);
  EXPECT_EQ(dst->CheckMediaType(&mt), E_INVALIDARG);
  ASSERT_EQ(dst->SetOutputChannels(1, TRUE), S_OK);
  EXPECT_EQ(dst->CheckMediaType(&mt), S_OK) << "stereo averaged into one output";
  dst->Release();
}

}  // namespace

namespace {

TEST(AudPropSheet, OnlyFiltersNamingPagesHaveASheet) {
  EXPECT_EQ(DisplayFilterPropSheet(nullptr, nullptr, "x", 0, 0, TRUE), E_POINTER);
  auto* plain = new CTestEffect(CTestEffect::Options{});
  // The test's own reference keeps the filter alive across both calls, whatever references they
  // take and release.
  plain->AddRef();
  // The last argument decides what a filter without pages gives: S_FALSE, a success code, with
  // TRUE, and the error E_NOINTERFACE with FALSE.
  EXPECT_EQ(DisplayFilterPropSheet(plain, nullptr, "x", 0, 0, TRUE), S_FALSE);
  EXPECT_EQ(DisplayFilterPropSheet(plain, nullptr, "x", 0, 0, FALSE), E_NOINTERFACE);
  plain->Release();
}

}  // namespace

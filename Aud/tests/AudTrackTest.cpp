// Audio tracks: placing clips, the play cursor and its nodes, the settings
// and what they tell the device, clones.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CAutomationTrack.h"
#include "TestEnv.h"
#include "com/ObjBase.h"
#include "lib/FxTestLog.h"
#include "win32/Win32Module.h"

namespace {

// Checks tracks through their own interface, with clips of silence, because places, lengths and
// nodes matter here and not sound. The placement and play tests build tracks on the stack and need
// no library. The AudTrackTest cases that involve a device open the library with the test driver
// and read what reached it from the driver's log, after clearing the lists they count. The log's
// switches decide whether the driver refuses an output or finds automation controls, and are set
// back within the test. Nodes turns a flattened span into values that can be compared and printed.
const char kFxDriver[] = "FmFxTestDriver";

// A clip of silence of the given length.
ClipPtr Silence(LONG n, LONG lHotSpot = 0) {
  ClipPtr c(CAudEvent::Create());
  // A length of 0 inserts nothing and leaves the clip empty.
  EXPECT_TRUE(n == 0 || c->InsertSilence(0, n));
  c->SetHotSpot(lHotSpot);
  return c;
}

// Keeps the three fields of an AudFlatNode that the tests compare, so a whole list can be checked
// with one equality.
struct Node {
  int nEvent;
  LONG lFrom, lTo;
  bool operator==(const Node&) const = default;
};
// Lets a failed comparison print the nodes as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Node& n) {
  return os << "(" << n.nEvent << ", " << n.lFrom << ", " << n.lTo << ")";
}

// Copies the node array and frees it, since Flatten hands its ownership to the caller. The count
// starts at -1 so that a Flatten that leaves it untouched is noticed, and an empty result must
// come with a null pointer.
std::vector<Node> Nodes(CAudTrack& t, LONG a, LONG b, bool bMono) {
  AudFlatNode* p = nullptr;
  int n = -1;
  EXPECT_TRUE(t.Flatten(a, b, &p, &n, bMono));
  std::vector<Node> v;
  for (int i = 0; i < n; i++) v.push_back(Node{p[i].nEvent, p[i].lFrom, p[i].lTo});
  EXPECT_EQ(p == nullptr, n == 0);
  CoTaskMemFree(p);
  return v;
}

CFxTestLog* DriverLog() { return FxTestDriverLog(); }

class AudTrackTest : public ::testing::Test {
protected:
  void SetUp() override { fmtest::ClearSettingsDir(); }
  void TearDown() override {
    // The static pointer must not lead the next test to a document this one has destroyed.
    CAudTransport::m_pPlayDoc = nullptr;
    while (AudGetFileSys()) AudClose();
  }
};

TEST(AudTrackPlacement, LongerClipsFirstAtOnePositionAndNewOnesBehindTheirEquals) {
  // The track does not own the clips added to it; they are declared first and so outlive the
  // tracks of both rounds.
  ClipPtr a = Silence(100), b = Silence(200), c = Silence(200);
  // Adds the short and the long clip in both orders; the 200-sample one must come first either
  // way.
  for (bool bFirst : {true, false}) {
    CAudTrack t;
    ASSERT_TRUE(t.Add(0, bFirst ? a.get() : b.get()));
    ASSERT_TRUE(t.Add(0, bFirst ? b.get() : a.get()));
    ASSERT_EQ(t.GetLength(), 2);
    EXPECT_EQ(t.GetAt(0), b.get());
    EXPECT_EQ(t.GetAt(1), a.get());
    int i = -1;
    ASSERT_TRUE(t.Add(0, c.get(), &i));
    // c is as long as b and came later, so it goes behind b but still ahead of the shorter a.
    EXPECT_EQ(i, 1);
    EXPECT_EQ(t.GetAt(0), b.get());
    EXPECT_EQ(t.GetAt(1), c.get());
    EXPECT_EQ(t.GetAt(2), a.get());
    EXPECT_EQ(t.GetDuration(), 200);
  }
}

TEST(AudTrackPlacement, PositionsStartsAndLookups) {
  ClipPtr a = Silence(100, 30), b = Silence(50);
  CAudTrack t;
  a->SetAnchorPoint(20);
  ASSERT_TRUE(t.Add(1000, a.get()));
  ASSERT_TRUE(t.Add(5000, b.get()));   // beyond the end: appended
  LONG lStart = 0;
  CAudEvent* e = nullptr;
  EXPECT_EQ(t.GetAt(0, &lStart, &e), a.get());
  // 1000 - 20 - 30 = 950, so the clip ends at 1050, which becomes the duration once b is gone.
  EXPECT_EQ(lStart, 950) << "position less anchor less hot spot";
  EXPECT_EQ(e, a.get());
  EXPECT_EQ(t.GetDuration(), 5050);
  // The lookups go by position, 1000 and 5000, not by the start at 950. A sample past them all
  // gives the number of entries, which is 0 for an empty track.
  EXPECT_EQ(t.IndexForSampleGE(1000), 0);
  EXPECT_EQ(t.IndexForSampleGT(1000), 1);
  EXPECT_EQ(t.IndexForSampleGE(6000), 2);
  EXPECT_EQ(CAudTrack().IndexForSampleGE(10), 0);

  // Index and count must both fit the two entries: an index at the end, a count of 3 and a
  // negative index are refused.
  EXPECT_FALSE(t.RemoveAt(2, 0));
  EXPECT_FALSE(t.RemoveAt(0, 3));
  EXPECT_FALSE(t.RemoveAt(-1, 1));
  EXPECT_FALSE(t.Remove(1001, a.get())) << "exactly the position";
  // Clears the error left by the failed Remove as it reads it.
  EXPECT_EQ(theAudHR.exchange(S_OK), (HRESULT)E_FAIL);
  EXPECT_TRUE(t.RemoveAt(1, 1));
  EXPECT_EQ(t.GetDuration(), 1050) << "recomputed when the track shrinks";
  EXPECT_TRUE(t.Remove(1000, a.get()));
  EXPECT_EQ(t.GetLength(), 0);
  EXPECT_EQ(t.GetDuration(), 0);
}

// A song can place a clip at any position it can store: at the ends of the
// sample range its start and end stop there instead of wrapping round.
TEST(AudTrackPlacement, AClipAtTheEndsOfTheSampleRangeStopsThere) {
  constexpr LONG kFirst = INT32_MIN, kLast = INT32_MAX;
  ClipPtr late = Silence(200), early = Silence(100, 50);
  // With this anchor the start works out about two thousand million samples below the lowest LONG,
  // so it has to be held at kFirst.
  early->SetAnchorPoint(kLast);
  CAudTrack t;
  ASSERT_TRUE(t.Add(kFirst + 10, early.get()));
  ASSERT_TRUE(t.Add(kLast - 100, late.get()));
  LONG lStart = 0;
  t.GetAt(0, &lStart, nullptr);
  EXPECT_EQ(lStart, kFirst);
  t.GetAt(1, &lStart, nullptr);
  EXPECT_EQ(lStart, kLast - 100);
  // kLast - 100 + 200 would pass the highest LONG.
  EXPECT_EQ(t.GetDuration(), kLast) << "the late clip ends at the last sample";
  EXPECT_EQ(t.IndexForSampleGE(kLast - 100), 1);
  for (bool bMono : {false, true}) {
    const std::vector<Node> v = Nodes(t, kLast - 300, kLast, bMono);
    ASSERT_EQ(v.size(), 1u);
    // The early clip ended long before this span, so just the late one is found, cut at kLast.
    EXPECT_EQ(v[0], (Node{1, kLast - 100, kLast}));
  }
}

// Sort orders by start sample while lookups bisect positions: a removed clip
// must never stay placed.
TEST(AudTrackPlacement, RemoveFindsTheEntryAfterSortingByStartSample) {
  // With its hot spot of 900, b starts at 100 although its position is 1000. Sorted by start, the
  // positions read 1000, 500, 1200, an order in which bisecting alone can miss an entry.
  ClipPtr a = Silence(100, 0), b = Silence(100, 900), c = Silence(100, 0);
  CAudTrack t;
  ASSERT_TRUE(t.Add(500, a.get()));    // starts at 500
  ASSERT_TRUE(t.Add(1000, b.get()));   // starts at 100
  ASSERT_TRUE(t.Add(1200, c.get()));   // starts at 1200
  t.Sort();
  ASSERT_EQ(t.GetAt(0), b.get());
  ASSERT_EQ(t.GetAt(1), a.get());
  // Each removal leaves a different remainder, and after each one the clip must be gone from the
  // entire list.
  for (CAudEvent* e : {a.get(), c.get(), b.get()}) {
    LONG lPos = e == a.get() ? 500 : e == b.get() ? 1000 : 1200;
    ASSERT_TRUE(t.Remove(lPos, e));
    for (int i = 0; i < t.GetLength(); i++) EXPECT_NE(t.GetAt(i), e);
  }
  EXPECT_EQ(t.GetLength(), 0);
}

TEST(AudTrackPlacement, SortPutsLongerClipsFirstAtOneStart) {
  ClipPtr a = Silence(100), b = Silence(300), c = Silence(200), d = Silence(50);
  CAudTrack t;
  ASSERT_TRUE(t.Add(400, d.get()));
  ASSERT_TRUE(t.Add(400, a.get()));
  ASSERT_TRUE(t.Add(0, c.get()));
  // The order is now c at 0, then a and d at 400. Putting b at position 0 into a's entry leaves
  // two clips at 0 with the longer one second, which Sort has to turn round.
  ASSERT_EQ(t.GetAt(1), a.get());
  t.SetAt(1, 0, b.get());   // overwrites a without reordering
  EXPECT_EQ(t.GetAt(1), b.get());
  t.Sort();
  std::vector<CAudEvent*> want{b.get(), c.get(), d.get()};
  ASSERT_EQ(t.GetLength(), 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(t.GetAt(i), want[(size_t)i]) << i;
}

TEST(AudTrackPlay, ThePlayIndexIsTheNextClipToStart) {
  ClipPtr a = Silence(1000);
  CAudTrack t;
  ASSERT_TRUE(t.Add(1000, a.get()));
  CAudTrackImp* imp = t.GetImp();
  imp->SetPlayPosition(500);
  EXPECT_EQ(imp->GetPlayIndex(), 0);
  // Past the last clip the index equals the number of clips.
  imp->SetPlayPosition(5000);
  EXPECT_EQ(imp->GetPlayIndex(), 1);

  // With a clip covered by a later one, the earlier stays on the stack.
  ClipPtr b = Silence(1000), c = Silence(200), d = Silence(100);
  CAudTrack u;
  ASSERT_TRUE(u.Add(0, b.get()));
  ASSERT_TRUE(u.Add(200, c.get()));
  ASSERT_TRUE(u.Add(2000, d.get()));
  imp = u.GetImp();
  // At 300 clip c covers b: the index is 1, for c itself, and b waits on the stack as entry 0.
  imp->SetPlayPosition(300);
  EXPECT_EQ(imp->GetPlayIndex(), 1);
  ASSERT_EQ(imp->GetEventStack().GetDepth(), 1);
  EXPECT_EQ(imp->GetEventStack()[0], 0);
  // c ended at 400, so the index moves on to d while b, which runs to 1000, is still on the stack.
  imp->SetPlayPosition(500);
  EXPECT_EQ(imp->GetPlayIndex(), 2);
  EXPECT_EQ(imp->GetEventStack().GetDepth(), 1);
  // b is over and d has not begun, so the stack is empty and the index still names d.
  imp->SetPlayPosition(1500);
  EXPECT_EQ(imp->GetPlayIndex(), 2);
  EXPECT_EQ(imp->GetEventStack().GetDepth(), 0);
}

// In mono the clip that started last silences the one beneath, which resumes when it ends, so A is
// cut into three nodes. Polyphonic playback gives one node for each clip, in the order of their
// entries. Both cut the nodes to the span asked for.
TEST(AudTrackPlay, MonoAndPolyphonicNodes) {
  // Clips by start: A [0, 1000), B [200, 400), C [600, 700), D [1500, 1600).
  ClipPtr a = Silence(1000), b = Silence(200), c = Silence(100), d = Silence(100);
  CAudTrack t;
  ASSERT_TRUE(t.Add(0, a.get()));
  ASSERT_TRUE(t.Add(200, b.get()));
  ASSERT_TRUE(t.Add(600, c.get()));
  ASSERT_TRUE(t.Add(1500, d.get()));
  struct Case {
    LONG a, b;
    bool bMono;
    std::vector<Node> want;
  };
  const std::vector<Case> cases{
      {0, 1000, true, {{0, 0, 200}, {1, 200, 400}, {0, 400, 600}, {2, 600, 700}, {0, 700, 1000}}},
      {0, 1000, false, {{0, 0, 1000}, {1, 200, 400}, {2, 600, 700}}},
      {300, 650, true, {{1, 300, 400}, {0, 400, 600}, {2, 600, 650}}},
      {300, 650, false, {{0, 300, 650}, {1, 300, 400}, {2, 600, 650}}},
      {1000, 1500, true, {}},    // a gap
      {1000, 1500, false, {}},
      {1200, 1550, true, {{3, 1500, 1550}}},
      {1600, 9000, true, {}},    // past the last clip
      {1600, 9000, false, {}},
      {-500, 100, true, {{0, 0, 100}}},
  };
  // Each failure names its span and mode, since the loop shares one line.
  for (const Case& k : cases) EXPECT_EQ(Nodes(t, k.a, k.b, k.bMono), k.want) << k.a << ".." << k.b << " mono " << k.bMono;

  // The offset moves the track later: song time 100 is track time 0.
  t.SetOffset(100);
  // Song time 100 to 400 is track time 0 to 300. The nodes are in track time, so B ends at 300,
  // where the span stops, and not at its own 400.
  EXPECT_EQ(Nodes(t, 100, 400, false), (std::vector<Node>{{0, 0, 300}, {1, 200, 300}}));
  EXPECT_EQ(t.GetImp()->GetPlayNodes().GetCount(), 0) << "handed out and emptied";
}

// The shortest case of a covered clip: in mono the long one returns at 400 and runs to its end at
// 1000.
TEST(AudTrackPlay, TheTwoClipsOfTheExample) {
  ClipPtr a = Silence(1000), b = Silence(200);
  CAudTrack t;
  ASSERT_TRUE(t.Add(0, a.get()));
  ASSERT_TRUE(t.Add(200, b.get()));
  EXPECT_EQ(Nodes(t, 0, 1000, true), (std::vector<Node>{{0, 0, 200}, {1, 200, 400}, {0, 400, 1000}}));
  EXPECT_EQ(Nodes(t, 0, 1000, false), (std::vector<Node>{{0, 0, 1000}, {1, 200, 400}}));
}

TEST(AudTrackPlay, RegionCountOfMonoPlayback) {
  // A: 300 silent, then 300 silent, split into two regions by a paste.
  ClipPtr a = Silence(300), a2 = Silence(300), b = Silence(100);
  ASSERT_TRUE(a->Paste(300, a2.get()));
  CAudTrack t;
  ASSERT_TRUE(t.Add(0, a.get()));
  ASSERT_TRUE(t.Add(1000, b.get()));
  // The count after the paste is read from the clip rather than assumed; b adds one region to it.
  const int nA = a->GetRegionCount();
  EXPECT_EQ(t.GetImp()->GetRegionCount(TRUE), nA + 1);
  EXPECT_EQ(t.GetImp()->GetRegionCount(FALSE), 0) << "silence only";
}

TEST_F(AudTrackTest, TrimInDecibelsAgainstTheDocumentsDepth) {
  DocPtr doc(CAudDocument::Create());
  ASSERT_EQ(doc->GetBitDepth(), 16);
  CAudTrack* t = doc->GetTrack(1, TRUE);
  // The floor of 16 bits is 20 * log10(1 / 65536), about -96.3296 dB. A setting of -96.33 lies
  // just below it and becomes a trim of 0, which reads back as -1e30 because a logarithm of 0 has
  // no finite value.
  t->SetTrimDB(-96.33f);
  EXPECT_EQ(t->GetTrim(), 0.0f);
  EXPECT_EQ(t->GetTrimDB(), -1e30f);
  t->SetTrimDB(0.0f);
  EXPECT_EQ(t->GetTrim(), 1.0f);
  t->SetTrimDB(-6.0f);
  // 10 to the power of -6 / 20 is 0.501187.
  EXPECT_NEAR(t->GetTrim(), 0.501187, 1e-6);
  EXPECT_NEAR(t->GetTrimDB(), -6.0, 1e-5);
  CAudTrack loose;   // no document: no floor
  loose.SetTrimDB(-120.0f);
  // -120 dB is 10 to the power of -6; in a 16-bit document it would have fallen below the floor.
  EXPECT_NEAR(loose.GetTrim(), 1e-6, 1e-12);
}

TEST_F(AudTrackTest, OutputClaimsGoToTheDevice) {
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = DriverLog();
  ASSERT_TRUE(log);
  // Starts the count at nothing, because the entries are checked by index.
  log->outputs.clear();
  {
    // Lives in a scope of its own so that its destructor runs while the log is still being
    // watched.
    CAudTrack t;
    EXPECT_TRUE(t.SetOutputChannel(1));
    EXPECT_TRUE(t.SetOutputChannel(1));
    ASSERT_EQ(log->outputs.size(), 1u) << "the claimed channel again asks nothing";
    EXPECT_TRUE(t.SetOutputChannel(7));   // past the two outputs: the last
    EXPECT_EQ(t.GetOutputChannel(), 1);
    EXPECT_EQ(log->outputs.size(), 1u);
    // Makes the driver refuse output 0. The track gives back output 1 first, entry 1, then asks
    // for 0, entry 2, and is left with no output.
    log->nRefuseOutput = 0;
    EXPECT_FALSE(t.SetOutputChannel(0));
    EXPECT_EQ(t.GetOutputChannel(), -1) << "the old one was given back";
    ASSERT_EQ(log->outputs.size(), 3u);
    EXPECT_EQ(log->outputs[1].nOutput, -1);
    log->nRefuseOutput = -1;
    EXPECT_TRUE(t.SetOutputChannel(0));
    EXPECT_TRUE(t.SetInputChannel(5));
    EXPECT_EQ(t.GetInputChannel(), -1) << "a device without inputs";
  }
  // The fourth entry is the claim of output 0 that succeeded, the fifth the release by the
  // destructor.
  ASSERT_EQ(log->outputs.size(), 5u);
  EXPECT_EQ(log->outputs[4].nOutput, -1) << "the destructor gives the channel back";
  log->outputs.clear();
  AudClose();
  CAudTrack t;
  EXPECT_TRUE(t.SetOutputChannel(1)) << "no device: nothing happens";
  EXPECT_EQ(t.GetOutputChannel(), -1);
}

TEST_F(AudTrackTest, ControllersGoToTheMixAutomationOrTheDevice) {
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = DriverLog();
  ASSERT_TRUE(log);
  DocPtr doc(CAudDocument::Create());
  CAudTrack* t = doc->GetTrack(3, TRUE);
  ASSERT_TRUE(t->SetOutputChannel(1));
  log->controllers.clear();
  log->params.clear();

  // No playing document: everything to the device.
  t->OnController(2, 7, 100);
  ASSERT_EQ(log->controllers.size(), 1u);
  EXPECT_EQ(log->controllers[0].nPort, 1);
  EXPECT_EQ(log->controllers[0].dwTrack, 3u);
  EXPECT_EQ(log->controllers[0].dwMsg, 0xB2u | 7u << 8 | 100u << 16);
  EXPECT_EQ(t->GetCurrentCtrlValue(2, 7), 100);
  // -1 tells a controller never seen from one set to 0.
  EXPECT_EQ(t->GetCurrentCtrlValue(2, 8), -1);

  CAudTransport::m_pPlayDoc = doc.get();
  // With a playing document and controls the driver can find, controllers 7, 10, 91 and 94 turn
  // into automation values. Controller 1 has no such control and still goes out as a message.
  log->bFindControls = true;
  t->OnController(0, 7, 127);
  t->OnController(0, 10, 127);
  t->OnController(1, 91, 0);
  t->OnController(1, 94, 64);
  t->OnController(0, 1, 5);
  log->bFindControls = false;
  t->OnController(0, 7, 64);   // not found: to the device
  // Values are divided by 127, so 64 becomes 0.503937. The sends of channel 1 are numbered 1 *
  // 65536 + 3 = 65539, and the log's control numbers are ten times the object's plus 0 or 1.
  EXPECT_EQ(log->params, (std::vector<std::string>{"track 3 p30 1", "track 3 p31 1", "send 65539 p655390 0",
                                                   "send 65539 p655391 0.503937"}));
  ASSERT_EQ(log->controllers.size(), 3u);
  EXPECT_EQ(log->controllers[1].dwMsg, 0xB0u | 1u << 8 | 5u << 16);
  EXPECT_EQ(log->controllers[2].dwMsg, 0xB0u | 7u << 8 | 64u << 16);
}

TEST_F(AudTrackTest, ClonesKeepPositionsPropertiesAndControllers) {
  ClipPtr a = Silence(100, 40), b = Silence(300, 7);
  CAudTrack t;
  t.SetName("Vox");
  t.SetVolume(90);
  t.SetPan(10);
  t.SetOffset(5);
  t.SetVelPlus(2);
  t.SetPolyphonic(FALSE);
  // Bus numbers wrap at 32, so 33 sets bus 1, which is the one the clone is asked about below.
  t.SetUseAuxBus(33, TRUE);
  t.SetCurrentCtrlValue(1, 7, 99);
  ASSERT_TRUE(t.Add(500, a.get()));
  ASSERT_TRUE(t.Add(400, b.get()));
  CAudTrack* c = t.Clone();
  ASSERT_TRUE(c);
  ASSERT_EQ(c->GetLength(), 2);
  for (int i = 0; i < 2; i++) {
    // The clone has clips of its own, not pointers to those of t.
    EXPECT_NE(c->GetAt(i), t.GetAt(i));
    EXPECT_EQ(c->GetPositionAt(i), t.GetPositionAt(i));
    EXPECT_EQ(c->GetAt(i)->GetHotSpot(), t.GetAt(i)->GetHotSpot());
  }
  EXPECT_EQ(c->GetName(), "Vox");
  EXPECT_EQ(c->GetVolume(), 90);
  EXPECT_EQ(c->GetPan(), 10);
  EXPECT_EQ(c->GetOffset(), 5);
  EXPECT_EQ(c->GetVelPlus(), 2);
  EXPECT_FALSE(c->IsPolyphonic());
  EXPECT_TRUE(c->GetUseAuxBus(1));
  EXPECT_EQ(c->GetCurrentCtrlValue(1, 7), 99);
  EXPECT_EQ(c->GetDuration(), t.GetDuration());
  // Those copies belong to the clone, so it is given back through DestroyClone.
  CAudTrack::DestroyClone(c);

  CAudTrack other;
  other.SetCurrentCtrlValue(0, 10, 3);
  // FALSE leaves the target's controllers as they are. TRUE replaces the set instead of adding to
  // it, so the value at channel 0, controller 10 goes back to -1.
  t.CopyPropsTo(&other, FALSE);
  EXPECT_EQ(other.GetCurrentCtrlValue(0, 10), 3);
  EXPECT_EQ(other.GetCurrentCtrlValue(1, 7), -1);
  t.CopyPropsTo(&other, TRUE);
  EXPECT_EQ(other.GetCurrentCtrlValue(0, 10), -1);
  EXPECT_EQ(other.GetCurrentCtrlValue(1, 7), 99);
  EXPECT_EQ(other.GetLength(), 0) << "properties only";
}

TEST_F(AudTrackTest, SelectionAndTheDefaultFormat) {
  ClipPtr a = Silence(100);
  CAudTrack t;
  ASSERT_TRUE(t.Add(0, a.get()));
  EXPECT_FALSE(t.GetIsSelected(FALSE));
  // With FALSE a selected clip counts as a selection of the track; with TRUE the track's own flag
  // is asked.
  a->SetIsSelected(TRUE);
  EXPECT_TRUE(t.GetIsSelected(FALSE));
  EXPECT_FALSE(t.GetIsSelected(TRUE));
  t.SetIsSelected(TRUE);
  EXPECT_TRUE(t.GetIsSelected(TRUE));

  WAVEFORMATEX wf{};
  EXPECT_FALSE(t.GetImp()->GetWaveFormat(&wf, sizeof wf)) << "silence and no device";
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  // A silent clip has no format to offer, so the answer comes from the open device: 2 bytes a
  // frame at 44100 frames make 88200 bytes a second.
  ASSERT_TRUE(t.GetImp()->GetWaveFormat(&wf, sizeof wf));
  EXPECT_EQ(wf.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wf.nChannels, 1);
  EXPECT_EQ(wf.nSamplesPerSec, 44100u);
  EXPECT_EQ(wf.wBitsPerSample, 16);
  EXPECT_EQ(wf.nBlockAlign, 2);
  EXPECT_EQ(wf.nAvgBytesPerSec, 88200u);
}

TEST_F(AudTrackTest, MixAutomationGetsTheControllersAndThePanEnvelopes) {
  {
    DocPtr none(CAudDocument::Create());
    // The return value is either a count or a failure code, hence the cast for the comparison.
    EXPECT_EQ(none->SetupMixAutomation(), (LONG)E_UNEXPECTED) << "no driver: no mix automation";
  }
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  CFxTestLog* log = DriverLog();
  ASSERT_TRUE(log);
  DocPtr doc(CAudDocument::Create());
  ClipPtr a = Silence(1000), b = Silence(1000), c = Silence(10);
  CAutomationTrack* pan = a->CreateAutomationTrack(AUDENV_PAN);
  // Inserted later point first; the expected points do not depend on the order of the calls.
  pan->Insert(AutomationPoint{500, 0.8f, 0});
  pan->Insert(AutomationPoint{0, 0.2f, 1});
  CAudTrack* t = doc->GetTrack(2, TRUE);
  ASSERT_TRUE(t->Add(0, a.get()));
  ASSERT_TRUE(t->Add(2000, b.get()));
  CAudTrack* archived = doc->GetTrack(3, TRUE);
  ASSERT_TRUE(archived->Add(0, c.get()));
  // None of the expected points names track 3, because archived tracks get no automation.
  archived->SetArchive(TRUE);
  log->points.clear();
  // Controls are findable during this one call, and the points were cleared just before, so the
  // list holds what the call set and nothing else.
  log->bFindControls = true;
  EXPECT_EQ(doc->SetupMixAutomation(), 1);
  log->bFindControls = false;
  // Times are in units of 100 ns, rounded down: b at sample 2000 gives 453514 and a's point at 500
  // gives 113378. The pan returns to the centre of 0.5 where a ends, at sample 1000, and again
  // where b starts, since b has no envelope.
  const std::vector<std::string> want{
      // Loops 0 and 1: master at 127, returns at 0, balances centre.
      "auxmaster 0 p0 t0 v1 s0", "auxmaster 0 p1 t0 v0.503937 s0", "auxreturn 0 p0 t0 v0 s0",
      "auxreturn 0 p1 t0 v0.503937 s0", "auxmaster 1 p10 t0 v1 s0", "auxmaster 1 p11 t0 v0.503937 s0",
      "auxreturn 1 p10 t0 v0 s0", "auxreturn 1 p11 t0 v0.503937 s0",
      // The main bus at 103 on both sides.
      "main 0 p0 t0 v1 s0", "main 0 p1 t0 v1 s0",
      // Track 2: automation volume, sends at 0, then its pan, last point first,
      // at sample x 10,000,000 / 44,100.
      "track 2 p20 t0 v1 s0", "send 2 p20 t0 v0 s0", "send 2 p21 t0 v0.503937 s0", "send 65538 p655380 t0 v0 s0",
      "send 65538 p655381 t0 v0.503937 s0", "track 2 p21 t453514 v0.5 s0", "track 2 p21 t226757 v0.5 s0",
      "track 2 p21 t113378 v0.8 s0", "track 2 p21 t0 v0.2 s1"};
  EXPECT_EQ(log->points, want);
  // Left to the end of the scope, the document would go after a, b and c, which are declared
  // later; here it goes while they still exist.
  doc.reset();
}

}  // namespace

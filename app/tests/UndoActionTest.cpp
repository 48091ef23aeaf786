// The eight small undo actions, the composite, the snapshot action and the
// recording take.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "CAddMarker.h"
#include "CAddTempo.h"
#include "CInsertEvent.h"
#include "CMarkerList.h"
#include "CModifyEvent.h"
#include "CModifyMarker.h"
#include "CModifyTempo.h"
#include "CRemoveEvent.h"
#include "CRemoveMarker.h"
#include "CUndoComposite.h"
#include "CUndoDupeAndSwap.h"
#include "CUndoRecording.h"
#include "CEvtSel.h"
#include "SeqEngine.h"
#include "SeqRecordSwitches.h"
#include "UndoRes.h"
#include "UndoTestSupport.h"

using namespace undotest;

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The event store's blocks come from calloc: a test can make the next one
// fail, as memory running out would. Not under a sanitizer: its allocator
// owns calloc, and a block from glibc's would later reach its realloc/free.
extern "C" void* __libc_calloc(size_t, size_t);
namespace {
// One-shot switch: the next calloc in the whole process uses it up, whoever makes the call. It is
// therefore set directly before the call under test, with no other allocating work in between.
std::atomic<bool> g_bFailNextCalloc{false};
}
// Defined with C linkage, so it stands in for the library's calloc throughout the program. Calls
// are passed on to glibc's own entry point, since calling calloc here would recurse.
extern "C" void* calloc(size_t n, size_t s) {
  // exchange reads and clears in one step, so one setting fails exactly one call, even with
  // several threads allocating.
  if (g_bFailNextCalloc.exchange(false)) return nullptr;
  return __libc_calloc(n, s);
}
#define FM_CAN_FAIL_CALLOC 1
#endif

namespace {

// A made-up address with no object behind it. It may be compared but never dereferenced.
CView* const kSender = reinterpret_cast<CView*>(0x1234);

// Counts the engine's edit brackets, which every playback suspension opens.
int g_nSuspensions = 0;
class UndoActionTest : public ::testing::Test {
 protected:
  // Starts from a copy of the installed hooks, so that only pfnEditBegins differs during a test.
  // The count is zeroed last, and tests that do setup edits of their own zero it again before the
  // call they measure.
  void SetUp() override {
    m_oldHooks = SeqGetRecorderHooks();
    SeqRecorderHooks h = m_oldHooks;
    // The counter sits at namespace scope so that this lambda needs no capture.
    h.pfnEditBegins = [] { g_nSuspensions++; };
    SeqSetRecorderHooks(h);
    g_nSuspensions = 0;
  }
  // Runs even when an ASSERT has left the test body early, so neither the counting hook nor a
  // recording flag still set to TRUE leaks into the next test.
  void TearDown() override {
    SeqSetRecorderHooks(m_oldHooks);
    g_SeqEngine.bRecording = FALSE;
  }
  SeqRecorderHooks m_oldHooks;
};

// Reads the times in index order, so a comparison checks the order as well as the values. It can't
// tell events of equal time apart; Keys does that.
std::vector<LONG> Times(CStream* c) {
  std::vector<LONG> t;
  for (int i = 0; i < c->GetEventCount(); i++) t.push_back(c->GetEventTime(i));
  return t;
}

}  // namespace

TEST_F(UndoActionTest, AVelocityEditIsMadeInPlace) {
  CTestDoc doc;
  CStream* c = AddClip(doc.m_pSeq, 0, {0, 120, 240});
  // The edit is prepared on a local CEvent and handed over whole. The clip itself changes only
  // through DoUndoable.
  CEvent e = c->GetEventAt(1);
  e.SetVelocity(30);
  int idx = -1;
  doc.ClearHints();
  ASSERT_TRUE(CModifyEvent::DoUndoable(c, 1, c, e, kSender, TRUE, &idx, nullptr));
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(c->GetEventRef(1)->GetVelocity(), 30);
  // Changing only the velocity keeps the event at index 1 and must not open an edit bracket, so
  // playback goes on undisturbed.
  EXPECT_EQ(g_nSuspensions, 0);
  ASSERT_EQ(doc.m_hints.size(), 1u);
  EXPECT_EQ(doc.m_hints[0].pSender, kSender);  // the sender is spared its own edit
  EXPECT_STREQ(doc.m_history.GetAt(0)->GetName(), "Modify Event");
  ASSERT_TRUE(doc.m_history.Undo());
  // 100 is the default velocity that Note gives the events AddClip makes.
  EXPECT_EQ(c->GetEventRef(1)->GetVelocity(), 100);
  EXPECT_EQ(doc.m_hints.back().pSender, nullptr);  // undo tells every view
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(c->GetEventRef(1)->GetVelocity(), 30);
}

TEST_F(UndoActionTest, ALaterTimeGoesBehindOrBeforeTheEventsOfThatTime) {
  // Moving event 0 from 0 to 240 leaves 240, 240, 480 once it is taken out. With bAfter it goes
  // behind both equal times, to index 2; without it, before them, to index 0.
  for (BOOL bAfter : {TRUE, FALSE}) {
    CTestDoc doc;
    CStream* c = AddClip(doc.m_pSeq, 0, {0, 240, 240, 480});
    CEvent e = c->GetEventAt(0);
    e.SetTime(240);
    int idx = -1;
    ASSERT_TRUE(CModifyEvent::DoUndoable(c, 0, c, e, nullptr, bAfter, &idx, "Nudge"));
    EXPECT_EQ(idx, bAfter ? 2 : 0);
    // Key 60 identifies the moved event, since three events now share time 240.
    EXPECT_EQ(c->GetEventRef(idx)->GetKey(), 60);
    EXPECT_EQ(Times(c), (std::vector<LONG>{240, 240, 240, 480}));
    EXPECT_STREQ(doc.m_history.GetAt(0)->GetName(), "Nudge");
    ASSERT_TRUE(doc.m_history.Undo());
    // The times alone would not show two events of time 240 changing places, so the keys are
    // compared too.
    EXPECT_EQ(Keys(c), (std::vector<int>{60, 61, 62, 63}));
    EXPECT_EQ(Times(c), (std::vector<LONG>{0, 240, 240, 480}));
  }
}

TEST_F(UndoActionTest, AMoveToAnotherClipNotifiesBothAndUndoRestoresTheIndex) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 1, {0, 120, 240});
  CStream* b = AddClip(doc.m_pSeq, 4, {0, 480});
  CEvent e = a->GetEventAt(1);
  e.SetTime(300);
  int idx = -1;
  doc.ClearHints();
  // Source and target clip differ here, so the event leaves a and is inserted into b by time: 300
  // falls between 0 and 480, which gives index 1.
  ASSERT_TRUE(CModifyEvent::DoUndoable(a, 1, b, e, kSender, TRUE, &idx, nullptr));
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(a->GetEventCount(), 2);
  EXPECT_EQ(Times(b), (std::vector<LONG>{0, 300, 480}));
  // Each text is the hint code and its parameter, here the track number: one hint for the clip
  // that lost the event and one for the clip that got it.
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"14:1", "14:4"}));
  doc.ClearHints();
  ASSERT_TRUE(doc.m_history.Undo());
  // Key 61 has to return to index 1, between its old neighbours, and not just somewhere in the
  // clip.
  EXPECT_EQ(Keys(a), (std::vector<int>{60, 61, 62}));
  EXPECT_EQ(Times(b), (std::vector<LONG>{0, 480}));
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"14:1", "14:4"}));
}

TEST_F(UndoActionTest, AnEditOfALinkedClipTellsBothTracksAndTheSender) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 2, {0, 120});
  // The linked clone shares its events with a, so one edit shows on tracks 0 and 2 and both need a
  // hint.
  a->Clone(CTrack::Create(doc.m_pSeq, 0), CStream::CloneLinked);
  doc.ClearHints();
  ASSERT_TRUE(CInsertEvent::DoUndoable(a, 2, Note(240, 70), kSender));
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"14:0", "14:2"}));
  // A null sender means that no view is skipped. Unlike in the edit of an unlinked clip, the
  // sending view is told as well, because the change also reaches the other track.
  for (const Hint& h : doc.m_hints) EXPECT_EQ(h.pSender, nullptr);
  doc.ClearHints();
  ASSERT_TRUE(CRemoveEvent::DoUndoable(a, 0, kSender));
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"14:0", "14:2"}));
  EXPECT_STREQ(doc.m_history.GetAt(0)->GetName(), "Insert Event");
  EXPECT_STREQ(doc.m_history.GetAt(1)->GetName(), "Delete Event");
  ASSERT_TRUE(doc.m_history.Undo());
  ASSERT_TRUE(doc.m_history.Undo());
  // The undos run in reverse: first key 60 comes back to index 0, then the inserted key 70 goes
  // from index 2.
  EXPECT_EQ(Keys(a), (std::vector<int>{60, 61}));
}

#ifdef FM_CAN_FAIL_CALLOC
TEST_F(UndoActionTest, AMoveWhoseInsertionFailsPutsTheEventBack) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 120, 240});
  a->HoldCapacity(TRUE);  // the removal itself needs no memory
  CTrack* t = CTrack::Create(doc.m_pSeq, 1);
  CStream* full = CStream::Create(t, 0, TRUE);
  // The target store is full: one more event needs a new block (blocks
  // hold 256 records, one always spare).
  while (full->GetEventCount() < full->GetCapacity() - 1) AddEvent(full, Ctrl(500, 7, 100));
  // Taken before the failure is armed, because saving the song allocates memory and could use up
  // the switch.
  const std::string before = Bytes(doc.m_pSeq);
  CEvent e = a->GetEventAt(1);
  doc.ClearHints();
  g_bFailNextCalloc = true;
  EXPECT_FALSE(CModifyEvent::DoUndoable(a, 1, full, e, nullptr, TRUE, nullptr, nullptr));
  // Disarms the switch in case the call never reached calloc; otherwise a later, unrelated
  // allocation would fail.
  g_bFailNextCalloc = false;
  EXPECT_EQ(Keys(a), (std::vector<int>{60, 61, 62}));
  // By now the event had already been taken out of a, so equal bytes show that it was put back
  // exactly. A failed move must also send no hints and leave no history entry.
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_TRUE(doc.m_hints.empty());
  EXPECT_EQ(doc.m_history.GetSize(), 0);
}
#endif

TEST_F(UndoActionTest, AddTempoReplacesAnOccupiedTickAndIsRefusedWhileRecording) {
  CTestDoc doc;
  CTempoMap* m = doc.m_pSeq->GetTempoMap();
  // A new song's map already holds one entry, so this one is at index 1 and the count is 2.
  ASSERT_TRUE(m->Insert(CTempoEntry{480, 9000, 0}));
  g_nSuspensions = 0;
  // Tick 480 is taken, so the entry there is replaced and the count stays 2. The action has to
  // remember the 9000 it displaced, or undo could only delete the entry.
  ASSERT_TRUE(CAddTempo::DoUndoable(doc.m_pSeq, CTempoEntry{480, 14000, 0}, nullptr));
  EXPECT_EQ(m->GetCount(), 2);
  EXPECT_EQ(m->GetEntry(1)->nTempo, 14000u);
  EXPECT_EQ(g_nSuspensions, 1);
  EXPECT_EQ(doc.HintTexts().back(), "2:480");
  ASSERT_TRUE(doc.m_history.Undo());
  // The entry that stood there comes back.
  ASSERT_EQ(m->GetCount(), 2);
  EXPECT_EQ(m->GetEntry(1)->nTempo, 9000u);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(m->GetEntry(1)->nTempo, 14000u);
  // Tick 960 is free, so this is a true insertion: the count goes to 3, and undo removes the entry
  // again.
  ASSERT_TRUE(CAddTempo::DoUndoable(doc.m_pSeq, CTempoEntry{960, 11000, 0}, nullptr));
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(m->GetCount(), 2);

  g_SeqEngine.bRecording = TRUE;
  const int n = doc.m_history.GetSize();
  EXPECT_FALSE(CAddTempo::DoUndoable(doc.m_pSeq, CTempoEntry{1920, 11000, 0}, nullptr));
  EXPECT_EQ(m->GetCount(), 2);
  EXPECT_EQ(doc.m_history.GetSize(), n);
}

TEST_F(UndoActionTest, ModifyTempoSuspendsOnlyUnderAnExternalClock) {
  struct Case {
    CSeq::Clock clock;
    BOOL recording;
    bool accepted;
    int suspensions;
  };
  // The edit opens a bracket only under ClockMidi, and there it is refused while recording. Under
  // ClockInternal it goes through in both states without a bracket.
  const Case cases[] = {
      {CSeq::ClockInternal, FALSE, true, 0},
      {CSeq::ClockInternal, TRUE, true, 0},
      {CSeq::ClockMidi, FALSE, true, 1},
      {CSeq::ClockMidi, TRUE, false, 0},
  };
  for (const Case& k : cases) {
    CTestDoc doc;
    doc.m_pSeq->SetClock(k.clock);
    g_SeqEngine.bRecording = k.recording;
    g_nSuspensions = 0;
    EXPECT_EQ(CModifyTempo::DoUndoable(doc.m_pSeq, 0, CTempoEntry{0, 13000, 0}, nullptr), k.accepted ? TRUE : FALSE);
    EXPECT_EQ(g_nSuspensions, k.suspensions);
    EXPECT_EQ(doc.m_pSeq->GetTempoMap()->GetEntry(0)->nTempo, k.accepted ? 13000u : 10000u);
    // Reset before the continue, so that the undo below and the next case don't run with the
    // recording flag set.
    g_SeqEngine.bRecording = FALSE;
    if (!k.accepted) continue;
    // The parameter is -1 here, where adding an entry sent its tick.
    EXPECT_EQ(doc.HintTexts(), std::vector<std::string>{"2:-1"});
    ASSERT_TRUE(doc.m_history.Undo());
    EXPECT_EQ(doc.m_pSeq->GetTempoMap()->GetEntry(0)->nTempo, 10000u);
  }
}

TEST_F(UndoActionTest, MarkersAreFoundByTheirContents) {
  CTestDoc doc;
  CMarkerList* l = doc.m_pSeq->GetMarkers();
  ASSERT_TRUE(CAddMarker::DoUndoable(doc.m_pSeq, CMarkerEntry{480, CMarkerEntry::Ticks, "Verse"}, nullptr));
  EXPECT_EQ(doc.HintTexts().back(), "1:480");
  ASSERT_TRUE(CAddMarker::DoUndoable(doc.m_pSeq, CMarkerEntry{960, CMarkerEntry::Ticks, "Chorus"}, nullptr));
  // A change that moves the marker before another one re-sorts the list;
  // the undo finds it where it went.
  ASSERT_TRUE(CModifyMarker::DoUndoable(doc.m_pSeq, 1, CMarkerEntry{100, CMarkerEntry::Ticks, "Intro"}, nullptr));
  EXPECT_EQ(l->GetAt(0)->strName, "Intro");
  l->GetAt(0)->strName = "Intro";  // the list as others left it
  l->Sort();
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(l->GetAt(1)->strName, "Chorus");
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(l->GetAt(0)->strName, "Intro");
  // A marker changed by other means is lost to the action.
  l->GetAt(0)->strName = "Renamed";
  // No marker matches the contents the action left behind, so the undo fails and the position
  // stays at 3. With the name put back, the same action works again.
  EXPECT_FALSE(doc.m_history.Undo());
  EXPECT_EQ(doc.m_history.GetPos(), 3);
  l->GetAt(0)->strName = "Intro";
  ASSERT_TRUE(doc.m_history.Undo());
  ASSERT_TRUE(doc.m_history.Undo());  // the second add
  EXPECT_EQ(l->GetCount(), 1);
  // Two of the three actions are undone at this point. The removal cuts them off and becomes entry
  // 1, behind the first add.
  ASSERT_TRUE(CRemoveMarker::DoUndoable(doc.m_pSeq, 0, nullptr));
  EXPECT_EQ(l->GetCount(), 0);
  EXPECT_STREQ(doc.m_history.GetAt(1)->GetName(), "Delete Marker");
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(l->GetAt(0)->strName, "Verse");
  l->GetAt(0)->strName = "Gone";
  // Redoing the removal also searches by contents, so it won't delete a marker that has since been
  // renamed.
  EXPECT_FALSE(doc.m_history.Redo());
}

// ------------------------------------------------------------ composite

TEST_F(UndoActionTest, ACompositeUndoesLastFirstAsOneEntry) {
  CTestDoc doc;
  CStream* c = AddClip(doc.m_pSeq, 0, {0});
  CUndoComposite* comp = new CUndoComposite(IDS_RECORDING);
  // Create already performs the insertion; Add only collects the finished action. The keys are
  // therefore in the clip before the history knows of the composite.
  for (int i = 1; i <= 3; i++) comp->Add(CInsertEvent::Create(c, i, Note(100 * i, 70 + i), nullptr));
  EXPECT_EQ(Keys(c), (std::vector<int>{60, 71, 72, 73}));
  doc.m_history.Add(comp);
  EXPECT_EQ(doc.m_history.GetSize(), 1);
  EXPECT_STREQ(comp->GetName(), "Recording");
  doc.ClearHints();
  ASSERT_TRUE(doc.m_history.Undo());
  // Order matters because the parts hold indices 1, 2 and 3. Undoing the first part first would
  // move key 73 to index 2 and make the later indices wrong.
  EXPECT_EQ(Keys(c), (std::vector<int>{60}));
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(Keys(c), (std::vector<int>{60, 71, 72, 73}));
}

TEST_F(UndoActionTest, DeleteAllRollsBackAHalfBuiltComposite) {
  CTestDoc doc;
  CStream* c = AddClip(doc.m_pSeq, 0, {0, 100});
  const std::string before = Bytes(doc.m_pSeq);
  CUndoComposite comp(IDS_RECORDING);
  comp.Add(CInsertEvent::Create(c, 1, Note(50, 80), nullptr));
  comp.Add(CInsertEvent::Create(c, 0, Note(0, 90), nullptr));
  // DeleteAll undoes the parts as well as dropping them. The clip holds 90, 60, 80, 61, so index 0
  // has to go before index 1; the other way round, key 60 would be lost.
  comp.DeleteAll();
  EXPECT_EQ(comp.m_parts.GetSize(), 0);
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
}

TEST_F(UndoActionTest, ACompositeStopsAtAFailingPartAndTakesBackWhatItDid) {
  CTestDoc doc;
  CStream* c = AddClip(doc.m_pSeq, 0, {0});
  CUndoComposite* comp = new CUndoComposite(IDS_RECORDING);
  ASSERT_TRUE(CAddMarker::DoUndoable(doc.m_pSeq, CMarkerEntry{0, CMarkerEntry::Ticks, "M"}, nullptr));
  CUndoAction* marker = doc.m_history.GetAt(0);
  // The marker action is taken out of the history undeleted so that comp can own it, and the
  // position is set to 0 to match the empty list.
  doc.m_history.RemoveAt(0);
  doc.m_history.m_nPos = 0;
  // Added first, so undone last: both insertions have already been taken back when this part
  // fails, and they have to be redone.
  comp->Add(marker);
  comp->Add(CInsertEvent::Create(c, 1, Note(100, 80), nullptr));
  comp->Add(CInsertEvent::Create(c, 2, Note(200, 81), nullptr));
  doc.m_history.Add(comp);
  doc.m_pSeq->GetMarkers()->GetAt(0)->strName = "Changed";  // the marker part will fail
  const std::string before = Bytes(doc.m_pSeq);
  EXPECT_FALSE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_EQ(doc.m_history.GetPos(), 1);
  // After the failure the composite still counts as done, so it can be undone once the marker's
  // name is back.
  EXPECT_TRUE(comp->CanUndo());
  doc.m_pSeq->GetMarkers()->GetAt(0)->strName = "M";
  EXPECT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Keys(c), (std::vector<int>{60}));
}

TEST_F(UndoActionTest, ATempoMapSnapshotSendsTempoHintsOnlyWhenItChanged) {
  for (bool change : {false, true}) {
    CTestDoc doc;
    CTempoMap* copy = nullptr;
    CUndoDupeAndSwap* a =
        CUndoDupeAndSwap::CreateForTempoMap(IDS_CHANGE_TEMPO, doc.GetSelection(), doc.m_pSeq->GetTempoMap(), &copy);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(copy, doc.m_pSeq->GetTempoMap());
    if (change) copy->SetEntry(0, CTempoEntry{0, 15000, 0}, TRUE);
    doc.ClearHints();
    ASSERT_TRUE(a->Commit());
    // An action can be committed only once; the second call is refused and sends no further hints.
    EXPECT_FALSE(a->Commit());
    EXPECT_STREQ(a->GetName(), "Change Tempo");
    // The 2:-1 hint depends on a real change to the map, while 12:p comes with every successful
    // commit.
    const std::vector<std::string> want = change ? std::vector<std::string>{"2:-1", "12:p"} : std::vector<std::string>{"12:p"};
    EXPECT_EQ(doc.HintTexts(), want);
    EXPECT_EQ(doc.m_pSeq->GetTempoMap()->GetEntry(0)->nTempo, change ? 15000u : 10000u);
    ASSERT_TRUE(doc.m_history.Undo());
    EXPECT_EQ(doc.m_pSeq->GetTempoMap()->GetEntry(0)->nTempo, 10000u);
  }
}

TEST_F(UndoActionTest, ATrackSnapshotCommitsItsClipEdits) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 3, {0, 120});
  CTrack* copy = nullptr;
  CUndoDupeAndSwap* a = CUndoDupeAndSwap::CreateForStream(IDS_MODIFY_EVENT, doc.GetSelection(), doc.m_pSeq->GetTrack(3), &copy);
  ASSERT_NE(a, nullptr);
  CStream* c = copy->GetClip(0);
  c->RemoveEvents(0, 1);
  copy->SetName("Edited");
  // Taken after the copy was edited but before the commit, so it holds the live song as undo must
  // leave it.
  const std::string before = Bytes(doc.m_pSeq);
  ASSERT_TRUE(a->Commit());
  EXPECT_EQ(doc.m_pSeq->GetTrack(3)->m_strName, "Edited");
  EXPECT_EQ(doc.m_pSeq->GetTrack(3)->GetClip(0)->GetEventCount(), 1);
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_EQ(CUndoDupeAndSwap::CreateForStream(IDS_MODIFY_EVENT, nullptr, nullptr, nullptr), nullptr);
  // Without a document the caller keeps the action.
  CSeq* loose = CSeq::Create();
  CTempoMap* m = nullptr;
  CUndoDupeAndSwap* b = CUndoDupeAndSwap::CreateForTempoMap(IDS_CHANGE_TEMPO, nullptr, loose->GetTempoMap(), &m);
  ASSERT_NE(b, nullptr);
  // With no document there is no history to take the action over, so Commit fails without deleting
  // it. It can still be swapped in by hand, and the caller has to delete it.
  EXPECT_FALSE(b->Commit());
  EXPECT_TRUE(b->SwapIn());
  delete b;
  CSeq::Destroy(loose);
}

// ------------------------------------------------------------ recording

TEST_F(UndoActionTest, ATakeMovesToTheHoldingSongAndBack) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0});
  CStream* r1 = AddClip(doc.m_pSeq, 0, {960, 1080});
  CStream* r2 = AddClip(doc.m_pSeq, 5, {960});
  doc.GetSelection()->SelectStream(r1);
  CWArray<CStream*> take;
  take.Add(r1);
  take.Add(r2);
  const std::string with = Bytes(doc.m_pSeq);
  // The clips are already in the song, so adding the action moves nothing. Only undo takes them
  // out.
  doc.m_history.Add(new CUndoRecording(&doc, take));
  doc.ClearHints();
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(doc.m_pSeq->GetTrack(0)->GetClipCount(), 1);
  EXPECT_EQ(doc.m_pSeq->GetTrack(5)->GetClipCount(), 0);
  // Undo moves the clip objects themselves and doesn't copy them, so r1 and r2 stay valid. The
  // holding song keeps r1 under the same track number, 0.
  EXPECT_NE(r1->GetSeq(), doc.m_pSeq);
  EXPECT_EQ(r1->GetTrack()->m_nNumber, 0);
  // The selected clip has left the song, so its selection must be emptied along with it.
  EXPECT_EQ(doc.GetSelection()->FindEvtSel(r1)->IsEmpty(), TRUE);
  std::vector<std::string> hints = doc.HintTexts();
  EXPECT_EQ(std::count(hints.begin(), hints.end(), "16:p"), 2);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(r1->GetSeq(), doc.m_pSeq);
  EXPECT_EQ(r2->GetTrack(), doc.m_pSeq->GetTrack(5));
  EXPECT_EQ(Bytes(doc.m_pSeq), with);
  // Undone, then the history is cleared: the holding song frees the take
  // (LeakSanitizer sees the rest).
  ASSERT_TRUE(doc.m_history.Undo());
  // From here on r1 and r2 point to freed clips and must not be used.
  doc.m_history.Clear();
  EXPECT_EQ(doc.m_pSeq->GetTrack(5)->GetClipCount(), 0);
}

TEST_F(UndoActionTest, ATakeWhoseTrackIsGoneIsNotRedoneInPart) {
  CTestDoc doc;
  CStream* r1 = AddClip(doc.m_pSeq, 0, {960});
  CStream* r2 = AddClip(doc.m_pSeq, 5, {960});
  CWArray<CStream*> take;
  take.Add(r1);
  take.Add(r2);
  doc.m_history.Add(new CUndoRecording(&doc, take));
  ASSERT_TRUE(doc.m_history.Undo());
  // Deleted directly, without an undo action, so the history still offers the redo although r2 has
  // no track to return to.
  CTrack::Delete(doc.m_pSeq->GetTrack(5));
  EXPECT_FALSE(doc.m_history.Redo());
  // Nothing moved: both clips still wait in the holding song.
  EXPECT_NE(r1->GetSeq(), doc.m_pSeq);
  EXPECT_NE(r2->GetSeq(), doc.m_pSeq);
  CTrack::Create(doc.m_pSeq, 5);
  // The target track is found by its number: a newly created track 5 serves as well as the deleted
  // one.
  EXPECT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(r2->GetSeq(), doc.m_pSeq);
}

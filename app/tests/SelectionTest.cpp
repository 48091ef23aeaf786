// The selection model: ranges, the tick/sample rules, records that follow
// their clips, the holder's hints, and the iterations.
#include <gtest/gtest.h>

#include "CAudEvent.h"
#include "EventFilter.h"
#include "CEvtSel.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// The tests build a small song in a CTestDoc, change it or its selection, and read back the
// selection's time range, track set and per-clip records. A record holds runs of event indexes
// with the end left out, so {1, 3} means events 1 and 2. Edits reach the selection through the
// clip itself, and track or timebase changes through hints sent with NotifyViews; the tests then
// check that it followed without being selected again. Ranges gives an empty list for a null
// record too, so a clip without a record and one with no runs compare equal.
std::vector<std::pair<LONG, LONG>> Ranges(CEvtSel* r) {
  std::vector<std::pair<LONG, LONG>> out;
  for (int i = 0; r && i < r->m_ranges.GetCount(); i++) out.push_back({r->m_ranges[i].start, r->m_ranges[i].end});
  return out;
}

std::vector<int> TrackSet(CTrkEvtSelection* s) {
  std::vector<int> out;
  for (int i = 0; i < s->m_tracks.GetCount(); i++) out.push_back(s->m_tracks.GetAt(i));
  return out;
}

using R = std::vector<std::pair<LONG, LONG>>;

}  // namespace

TEST(Selection, RangesFollowTheirClipsEdits) {
  struct Case {
    const char* name;
    std::function<void(CStream*)> edit;
    R want;
  };
  // Events at 0..5 with 1, 2 and 4 selected.
  const Case cases[] = {
      {"insert before", [](CStream* c) { c->InsertEvent(0, Note(0, 40)); }, R{{2, 4}, {5, 6}}},
      {"insert inside a run", [](CStream* c) { c->InsertEvent(2, Note(100, 40)); }, R{{1, 2}, {3, 4}, {5, 6}}},
      {"insert after", [](CStream* c) { c->InsertEvent(6, Note(900, 40)); }, R{{1, 3}, {4, 5}}},
      {"remove a selected event", [](CStream* c) { c->RemoveEvents(2, 1); }, R{{1, 2}, {3, 4}}},
      {"remove before", [](CStream* c) { c->RemoveEvents(0, 1); }, R{{0, 2}, {3, 4}}},
      {"sort exchanges", [](CStream* c) {
         // Times 0, 100, 200, 300, 400, 500 become 0, 200, 300, 400, 450, 500 after the sort. The
         // selected events 200, 400 and 450 then stand at 1, 3 and 4, which gives {1, 2} and {3,
         // 5}.
         CEvent e = c->GetEventAt(1);
         e.SetTime(450);  // 1 moves behind 4
         c->SetEvent(1, e);
         c->SortEvents();
       }, R{{1, 2}, {3, 5}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    CStream* c = AddClip(doc.m_pSeq, 0, {0, 100, 200, 300, 400, 500});
    CTrkEvtSelection* s = doc.GetSelection();
    // Neighbours join into one run, so every case starts from {1, 3} and {4, 5}. An event inserted
    // at 2 is not selected itself and splits the first run: 1 stays, 2 becomes 3 and 4 becomes 5.
    for (int i : {1, 2, 4}) s->SelectEvent(c, i);
    // The key is read before the edit, because afterwards index 1 may hold a different event.
    const int key1 = c->GetEventRef(1)->GetKey();
    k.edit(c);
    EXPECT_EQ(Ranges(s->FindEvtSel(c)), k.want);
    if (std::string(k.name) == "sort exchanges") {
      // The moved event is still the selected one.
      EXPECT_EQ(c->GetEventRef(4)->GetKey(), key1);
    }
  }
}

TEST(Selection, SelectingEventsSetsAndWidensTheRange) {
  CTestDoc doc;
  CStream* c = AddClip(doc.m_pSeq, 0, {100, 200, 300, 400}, 100);
  CStream* only = AddClip(doc.m_pSeq, 1, {1000});
  CTrkEvtSelection* s = doc.GetSelection();
  // The first event selected sets both ends to its own start, tick 200; later ones only move an
  // end outward.
  s->SelectEvent(c, 1);
  EXPECT_EQ(s->GetFrom(), 200);
  EXPECT_EQ(s->GetThru(), 200);
  s->SelectEvent(c, 2);
  EXPECT_EQ(s->GetThru(), 300);
  EXPECT_EQ(s->GetFrom(), 200);
  // Deselecting in the middle changes nothing; deselecting the last selected
  // one leaves the range as it was.
  s->SelectEvent(c, 0);
  // Events 0, 1 and 2 are selected here, so the ends 100 and 300 are still held by events 0 and 2.
  s->DeselectEvent(c, 1);
  EXPECT_EQ(s->GetFrom(), 100);
  EXPECT_EQ(s->GetThru(), 300);
  // Deselecting the latest selected event draws the range back to the
  // latest one left.
  s->DeselectEvent(c, 2);
  EXPECT_EQ(s->GetFrom(), 100);
  EXPECT_EQ(s->GetThru(), 100);
  // From and Thru are both 100, and such a range ends at the sample of tick 100 itself, not at
  // that of the tick after it.
  EXPECT_EQ(s->GetThruSample(), SeqTicksToSamples(doc.m_pSeq, 100));
  s->SelectNone();
  s->SelectEvent(only, 0);
  // For the only event of a clip the range is expected to match the clip's own start and end
  // times.
  EXPECT_EQ(s->GetFrom(), only->GetStartTime());
  EXPECT_EQ(s->GetThru(), only->GetEndTime());
  s->DeselectEvent(only, 0);
  EXPECT_EQ(s->GetFrom(), only->GetStartTime());
  EXPECT_TRUE(s->IsEventSelectionEmpty());
}

TEST(Selection, TicksAndSamplesFollowEachOther) {
  CTestDoc doc;
  doc.m_pSeq->GetTempoMap()->Reset(CTempoEntry{0, 12000, 0});
  CTrkEvtSelection* s = doc.GetSelection();
  const LONG rate = doc.m_pSeq->GetSampleRate();
  const LONG perTick = rate / 2 / doc.m_pSeq->m_nTimebase;  // 120 BPM
  (void)perTick;
  // Thru is the last tick inside the range, while the sample end is the first sample past it, so
  // Thru 479 pairs with the sample of tick 480.
  s->SetTimeRange(0, 479);
  EXPECT_EQ(s->GetFromSample(), 0);
  EXPECT_EQ(s->GetThruSample(), SeqTicksToSamples(doc.m_pSeq, 480));
  s->SetTimeRange(200, 100);  // Thru before From becomes From
  EXPECT_EQ(s->GetThru(), 200);
  EXPECT_EQ(s->GetThruSample(), s->GetFromSample());
  // The way back takes the one tick off again: an end at the sample of tick 480 gives Thru 479.
  s->SetSampleRange(0, SeqTicksToSamples(doc.m_pSeq, 480));
  EXPECT_EQ(s->GetFrom(), 0);
  EXPECT_EQ(s->GetThru(), 479);
  // An end before the start is pulled up to the start here too, so both sample ends become rate
  // and the tick ends agree.
  s->SetSampleRange(rate, rate / 2);
  EXPECT_EQ(s->GetThruSample(), rate);
  EXPECT_EQ(s->GetThru(), s->GetFrom());
}

TEST(Selection, ATimeRangeSelectsAnAudioEventThatSoundsIntoIt) {
  CTestDoc doc;
  CTrack* t = CTrack::Create(doc.m_pSeq, 0);
  CStream* c = CStream::Create(t, 0, TRUE);
  CEvent wave;
  wave.Init(CEvent::Audio, 0);  // makes its own empty audio clip
  // The next line uses this pointer, so the test has to stop here if the event has no audio.
  ASSERT_NE(wave.GetAudEvent(), nullptr);
  ASSERT_TRUE(wave.GetAudEvent()->InsertSilence(0, doc.m_pSeq->GetSampleRate() * 2));  // two seconds
  ASSERT_TRUE(c->InsertEvent(0, wave));
  AddEvent(c, Note(2000, 60));
  CTrkEvtSelection* s = doc.GetSelection();
  // The track number goes straight into the set, which leaves the range alone; SetTimeRange then
  // picks the events of that track by time.
  s->m_tracks.Add(0);
  s->SetTimeRange(120, 3000);  // From lies inside the two seconds
  // The audio event starts at tick 0, before From at 120, but still sounds there; with the note at
  // 2000 that makes both events, {0, 2}.
  EXPECT_EQ(Ranges(s->FindEvtSel(c)), (R{{0, 2}}));
  s->SetTimeRange(100000, 200000);  // after its end: not selected
  EXPECT_EQ(Ranges(s->FindEvtSel(c)), R{});
}

TEST(Selection, SelectingATrackWithAnEmptyRangeTakesTheWholeSong) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 500});
  AddClip(doc.m_pSeq, 1, {0, 7000});
  CTrkEvtSelection* s = doc.GetSelection();
  s->SelectTrack(0, TRUE);
  EXPECT_EQ(s->GetFrom(), 0);
  // The range comes from the song and not from the chosen track: track 0 has its last event at
  // 500, while track 1 has one at 7000.
  EXPECT_EQ(s->GetThru(), doc.m_pSeq->GetEndTime() + 1);
  EXPECT_EQ(Ranges(s->FindEvtSel(a)), (R{{0, 2}}));
  EXPECT_EQ(TrackSet(s), std::vector<int>{0});
  EXPECT_TRUE(s->IsTrackSelected(0, FALSE));
  EXPECT_FALSE(s->IsTrackSelected(1, FALSE));
  s->SelectTrack(0, FALSE);
  EXPECT_TRUE(TrackSet(s).empty());
  EXPECT_TRUE(s->IsEventSelectionEmpty());
  s->SelectTrack(9, TRUE);  // no such track
  EXPECT_TRUE(TrackSet(s).empty());
}

TEST(Selection, TheHolderKeepsTheRightTracks) {
  struct Case {
    const char* name;
    int hint;
    std::function<LPARAM(CTestDoc&)> param;
    std::vector<int> want;
  };
  // The table maps an old track number to its new one and swaps 2 and 7, so {1, 2, 4} becomes {1,
  // 4, 7}. Being static, it can be used by a lambda without a capture, and it stays valid while
  // its address travels in the LPARAM.
  static int table[256];
  for (int i = 0; i < 256; i++) table[i] = i;
  table[2] = 7;
  table[7] = 2;
  // A shift packs the first track moved in the low word and a signed distance in the high word. 3
  // and 2 turn track 4 into 6 and leave 1 and 2; 2 and 0xFFFF, which is -1, turn 2 into 1 and 4
  // into 3. A removal carries just the track number and does not renumber the tracks behind it.
  const Case cases[] = {
      {"renumber", HINT_TRACKS_RENUMBERED, [](CTestDoc&) { return reinterpret_cast<LPARAM>(table); }, {1, 4, 7}},
      {"shift up from 3", HINT_TRACKS_SHIFTED, [](CTestDoc&) { return (LPARAM)(3 | (2 << 16)); }, {1, 2, 6}},
      {"shift down from 2", HINT_TRACKS_SHIFTED, [](CTestDoc&) { return (LPARAM)(2 | (0xFFFF << 16)); }, {1, 1 + 0, 3}},
      {"removal", HINT_TRACK_REMOVED, [](CTestDoc&) { return (LPARAM)2; }, {1, 4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    for (int n : {1, 2, 4}) AddClip(doc.m_pSeq, n, {0});
    CTrkEvtSelection* s = doc.GetSelection();
    for (int n : {1, 2, 4}) s->SelectTrack(n, TRUE);
    // The clip is fetched before the hint goes out, so that its record can be looked up
    // afterwards.
    CStream* c2 = doc.m_pSeq->GetTrack(2)->GetClip(0);
    doc.NotifyViews(nullptr, k.hint, k.param(doc));
    std::vector<int> want;
    for (int n : k.want) want.push_back(n);
    // The expected numbers are put in the form of a set: shifting down gives 1, 1 and 3, where two
    // tracks meet on one number, and that becomes {1, 3}.
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(TrackSet(s), want);
    if (k.hint == HINT_TRACK_REMOVED) {
      EXPECT_EQ(s->FindEvtSel(c2), nullptr);
    }
  }
}

TEST(Selection, RescalingTheTimebaseUsesSixtyFourBits) {
  CTestDoc doc;
  CTrkEvtSelection* s = doc.GetSelection();
  // Both values fit in 32 signed bits, whose limit is 2147483647, but their products with a
  // timebase do not.
  s->m_nFrom = 2000000000;
  s->m_nThru = 2100000000;
  // The low word is the old timebase and the high word the new one: 2000000000 * 480 / 960 =
  // 1000000000, with 960000000000 as the product in between.
  doc.NotifyViews(nullptr, HINT_TIMEBASE, (LPARAM)(960 | (480 << 16)));
  EXPECT_EQ(s->GetFrom(), 1000000000);
  EXPECT_EQ(s->GetThru(), 1050000000);
  doc.NotifyViews(nullptr, HINT_TIMEBASE, (LPARAM)(480 | (960 << 16)));
  EXPECT_EQ(s->GetFrom(), 2000000000);
  EXPECT_EQ(s->GetThru(), 2100000000);
}

TEST(Selection, NotifyRangeChangedCarriesThePreviousAndTheCurrentRange) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 3, {100, 200});
  CTrkEvtSelection* s = doc.GetSelection();
  // This first call makes the empty selection the current range, so the second call has it to hand
  // on as the previous one.
  doc.m_holder.NotifyRangeChanged(nullptr);
  s->SelectEvent(a, 1);
  // The sender is a made-up pointer that the test only compares, so it must not be dereferenced on
  // the way.
  CView* sender = reinterpret_cast<CView*>(0x42);
  doc.m_holder.NotifyRangeChanged(sender);
  ASSERT_EQ(doc.m_hints.back().nHint, HINT_SELECTION_RANGE);
  EXPECT_EQ(doc.m_hints.back().pSender, sender);
  EXPECT_EQ(doc.m_lastRange[1].nFrom, 200);
  // SelectTrack was not called; the one track counted comes with the selected event.
  EXPECT_EQ(doc.m_holder.GetCurrent().tracks.GetCount(), 1);
  EXPECT_EQ(doc.m_holder.GetPrevious().tracks.GetCount(), 0);
}

TEST(Selection, FilteredIterationOffersOnlyWhatPasses) {
  CTestDoc doc;
  CStream* c = AddClip(doc.m_pSeq, 0, {0, 100, 200});
  AddEvent(c, Ctrl(150, 7, 90));
  CTrkEvtSelection* s = doc.GetSelection();
  s->SelectStream(c);
  struct Count : IForEachEvent {
    int n = 0;
    int OnEvent(CTrkEvtSelection*, CStream*, int) override {
      n++;
      // FOREACH_NEXT asks the iteration to go on, so the count covers every event offered.
      return FOREACH_NEXT;
    }
  } all, notes;
  s->ForEachEvent(&all, TRUE);
  EXPECT_EQ(all.n, 4);
  // Notes only, on every channel, key and beat.
  ASSERT_TRUE(AllocEventFilters(0, 0));
  SetEventFilterKind(0, 144, 1);
  // The ranges are as wide as their values go, velocity included, so that the kind alone decides.
  SetEventFilterRange(0, EFR_CHANNEL, 0, 0, 15);
  SetEventFilterRange(0, EFR_BEAT, 0, 1, 99);
  SetEventFilterRange(0, EFR_NOTE_KEY, 0, 0, 127);
  SetEventFilterRange(0, EFR_NOTE_VEL, 0, 0, 127);
  s->SetFilterActive(TRUE);
  s->ForEachEvent(&notes, TRUE);
  EXPECT_EQ(notes.n, 3);
  // The controller at tick 150 does not pass, so with the filter on the clip no longer counts as
  // wholly selected, although its record has not changed.
  EXPECT_FALSE(s->IsStreamWhollySelected(c, FALSE));
  s->SetFilterActive(FALSE);
  AllocEventFilters(0, 1);
  EXPECT_TRUE(s->IsStreamWhollySelected(c, FALSE));
  s->SetFilterActive(TRUE);  // a reset filter lets every value through
  Count again;
  s->ForEachEvent(&again, TRUE);
  EXPECT_EQ(again.n, 4);
  s->SetFilterActive(FALSE);
  AllocEventFilters(-1, 1);
}

TEST(Selection, LinkedClipsExtentsAndRuns) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 100, 200, 300});
  CStream* b = a->Clone(CTrack::Create(doc.m_pSeq, 1), CStream::CloneLinked);
  // The linked clone shares the events of a but has its own start, so event 1 lies at tick 100 in
  // a and at 1100 in b.
  b->SetStartTime(1000);
  CStream* lone = AddClip(doc.m_pSeq, 2, {50});
  CTrkEvtSelection* s = doc.GetSelection();
  EXPECT_FALSE(s->IsOneLinkedGroupSelected());
  s->SelectEvent(a, 1);
  s->SelectEvent(a, 2);
  // One clip of the group is enough; b has nothing selected yet.
  EXPECT_TRUE(s->IsOneLinkedGroupSelected());
  EXPECT_TRUE(s->HasLinkedClips());
  EXPECT_TRUE(s->IsStreamInRange(a));  // events 1..2 are exactly those in 100..200
  s->SelectEvent(lone, 0);
  EXPECT_FALSE(s->IsOneLinkedGroupSelected());
  s->SelectEvent(a, 0);
  s->DeselectEvent(a, 1);  // two runs: not the clip's events in the range
  EXPECT_FALSE(s->IsStreamInRange(a));
  s->DeselectStream(lone);
  s->SelectLinkedClips();
  // The linked clip is taken whole, although only events 0 and 2 of a are selected.
  EXPECT_EQ(Ranges(s->FindEvtSel(b)), (R{{0, 4}}));
  // Iterating without the per-clip flag offers the shared events once.
  s->SetTimeRange(0, 5000);
  struct Count : IForEachEvent {
    std::vector<std::pair<CStream*, int>> seen;
    int OnEvent(CTrkEvtSelection*, CStream* pClip, int i) override {
      seen.push_back({pClip, i});
      return FOREACH_NEXT;
    }
  } once, each;
  // The new time range has selected all four events in both clips again: 4 when shared events
  // count once, 8 when each clip offers its own.
  s->ForEachEvent(&once, FALSE);
  s->ForEachEvent(&each, TRUE);
  EXPECT_EQ(once.seen.size(), 4u);
  EXPECT_EQ(each.seen.size(), 8u);
  // Extents are clipped to the range; an unselected event has none.
  s->SetTimeRange(120, 1150);
  LONG from = 0, thru = 0;
  // Unit 1 gives ticks. Event 1 of b starts at 1000 + 100 = 1100, inside the range, and its end is
  // cut to Thru, 1150.
  ASSERT_TRUE(s->GetSelectedEventExtent(b, 1, 1, &from, &thru));
  EXPECT_EQ(from, 1100);
  EXPECT_EQ(thru, 1150);
  // Unit 2 gives the same extent in samples, where the cut end is the selection's sample end.
  ASSERT_TRUE(s->GetSelectedEventExtent(b, 1, 2, &from, &thru));
  EXPECT_EQ(from, SeqTicksToSamples(doc.m_pSeq, 1100));
  EXPECT_EQ(thru, s->GetThruSample());
  EXPECT_FALSE(s->GetSelectedEventExtent(lone, 0, 1, &from, &thru));
}

TEST(Selection, ACloneForAnotherSongKeepsEverything) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 100, 200});
  CTrkEvtSelection* s = doc.GetSelection();
  s->SelectEvent(a, 0);
  s->SelectEvent(a, 2);
  s->m_tracks.Add(0);
  CSeq* other = CSeq::Create();
  CTrkEvtSelection* c = static_cast<CTrkEvtSelection*>(s->CloneForSong(other));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetSeq(), other);
  // Only the song changes in the clone; the document stays the same.
  EXPECT_EQ(c->GetDoc(), &doc);
  EXPECT_EQ(c->GetFrom(), s->GetFrom());
  EXPECT_EQ(c->GetThruSample(), s->GetThruSample());
  EXPECT_EQ(TrackSet(c), std::vector<int>{0});
  EXPECT_EQ(Ranges(c->FindEvtSel(a)), Ranges(s->FindEvtSel(a)));
  // Both records follow the clip.
  a->InsertEvent(0, Note(0, 30));
  // The insertion at 0 moves {0, 1} and {2, 3} up by one. The clone's records still belong to the
  // clip of the first song, so they move as well.
  EXPECT_EQ(Ranges(c->FindEvtSel(a)), (R{{1, 2}, {3, 4}}));
  // A destroyed clip leaves both selections.
  CStream::Destroy(a);
  EXPECT_EQ(c->GetStreamCount(), 0);
  EXPECT_EQ(s->GetStreamCount(), 0);
  // The caller owns the clone and deletes it before the song it points to.
  delete c;
  CSeq::Destroy(other);
}

// The base's operations reach the song selection: a caller that knows only
// the base selects, asks, sets the range and clones.
TEST(Selection, TheBaseOperationsAreTheSongSelections) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0, 500});
  AddClip(doc.m_pSeq, 1, {0, 7000});
  CBaseSelection* base = doc.GetSelection();
  base->SelectAll();
  EXPECT_TRUE(base->IsTrackSelected(1, FALSE));
  base->SelectNone();
  EXPECT_FALSE(base->IsTrackSelected(0, FALSE));
  base->SelectTrack(1, TRUE);
  // TRUE also counts a track by the selected events in its clips, whereas FALSE was used above for
  // the track set.
  EXPECT_TRUE(base->IsTrackSelected(1, TRUE)) << "through its clip's events";
  base->SetTimeRange(10, 20);
  EXPECT_EQ(doc.GetSelection()->GetFrom(), 10);
  EXPECT_EQ(doc.GetSelection()->GetThru(), 20);
  base->SetSampleRange(0, 0);
  EXPECT_EQ(doc.GetSelection()->GetThru(), 0);
  // The filter state is read first and put back, so the clone below is made with the state the
  // test began with.
  const BOOL was = base->IsFilterActive();
  base->SetFilterActive(!was);
  EXPECT_EQ(base->IsFilterActive(), !was);
  base->SetFilterActive(was);
  CSeq* other = CSeq::Create();
  CBaseSelection* clone = base->CloneForSong(other);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(TrackSet(static_cast<CTrkEvtSelection*>(clone)), std::vector<int>{1});
  // Deleting through the base pointer requires the base to have a virtual destructor.
  delete clone;
  CSeq::Destroy(other);
}

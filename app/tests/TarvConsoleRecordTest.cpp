// The track console's controls and their record segments, on a real song:
// grabs, moves and releases become segments of points; writing them removes
// the span's old controller events of the control's channel from every clip
// of the track and adds one clip of the points; groups open, record and
// close together; buttons never record; the song looping back during a
// grab starts a new segment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CEvent.h"
#include "CPtrSet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleControl.h"
#include "CTrack.h"
#include "ConsoleGroupTestSupport.h"

using fmtest::CStandInConsole;

namespace {

// The console as its controls see it.
class CStandInRecorder : public ITarvConsoleRecorder {
public:
  // The flag is read at the time of a move, not when a segment opens: the source test clears it,
  // opens a segment on the knob and finds that segment empty after SetValue(5, 1).
  BOOL IsFaderRecording() override { return m_bRecording; }
  CSeq* GetRecordSong() override { return m_pSong; }
  // Counted rather than flagged, so the first test can see that one grab reports exactly once, and
  // does so on opening, before any move.
  void SetMovesRecorded() override { ++m_nMovesRecorded; }
  BOOL m_bRecording = TRUE;
  CSeq* m_pSong = nullptr;
  int m_nMovesRecorded = 0;
};

// A track strip of the console as its controls see it.
class CStandInTarvStrip : public fmtest::CStandInStrip, public ITarvControlStrip {
public:
  CStandInTarvStrip(CBaseConsoleView* v, int track, CStandInRecorder* r) : CStandInStrip(v, 0, track), m_pRecorder(r) {}
  ITarvConsoleRecorder* GetRecorder() override { return m_pRecorder; }
  // Only notes the call. The control reaches its strip through this method, so a test can check
  // which control, value and third argument were passed on.
  void ApplyControlValue(CTarvConsoleControl* c, float value, int changed) override {
    m_applied.emplace_back(c, value, changed);
  }
  CStandInRecorder* m_pRecorder;
  std::vector<std::tuple<CTarvConsoleControl*, float, int>> m_applied;
};

using Point = std::pair<int, int>;   // time, value
using Span = std::pair<int, int>;

// Flattens an event to what the tests compare. The channel sits in the low four bits of kind,
// counted from 0, so controller 7 on channel index 2 has kind 0xB2.
struct SEvt {
  LONG time;
  int kind;   // status byte with channel
  int number, value;
  bool operator==(const SEvt& o) const {
    return time == o.time && kind == o.kind && number == o.number && value == o.value;
  }
};

// Lets a failed EXPECT_EQ print events readably. The stream is set back to decimal after the
// status byte, since std::hex would otherwise stay on for the number and value.
std::ostream& operator<<(std::ostream& os, const SEvt& e) {
  return os << "{" << e.time << ", 0x" << std::hex << e.kind << std::dec << ", " << e.number << ", " << e.value << "}";
}

// The channel counts from 0 and is ORed into the kind: Cc(500, 1, 7, 3) reads back as {500, 0xB1,
// 7, 3}.
CEvent Cc(LONG t, int channel, int number, int value) {
  CEvent e;
  e.Init(CEvent::Control | channel, (DWORD)t);
  e.SetCtrlNum(number);
  e.SetCtrlValue(value);
  return e;
}

// Sets no key, so the note keeps the one Init gives it; the tests read it back as key 60 with
// status 0x90.
CEvent NoteAt(LONG t) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  return e;
}

// For an event that is no controller the number is its key and the value is fixed at 0, so a
// difference in a note's velocity would not show in a comparison.
std::vector<SEvt> Events(const CStream* c) {
  std::vector<SEvt> out;
  for (int i = 0; i < c->GetEventCount(); ++i) {
    LONG t;
    const CEvent* e = c->GetEventRef(i, &t);
    out.push_back({t, e->GetKind(), e->GetType() == CEvent::Control ? e->GetCtrlNum() : e->GetKey(),
                   e->GetType() == CEvent::Control ? e->GetCtrlValue() : 0});
  }
  return out;
}

// Controls made here find their song through m_recorder and their track through the number of
// m_strip. Both must agree with m_song and m_track, or written segments land nowhere.
class TarvConsoleRecord : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    m_song = CSeq::Create();
    m_recorder.m_pSong = m_song;
    ASSERT_TRUE(m_song->FindOrCreateTrack(3, &m_track, TRUE));
    // The strip carries the same number 3 as the track just created. The test of a missing track
    // changes the strip's number to break this link.
    m_strip = std::make_unique<CStandInTarvStrip>(&m_view, 3, &m_recorder);
  }
  void TearDown() override {
    // The controls go before the song and while the strip they point to still lives; the strip
    // itself is freed with the fixture.
    m_controls.clear();
    CSeq::Destroy(m_song);
  }
  // A control of the strip recording controller cc on the channel.
  template <class T>
  T* Make(int cc, int channel, float lo = 0, float hi = 127, float value = 64) {
    // The range is set before the value because SetValue limits to it, and the value is set with
    // source 0, which records nothing even when a segment is open.
    auto c = std::make_unique<T>();
    c->m_pStrip = m_strip.get();
    c->m_nRecordController = cc;
    c->m_nRecordSubIndex = channel;
    c->SetRange(lo, hi);
    c->SetNormalRange(lo, hi);
    c->SetValue(value, 0);
    T* p = c.get();
    // The fixture owns the control. The raw pointer returned stays good until TearDown, also when
    // the vector grows, since only the unique_ptrs move.
    m_controls.push_back(std::move(c));
    return p;
  }
  CStream* Clip(std::initializer_list<CEvent> events) {
    CStream* c = CStream::Create(m_track, 0, TRUE);
    // Each event goes in behind those not later than itself, so a list may be given out of order:
    // 590, 500, 590 is stored as 500, 590, 590. Clips are added to the track in the order of these
    // calls, which the tests use as clip indexes.
    for (const CEvent& e : events) c->InsertEvent(c->FindFirstAfter((LONG)e.GetTime()), e);
    return c;
  }
  // The user's move of a control at a time, as its strip passes it on.
  template <class T>
  void MoveAt(T* c, LONG now, float v) {
    // The song's position must be set first, because the recorded point takes its time from it.
    // The value passed on is read back from the control, so it is the position the control really
    // took and not the raw argument.
    m_song->SetNow(now);
    c->SetPos(v, FALSE);
    c->OnValueChanged(c->GetValue());
  }
  std::vector<Point> Points(CTarvConsoleControl* c, int seg) {
    std::vector<Point> out;
    const auto& s = c->GetSegment(seg);
    for (INT_PTR i = 0; i < s.events.GetSize(); ++i) out.emplace_back(s.events.GetData()[i].time, s.events.GetData()[i].value);
    return out;
  }
  std::vector<Span> Spans(CTarvConsoleControl* c) {
    std::vector<Span> out;
    for (int i = 0; i < c->GetSegmentCount(); ++i) out.emplace_back(c->GetSegment(i).start, c->GetSegment(i).end);
    return out;
  }

  CSeq* m_song = nullptr;
  CTrack* m_track = nullptr;
  CStandInConsole m_view;
  CStandInRecorder m_recorder;
  std::unique_ptr<CStandInTarvStrip> m_strip;
  // Declared after m_strip and therefore destroyed before it, which matters because each control
  // holds a plain pointer to the strip.
  std::vector<std::unique_ptr<CTarvConsoleControl>> m_controls;
};

}  // namespace

TEST_F(TarvConsoleRecord, AGrabMovesAndReleaseBecomeOneSegmentThatReplacesItsSpanOnItsChannel) {
  CTarvConsoleFader* f = Make<CTarvConsoleFader>(7, 0);
  // The events lie around the span 480 to 600: one just outside at either side (400 and 601), one
  // on each edge, and within it one of another channel (500) and one of another controller (520).
  CStream* a = Clip({Cc(400, 0, 7, 1), Cc(480, 0, 7, 2), Cc(500, 1, 7, 3), Cc(520, 0, 10, 4), Cc(550, 0, 7, 5),
                     Cc(600, 0, 7, 6), Cc(601, 0, 7, 7)});
  // A second clip of the same track shows that the span is cleared in every clip and not just in
  // the first one.
  CStream* b = Clip({Cc(590, 0, 7, 8), NoteAt(500), Cc(590, 1, 10, 9)});
  f->OpenRecordSegment(m_song, 480, TRUE);
  EXPECT_TRUE(f->IsRecording());
  EXPECT_EQ(m_recorder.m_nMovesRecorded, 1);
  MoveAt(f, 500, 90.2f);
  MoveAt(f, 520, 91.0f);
  MoveAt(f, 540, 95.6f);
  // The release sets the end of the span but adds no point: the last point stays at 540 while the
  // span runs to 600.
  f->CloseRecordSegment(m_song, 600, TRUE);
  EXPECT_FALSE(f->IsRecording());
  ASSERT_EQ(Spans(f), (std::vector<Span>{{480, 600}}));
  // Fractions go up to the next whole value: 90.2 becomes 91, 91.0 stays 91 and 95.6 becomes 96.
  // Two equal values in a row are both kept.
  EXPECT_EQ(Points(f, 0), (std::vector<Point>{{500, 91}, {520, 91}, {540, 96}}));
  CPtrSet clips;
  f->WriteRecordSegments(m_song, 0, &clips);
  // Writing uses the segments up, so a second write would not add the same clips again.
  EXPECT_EQ(f->GetSegmentCount(), 0);
  ASSERT_EQ(clips.GetCount(), 1);
  ASSERT_EQ(m_track->GetClipCount(), 3);
  CStream* made = m_track->GetClip(2);
  // The set receives the new clip's pointer as an integer. The two old clips, though changed, are
  // not in it.
  EXPECT_EQ((INT_PTR)made, clips.GetAt(0));
  EXPECT_EQ(Events(made), (std::vector<SEvt>{{500, 0xB0, 7, 91}, {520, 0xB0, 7, 91}, {540, 0xB0, 7, 96}}));
  // Channel 1's CC7 from 480 to 600 inclusive went; channel 2's and every
  // CC10 stayed, and so did the note.
  EXPECT_EQ(Events(a), (std::vector<SEvt>{{400, 0xB0, 7, 1}, {500, 0xB1, 7, 3}, {520, 0xB0, 10, 4}, {601, 0xB0, 7, 7}}));
  EXPECT_EQ(Events(b), (std::vector<SEvt>{{500, 0x90, 60, 0}, {590, 0xB1, 10, 9}}));
}

TEST_F(TarvConsoleRecord, EachGrabGivesItsClipAGrabWithoutMovementOnlyClearsItsSpan) {
  // Channel index 2, so both the old events and the new ones must carry status 0xB2.
  CTarvConsoleFader* f = Make<CTarvConsoleFader>(7, 2);
  CStream* old = Clip({Cc(100, 2, 7, 1), Cc(300, 2, 7, 2), Cc(500, 2, 7, 3)});
  struct Grab {
    LONG open, close;
    std::vector<std::pair<LONG, float>> moves;
  } grabs[] = {{50, 150, {{60, 10}, {70, 20}}}, {250, 350, {}}, {450, 550, {{460, 30}}}};
  // The three segments pile up on the control and are written together afterwards. The middle grab
  // has no moves, so its segment holds a span and no points.
  for (const Grab& g : grabs) {
    f->OpenRecordSegment(m_song, g.open, TRUE);
    for (auto [t, v] : g.moves) MoveAt(f, t, v);
    f->CloseRecordSegment(m_song, g.close, TRUE);
  }
  CPtrSet clips;
  f->WriteRecordSegments(m_song, 0, &clips);
  // Two clips from three grabs: the middle one makes none, yet its span 250 to 350 still clears
  // the old event at 300.
  EXPECT_EQ(clips.GetCount(), 2);
  EXPECT_EQ(m_track->GetClipCount(), 3);
  // The emptied clip remains in the track as clip 0, which is why the new clips are found at 1 and
  // 2.
  EXPECT_TRUE(Events(old).empty());
  EXPECT_EQ(Events(m_track->GetClip(1)), (std::vector<SEvt>{{60, 0xB2, 7, 10}, {70, 0xB2, 7, 20}}));
  EXPECT_EQ(Events(m_track->GetClip(2)), (std::vector<SEvt>{{460, 0xB2, 7, 30}}));
}

TEST_F(TarvConsoleRecord, AGroupedFaderRecordsEveryMembersMappedValues) {
  // Member b starts 50 above a and keeps that distance: a at 60 puts b at 110, and a at 77 puts b
  // at 127, the top of its range.
  CTarvConsoleFader* a = Make<CTarvConsoleFader>(7, 0, 0, 127, 50);
  CTarvConsoleFader* b = Make<CTarvConsoleFader>(7, 1, 0, 127, 100);
  CBaseConsoleGroupMgr* g = m_view.m_faderGroups.GetAt(0);
  std::vector<CBaseConsoleControl*> members{a, b};
  // Membership is held on both sides, so the control must know its group and the group must list
  // the control.
  for (CBaseConsoleControl* c : members) {
    c->SetGroup(g);
    g->AddControl(c);
  }
  a->OpenRecordSegment(m_song, 480, TRUE);
  EXPECT_TRUE(b->IsRecording());
  MoveAt(a, 500, 60);
  MoveAt(a, 520, 77);
  // Opened through a but closed through b: either member acts for the whole group.
  b->CloseRecordSegment(m_song, 600, TRUE);
  EXPECT_FALSE(a->IsRecording());
  EXPECT_FALSE(b->IsRecording());
  EXPECT_EQ(Points(a, 0), (std::vector<Point>{{500, 60}, {520, 77}}));
  EXPECT_EQ(Points(b, 0), (std::vector<Point>{{500, 110}, {520, 127}}));
  EXPECT_EQ(Spans(b), (std::vector<Span>{{480, 600}}));
  // A button grouped with the faders never records.
  CTarvConsoleButton* mute = Make<CTarvConsoleButton>(-1, 0, 0, 1, 0);
  // Added only now, so the first grab above ran with the two faders alone.
  mute->SetGroup(g);
  g->AddControl(mute);
  members.push_back(mute);
  a->OpenRecordSegment(m_song, 700, TRUE);
  EXPECT_TRUE(b->IsRecording());
  EXPECT_FALSE(mute->IsRecording());
  // A source of 1 would give a point on a control with an open segment; here the button has none,
  // even though its group is recording.
  mute->SetValue(1, 1);
  a->CloseRecordSegment(m_song, 800, TRUE);
  EXPECT_EQ(mute->GetSegmentCount(), 0);
  // Taken out while they are still alive, because TearDown destroys the controls before m_view,
  // which supplies the group.
  for (CBaseConsoleControl* c : members) {
    g->RemoveControl(c, FALSE);
    c->SetGroup(nullptr);
  }
}

TEST_F(TarvConsoleRecord, WhatASetValueRecordsDependsOnItsSourceAndTheKind) {
  struct Case {
    const char* what;
    CTarvConsoleControl* c;
    float value;
    int source;
    std::vector<Point> points;
  };
  CTarvConsoleKnob* knob = Make<CTarvConsoleKnob>(10, 0);
  CTarvConsolePanFader* pan = Make<CTarvConsolePanFader>(10, 1);
  CTarvConsoleVertFader* send = Make<CTarvConsoleVertFader>(91, 0);
  CTarvConsoleButton* button = Make<CTarvConsoleButton>(64, 0, 0, 1, 0);   // a button given a controller
  // Every value is limited to its range before it is recorded: 200 on the knob gives 127, and -3
  // on the send gives 0. A button records its state instead of a rounded value, so 0.6 gives 0
  // where a fader would round up to 1.
  Case cases[] = {
      {"knob, source 0", knob, 100, 0, {}},
      {"knob, source 1: its resulting position", knob, 200, 1, {{700, 127}}},
      {"pan, source 1", pan, 31.5f, 1, {{700, 32}}},
      {"send, source 1, below its range", send, -3, 1, {{700, 0}}},
      {"button 0.6: state 0", button, 0.6f, 1, {{700, 0}}},
      {"button 1", button, 1, 1, {{700, 1}}},
  };
  // The position stays here for all cases, inside each segment's span of 650 to 710, so every
  // expected point has the time 700.
  m_song->SetNow(700);
  for (const Case& c : cases) {
    c.c->OpenRecordSegment(m_song, 650, FALSE);
    c.c->SetValue(c.value, c.source);
    // The knob appears in two cases and collects a segment in each, so only the newest segment
    // belongs to the case at hand.
    EXPECT_EQ(Points(c.c, c.c->GetSegmentCount() - 1), c.points) << c.what;
    c.c->CloseRecordSegment(m_song, 710, FALSE);
  }
  // Not while the console records nothing.
  m_recorder.m_bRecording = FALSE;
  knob->OpenRecordSegment(m_song, 720, FALSE);
  knob->SetValue(5, 1);
  // The segment itself did open. Otherwise the last one would still be the earlier knob case,
  // which holds the point {700, 127}.
  EXPECT_TRUE(Points(knob, knob->GetSegmentCount() - 1).empty());
}

TEST_F(TarvConsoleRecord, NothingIsCapturedOutsideASegmentAndDiscardLeavesNothingToWrite) {
  CTarvConsoleFader* f = Make<CTarvConsoleFader>(7, 0);
  CStream* old = Clip({Cc(100, 0, 7, 1)});
  // No segment is open yet, and the call does not open one by itself.
  f->AddRecordEvent(100, 5);
  EXPECT_EQ(f->GetSegmentCount(), 0);
  f->OpenRecordSegment(m_song, 0, FALSE);
  f->AddRecordEvent(100, 5);
  f->CloseRecordSegment(m_song, 200, FALSE);
  f->AddRecordEvent(300, 6);   // closed: nothing
  EXPECT_EQ(Points(f, 0), (std::vector<Point>{{100, 5}}));
  f->DiscardRecordSegments();
  CPtrSet clips;
  f->WriteRecordSegments(m_song, 0, &clips);
  EXPECT_EQ(clips.GetCount(), 0);
  // The discarded segment covered 0 to 200, so writing it would have removed the old event at 100.
  // Discarding drops the span as well as the points.
  EXPECT_EQ(Events(old).size(), 1u);
  // A control without a controller ignores it all.
  CTarvConsoleFader* none = Make<CTarvConsoleFader>(-1, 0);
  // The controller number -1 marks a control that does not record; opening a segment on it has no
  // effect, so the point that follows has nowhere to go.
  none->OpenRecordSegment(m_song, 0, FALSE);
  none->AddRecordEvent(10, 1);
  EXPECT_FALSE(none->IsRecording());
  EXPECT_EQ(none->GetSegmentCount(), 0);
}

TEST_F(TarvConsoleRecord, ASecondGrabClosesTheOpenSegmentSoBothSpansAreReplaced) {
  CTarvConsoleFader* f = Make<CTarvConsoleFader>(7, 0);
  CStream* old = Clip({Cc(120, 0, 7, 1), Cc(180, 0, 7, 2), Cc(260, 0, 7, 3), Cc(400, 0, 7, 4)});
  f->OpenRecordSegment(m_song, 100, TRUE);
  MoveAt(f, 150, 10);
  // No close comes between the two grabs. This open ends the first segment at 200 and starts the
  // next one there.
  f->OpenRecordSegment(m_song, 200, TRUE);
  MoveAt(f, 250, 20);
  f->CloseRecordSegment(m_song, 300, TRUE);
  EXPECT_EQ(Spans(f), (std::vector<Span>{{100, 200}, {200, 300}}));
  CPtrSet clips;
  f->WriteRecordSegments(m_song, 0, &clips);
  // The events at 120 and 180 fall in the first span and 260 in the second. Had the second grab
  // thrown the first segment away, the first two would still be here.
  EXPECT_EQ(Events(old), (std::vector<SEvt>{{400, 0xB0, 7, 4}}));
  EXPECT_EQ(clips.GetCount(), 2);
}

TEST_F(TarvConsoleRecord, NowGoingBackDuringAGrabClosesTheSegmentThereAndOpensAnother) {
  CTarvConsoleFader* f = Make<CTarvConsoleFader>(7, 0);
  CStream* old = Clip({Cc(50, 0, 7, 1), Cc(150, 0, 7, 2), Cc(500, 0, 7, 3), Cc(950, 0, 7, 4)});
  f->OpenRecordSegment(m_song, 480, TRUE);
  MoveAt(f, 500, 10);
  MoveAt(f, 900, 20);
  // The time falls from 900 to 100. The first segment ends at its last point, 900, since where the
  // song turned back is not known to the control, and the new one starts at this move.
  MoveAt(f, 100, 30);   // the loop went round
  MoveAt(f, 120, 40);
  f->CloseRecordSegment(m_song, 300, TRUE);
  EXPECT_EQ(Spans(f), (std::vector<Span>{{480, 900}, {100, 300}}));
  EXPECT_EQ(Points(f, 0), (std::vector<Point>{{500, 10}, {900, 20}}));
  EXPECT_EQ(Points(f, 1), (std::vector<Point>{{100, 30}, {120, 40}}));
  // A release before the segment's last point (located back without a
  // move) ends it at that point.
  f->OpenRecordSegment(m_song, 1000, TRUE);
  MoveAt(f, 1100, 50);
  f->CloseRecordSegment(m_song, 10, TRUE);
  // Ending at 10 would give a span that runs backwards from 1000, so the end is held at the last
  // point, 1100.
  EXPECT_EQ(f->GetSegment(2).end, 1100);
  CPtrSet clips;
  f->WriteRecordSegments(m_song, 0, &clips);
  // Of the old events, 500 lies in 480 to 900 and 150 in 100 to 300. The one at 950 survives
  // because it comes after the last point before the jump, and 50 because it comes before the new
  // start.
  EXPECT_EQ(Events(old), (std::vector<SEvt>{{50, 0xB0, 7, 1}, {950, 0xB0, 7, 4}}));
  EXPECT_EQ(clips.GetCount(), 3);
}

namespace {

// Sees, when the old events go, whether the new clip was there already.
class CRemovalWatch : public IStreamEventsAdviseSink {
public:
  explicit CRemovalWatch(CTrack* t) : m_pTrack(t) {}
  void OnEventsInserted(CStream*, int, int) override {}
  // The count taken during the callback is what reveals the order: 1 would mean only the old clip
  // existed when its events went, 2 that the new one had already been added.
  void OnEventsRemoved(CStream*, int, int) override { m_clipsAtRemoval.push_back(m_pTrack->GetClipCount()); }
  void OnEventsExchanged(CStream*, int, int) override {}
  CTrack* m_pTrack;
  std::vector<int> m_clipsAtRemoval;
};

}  // namespace

TEST_F(TarvConsoleRecord, TheNewClipIsMadeBeforeTheOldEventsGo) {
  CTarvConsoleFader* f = Make<CTarvConsoleFader>(7, 0);
  CStream* old = Clip({Cc(100, 0, 7, 1)});
  CRemovalWatch watch(m_track);
  // Registered before the segments are written, and removed again below because the watch is a
  // local object while the clip lives on until TearDown.
  old->AdviseEvents(&watch);
  f->OpenRecordSegment(m_song, 50, FALSE);
  MoveAt(f, 60, 9);
  f->CloseRecordSegment(m_song, 150, FALSE);
  CPtrSet clips;
  f->WriteRecordSegments(m_song, 0, &clips);
  old->UnadviseEvents(&watch);
  // Comparing the whole vector also checks that the single old event is reported in one removal.
  EXPECT_EQ(watch.m_clipsAtRemoval, std::vector<int>{2});
}

TEST_F(TarvConsoleRecord, ASegmentOfATrackThatIsGoneIsDroppedAndTheValueEventIsOneController) {
  CTarvConsoleFader* f = Make<CTarvConsoleFader>(7, 5, 0, 127, 64.2f);
  f->OpenRecordSegment(m_song, 0, FALSE);
  MoveAt(f, 10, 9);
  f->CloseRecordSegment(m_song, 20, FALSE);
  // Changed after the recording is finished: the track is looked up by the strip's number when the
  // segments are written, not when they were opened.
  m_strip->m_nNumber = 12;   // no such track
  CPtrSet clips;
  f->WriteRecordSegments(m_song, 0, &clips);
  EXPECT_EQ(clips.GetCount(), 0);
  EXPECT_EQ(f->GetSegmentCount(), 0);
  // Nothing fell back to track 3 either, which the fixture still holds.
  EXPECT_EQ(m_track->GetClipCount(), 0);
  CStream* clip = Clip({NoteAt(40)});
  // The move above left the fader at 9, so the fractional value is set again before it is written.
  f->SetValue(64.2f, 0);
  // Takes the control's current value and needs no segment. 64.2 goes up to 65, channel index 5
  // gives status 0xB5, and the event lands behind the note at the same time.
  f->WriteValueEvent(40, clip);
  Make<CTarvConsoleButton>(-1, 0)->WriteValueEvent(40, clip);   // no controller: nothing
  EXPECT_EQ(Events(clip), (std::vector<SEvt>{{40, 0x90, 60, 0}, {40, 0xB5, 7, 65}}));
}

TEST_F(TarvConsoleRecord, RemoteValuesGoToTheStripAndTheKindsKeepTheirDefaultsAndHold) {
  CTarvConsoleKnob* knob = Make<CTarvConsoleKnob>(10, 0);
  // The value goes through the strip's ApplyControlValue, so the strip decides what becomes of it;
  // the 2 arrives there as the third argument.
  knob->ApplyRemoteValue(33, 2);
  ASSERT_EQ(m_strip->m_applied.size(), 1u);
  EXPECT_EQ(std::get<0>(m_strip->m_applied[0]), knob);
  EXPECT_EQ(std::get<1>(m_strip->m_applied[0]), 33.0f);
  EXPECT_EQ(std::get<2>(m_strip->m_applied[0]), 2);
  CTarvConsoleFader* fader = Make<CTarvConsoleFader>(7, 0);
  CTarvConsolePanFader* pan = Make<CTarvConsolePanFader>(10, 0);
  CTarvConsoleButton* button = Make<CTarvConsoleButton>(-1, 0, 0, 1, 0);
  struct Case {
    CTarvConsoleControl* c;
    float given, kept;
    // The fader and the pan limit a default to their range (300 to 127, -5 to 0), while the button
    // answers -1 whatever it is given. SetHold shows only on the knob and the pan.
    BOOL holds;   // whether SetHold reaches the widget
  } cases[] = {{fader, 300, 127, FALSE}, {knob, 90, 90, TRUE}, {pan, -5, 0, TRUE}, {button, 1, -1, FALSE}};
  for (const Case& c : cases) {
    c.c->SetDefaultValue(c.given);
    EXPECT_EQ(c.c->GetDefaultValue(), c.kept) << c.given;
    c.c->SetHold(TRUE);
    EXPECT_EQ(c.c->IsHold(), c.holds) << c.given;
    c.c->SetHold(FALSE);
  }
  // SetHold left the fader's flag alone in the loop above, so it is set directly to show that
  // IsHold does read it.
  fader->m_bHold = TRUE;   // the fader's own flag is read through the control
  EXPECT_TRUE(fader->IsHold());
  EXPECT_EQ(knob->GetTarvStrip(), m_strip.get());
  EXPECT_EQ(knob->m_nRemoteState, 3);
}

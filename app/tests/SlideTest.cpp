// Slide over a song at timebase 120 (4/4, 480 ticks a measure, 100 beats a
// minute): the distance in each unit, the stop at the song's start, the
// markers with the locked ones asked about, the dialog's boxes, the script
// forms and undo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CCmdSlide.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CTempoMap.h"
#include "DialogTestSupport.h"
#include "EditCmdRes.h"
#include "EditCommandTestSupport.h"
#include "MacroRecord.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// Each command goes on the heap because the tests hand it to DoFiled and do not touch it
// afterwards. By default events move and markers stay, so a test that cares about markers has to
// say so.
CCmdSlide* Slide(LONG amount, int units, BOOL events = TRUE, BOOL markers = FALSE) {
  auto* c = new CCmdSlide;
  c->m_amount.m_nValue = amount;
  c->m_units.m_int.m_nValue = units;
  c->m_bEvents.m_bValue = events;
  c->m_bMarkers.m_bValue = markers;
  return c;
}

// Notes at the times on track 0, selected over From..Thru.
CStream* Notes(CTestDoc& doc, const std::vector<LONG>& times, LONG from, LONG thru) {
  CStream* c = AddClip(doc.m_pSeq, 0, times);
  doc.GetSelection()->SelectTrack(0, TRUE);
  doc.GetSelection()->SetTimeRange(from, thru);
  return c;
}

// A locked marker is stored as a frame number, not as ticks, so its time goes through the tempo
// map first. At 200 ticks and 30 frames a second, pick a tick that falls on a whole frame: 160 is
// frame 24 and 200 is frame 30, while 150 would be frame 22.5 and could not be read back exactly.
void AddMarker(CSeq* s, const char* name, LONG ticks, BOOL locked) {
  CMarkerEntry m;
  m.strName = name;
  if (locked) {
    m.nTimeBase = CMarkerEntry::Frames;
    m.nTime = s->GetTempoMap()->TicksToFrames(ticks);
  } else {
    m.nTime = ticks;
  }
  // A failed ASSERT leaves only this helper; the calling test runs on, and MarkerTicks then gives
  // -1 for the name.
  ASSERT_TRUE(s->GetMarkers()->Add(m));
}

// The position comes from the list's own conversion, so locked and plain markers compare in the
// same unit. The first marker of that name counts, and -1 means there is none.
LONG MarkerTicks(CSeq* s, const char* name) {
  CMarkerList* l = s->GetMarkers();
  for (int i = 0; i < l->GetCount(); i++)
    if (l->GetAt(i)->strName == name) return l->GetTicks(*l->GetAt(i));
  return -1;
}

TEST(SlideTest, MeasuresKeepTheBeatAndTickAndStopAtTheFirstMeasure) {
  struct Case {
    const char* name;
    int fromMeasure, beat, tick;
    LONG amount;
    int wantMeasure;
  };
  // With 480 ticks a measure the first case goes from 1 * 120 + 10 into measure 5 to the same
  // place in measure 2, which is tick 2050 to 610. The second would land before measure 1, so it
  // stops there with beat 3 kept: 720 becomes 240.
  const Case cases[] = {
      {"-3 from measure 5", 5, 2, 10, -3, 2},
      {"-3 from measure 2", 2, 3, 0, -3, 1},
      {"+2 from measure 1", 1, 4, 7, 2, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    const CMeterKeyMap* map = doc.m_pSeq->GetMeterKeyMap();
    const LONG from = map->MbtToTicks(k.fromMeasure, k.beat, k.tick);
    // The second note, 5 ticks later, shows that one distance is applied to the whole selection.
    CStream* c = Notes(doc, {from, from + 5}, from, from + 100);
    ASSERT_TRUE(DoFiled(doc, Slide(k.amount, CCmdSlideProps::Measures)));
    const LONG want = map->MbtToTicks(k.wantMeasure, k.beat, k.tick);
    EXPECT_EQ(EventTimes(c), (std::vector<LONG>{want, want + 5}));
  }
}

TEST(SlideTest, ASlideBeforeTheStartStopsTheRangeAtZero) {
  CTestDoc doc;
  CStream* c = Notes(doc, {100, 300}, 100, 400);
  // The range starts at 100, so only 100 of the 500 ticks can be used. Both notes move by that
  // much and keep their spacing of 200.
  ASSERT_TRUE(DoFiled(doc, Slide(-500, CCmdSlideProps::Ticks)));
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{0, 200}));
}

TEST(SlideTest, NothingToMoveStillCountsAsDone) {
  // Two ways to have no work: a distance of zero, and a real distance with both events and markers
  // switched off.
  for (CCmdSlide* cmd : {Slide(0, CCmdSlideProps::Ticks), Slide(5, CCmdSlideProps::Ticks, FALSE, FALSE)}) {
    CTestDoc doc;
    Notes(doc, {100}, 0, 400);
    const std::string before = Bytes(doc.m_pSeq);
    EXPECT_TRUE(DoFiled(doc, cmd));
    EXPECT_EQ(Bytes(doc.m_pSeq), before);
  }
}

TEST(SlideTest, SecondsBackMoveAsManyTicksAsSecondsForward) {
  CTestDoc doc;
  CCmdSlide forward, back;
  forward.m_units.m_int.m_nValue = back.m_units.m_int.m_nValue = CCmdSlideProps::Seconds;
  forward.m_amount.m_nValue = 3;
  back.m_amount.m_nValue = -3;
  LONG f = 0, b = 0;
  // The distance depends on the tempo around the starting point, so ComputeDelta takes the time as
  // well. Tick 1000 is 5 s here; 3 s back is tick 400, far enough from the start not to be cut
  // short.
  ASSERT_TRUE(forward.ComputeDelta(doc.m_pSeq, 1000, &f));
  ASSERT_TRUE(back.ComputeDelta(doc.m_pSeq, 1000, &b));
  EXPECT_EQ(f, 600) << "3 s at 100 beats a minute";
  EXPECT_EQ(b, -f);
  // Frames: 30 a second, counted from the song's start.
  CCmdSlide frames;
  frames.m_units.m_int.m_nValue = CCmdSlideProps::Frames;
  frames.m_amount.m_nValue = -60;
  ASSERT_TRUE(frames.ComputeDelta(doc.m_pSeq, 1000, &f));
  // Tick 1000 is frame 150; 60 frames back is frame 90, or tick 600, hence -400.
  EXPECT_EQ(f, -400);
  frames.m_units.m_int.m_nValue = 4;
  EXPECT_FALSE(frames.ComputeDelta(doc.m_pSeq, 1000, &f)) << "no fifth unit";
}

TEST(SlideTest, AMoveOutOfTheTimeFieldFailsAndChangesNothing) {
  CTestDoc doc;
  // The late note would end one tick past MaxTime, while the one at 10 has plenty of room. It must
  // stay too: the command moves everything or nothing.
  Notes(doc, {CEvent::MaxTime - 5, 10}, 0, CEvent::MaxTime);
  const std::string before = Bytes(doc.m_pSeq);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(DoFiled(doc, Slide(6, CCmdSlideProps::Ticks)));
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
}

TEST(SlideTest, MarkersInTheRangeMoveAndUndoGivesTheSongBack) {
  CTestDoc doc;
  CSeq* s = doc.m_pSeq;
  Notes(doc, {100, 200}, 50, 300);
  AddMarker(s, "in", 150, FALSE);
  // Locked to frames at a whole second, so that its ticks come back exactly.
  AddMarker(s, "locked", 200, TRUE);
  AddMarker(s, "out", 1000, FALSE);
  const std::string before = Bytes(s);
  // Run without the dialog, the command has nobody to ask, so the locked marker stays although it
  // lies in the range.
  auto* cmd = Slide(40, CCmdSlideProps::Ticks, TRUE, TRUE);
  ASSERT_TRUE(DoFiled(doc, cmd));
  EXPECT_EQ(MarkerTicks(s, "in"), 190);
  EXPECT_EQ(MarkerTicks(s, "locked"), 200) << "not asked to slide the locked ones";
  EXPECT_EQ(MarkerTicks(s, "out"), 1000);
  const std::string after = Bytes(s);
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(s), before);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(Bytes(s), after);
}

// ---- the dialog and the script forms

class SlideDocTest : public CEditDocTest {
 protected:
  void SetUp() override {
    CEditDocTest::SetUp();
    // The dialog's values are shared by all Slide commands and outlive a test, so they are kept
    // here and put back in TearDown.
    m_kept = std::make_unique<CCmdSlideProps>(CCmdSlide::DialogValues());
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
  }
  void TearDown() override {
    // The recorder's lambda holds this fixture, so it is taken out before the fixture goes away.
    SetMacroRecorder(nullptr);
    CDialog::SetModalHook(nullptr);
    CCmdSlide::DialogValues() = *m_kept;
    CEditDocTest::TearDown();
  }
  // The -1 values show that the hook never ran, as a real box gives 0 or 1.
  struct Shown {
    int events = -1, markers = -1;
    BOOL eventsEnabled = -1, markersEnabled = -1;
  };
  // Runs Slide from the menu; the dialog answered with the amount in ticks.
  BOOL RunDialog(const char* amount, Shown* pShown, int nAnswer = IDOK) {
    CDialog::SetModalHook([=](CDialog* d) {
      // The boxes are read before anything is pressed, so they show what the dialog chose on
      // opening.
      pShown->events = (int)d->IsDlgButtonChecked(IDC_SLIDE_EVENTS);
      pShown->markers = (int)d->IsDlgButtonChecked(IDC_SLIDE_MARKERS);
      pShown->eventsEnabled = d->GetDlgItem(IDC_SLIDE_EVENTS)->IsWindowEnabled();
      pShown->markersEnabled = d->GetDlgItem(IDC_SLIDE_MARKERS)->IsWindowEnabled();
      d->SetDlgItemText(IDC_SLIDE_BY, amount);
      // CheckDlgButton does not clear the other radio buttons of a group, so the old unit is
      // switched off by hand.
      d->CheckDlgButton(IDC_SLIDE_MEASURES, 0);
      d->CheckDlgButton(IDC_SLIDE_TICKS, 1);
      dlgtest::Press(d, nAnswer);
    });
    BOOL r = m_doc->DoCommand(new CCmdSlide);
    // The hook writes through pShown, which belongs to the caller, so it must not stay installed
    // after the run.
    CDialog::SetModalHook(nullptr);
    return r;
  }
  std::unique_ptr<CCmdSlideProps> m_kept;
  std::vector<std::string> m_lines;
};

TEST_F(SlideDocTest, TheBoxesFollowWhatTheSelectionHolds) {
  CSeq* s = m_doc->GetSeq();
  CStream* c = SelectedNotes({100});
  // The kept values are set to the opposite of what the selection holds, so the checks below fail
  // if the dialog merely shows them again.
  CCmdSlide::DialogValues().m_bMarkers.m_bValue = TRUE;
  CCmdSlide::DialogValues().m_bEvents.m_bValue = FALSE;
  Shown shown;
  ASSERT_TRUE(RunDialog("10", &shown));
  EXPECT_EQ(shown.events, 1);
  EXPECT_EQ(shown.markers, 0);
  EXPECT_TRUE(shown.eventsEnabled);
  EXPECT_FALSE(shown.markersEnabled) << "no marker in the range";
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{110}));
  ASSERT_FALSE(m_lines.empty());
  // The recorded arguments are the amount, the unit (1 is ticks), then the events and markers
  // flags.
  EXPECT_EQ(m_lines.back().find("(EditSlide40 10 1 1 0"), 0u) << m_lines.back();

  // Markers only: no selected events.
  m_doc->GetSelection()->SelectNone();
  m_doc->GetSelection()->SetTimeRange(0, 500);
  AddMarker(s, "m", 300, FALSE);
  ASSERT_TRUE(RunDialog("20", &shown));
  EXPECT_EQ(shown.events, 0);
  EXPECT_EQ(shown.markers, 1);
  EXPECT_FALSE(shown.eventsEnabled);
  EXPECT_TRUE(shown.markersEnabled);
  EXPECT_EQ(MarkerTicks(s, "m"), 320);
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{110}));
}

TEST_F(SlideDocTest, ALockedMarkerIsAskedAboutAndNoLeavesIt) {
  CSeq* s = m_doc->GetSeq();
  m_doc->GetSelection()->SetTimeRange(0, 500);
  AddMarker(s, "plain", 100, FALSE);
  AddMarker(s, "locked", 200, TRUE);
  struct Case {
    int answer;
    BOOL done;
    LONG plain, locked;
  };
  // The cases share one song, so their order matters. No moves the plain marker from 100 to 200,
  // Cancel moves neither, and Yes takes both from 200 to 300, which is frame 45 for the locked
  // one.
  const Case cases[] = {{IDNO, TRUE, 200, 200}, {IDCANCEL, FALSE, 200, 200}, {IDYES, TRUE, 300, 300}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    CMessageBoxAnswer answer(k.answer);
    AfxClearMessageBoxLog();
    Shown shown;
    EXPECT_EQ(RunDialog("100", &shown), k.done);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Slide locked markers too?");
    EXPECT_EQ(MarkerTicks(s, "plain"), k.plain);
    EXPECT_EQ(MarkerTicks(s, "locked"), k.locked);
  }
}

TEST_F(SlideDocTest, ScriptFormsSlideEventsOnlyOrAsTold) {
  CSeq* s = m_doc->GetSeq();
  CStream* c = SelectedNotes({100, 200});
  AddMarker(s, "m", 150, FALSE);
  AddMarker(s, "locked", 160, TRUE);
  // With the flags left out, events move and markers do not.
  EXPECT_EQ(RunKsl("(EditSlide40 2 1)"), "NIL") << m_box;
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{102, 202}));
  EXPECT_EQ(MarkerTicks(s, "m"), 150);
  EXPECT_EQ(RunKsl("(EditSlide40 3 1 0 1)"), "NIL") << m_box;
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{102, 202}));
  EXPECT_EQ(MarkerTicks(s, "m"), 153);
  EXPECT_EQ(MarkerTicks(s, "locked"), 160) << "a script never slides locked markers";
  const std::string before = Bytes(s);
  // Refused are a missing unit, an events flag without the markers flag, and a unit that does not
  // exist.
  for (const char* program : {"(EditSlide40 2)", "(EditSlide40 2 1 1)", "(EditSlide40 2 7)"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(RunKsl(program), "#ERROR#");
  }
  EXPECT_EQ(Bytes(s), before);
  // Here the amount is -2 in ticks, which takes 102 and 202 back to where the notes began.
  EXPECT_EQ(RunKsl("(EditSlide 100 1000 0 -2 1)"), "NIL") << "the older form: " << m_box;
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{100, 200}));
}

}  // namespace

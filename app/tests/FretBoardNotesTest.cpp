// The notes on the fretboard bar's neck: the chord at Now, playback
// markers, notes played on a MIDI input through the observer, editing on
// the neck and stepping from note to note with sound.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CFretControlBar.h"
#include "CFretAuditionQueue.h"
#include "CFretboardEventObserver.h"
#include "CMidiInputMonitor.h"
#include "CRegKey.h"
#include "CThreadMsg.h"
#include "CTrackTuning.h"
#include "CTempoMap.h"
#include "CUndoHistory.h"
#include "EngineTestSupport.h"
#include "GuitarRes.h"
#include "MmDevices.h"
#include "ScreenColors.h"
#include "SeqEngine.h"
#include "StaffViewTestSupport.h"
#include "win32/Win32Time.h"

using namespace staffviewtest;

namespace {

// An application whose message filter is the program's: thread messages
// reach their objects.
class CThreadMsgApp : public CWinApp {
 public:
  BOOL PreTranslateMessage(MSG* msg) override { return !msg->hwnd && CThreadMsg::Dispatch(msg); }
};

class FretNotesTest : public StaffViewTest {
 protected:
  void SetUp() override {
    StaffViewTest::SetUp();
    CRegKey key("Staff View", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("FretBoardState", 0);
    CFretControlBar::SetMirror(FALSE);
    m_seq->m_nTimebase = 120;
  }
  void TearDown() override {
    g_SeqEngine.bPlaying = FALSE;
    if (m_bEngine) SeqClose();
    CRegKey key("Staff View", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("FretBoardState", 0);
    StaffViewTest::TearDown();
  }
  // A note on a tablature string (1 the highest).
  void TabNote(LONG t, int nPitch, int nString, int nDur = 120) {
    CEvent e;
    e.Init(CEvent::Note, (DWORD)t);
    e.SetKey(nPitch);
    e.SetVelocity(100);
    e.SetNoteDuration((WORD)nDur);
    e.SetTabString(nString);
    CStream* c = Track(1)->GetClip(0);
    c->AddEvent(e);
    c->SortEvents();
  }
  CFretControlBar* ShowBar(int cx = 1200) {
    CTrackTuning* tu = Track(1)->m_pTuning;
    tu->m_bGenerated = TRUE;  // the strings are the test's
    tu->m_nFrets = 21;
    Track(1)->GetClip(0)->SetColor(kClip);
    m_view = Open({1}, cx, 400);
    if (!m_view) return nullptr;
    CFretControlBar* b = Frame(m_view)->GetFretBar();
    if (!b->IsShown()) m_view->SendMessage(WM_COMMAND, ID_FRET_SHOW);
    AfxPumpMessages();
    b->AfxGrab();
    return b;
  }
  void SetNow(LONG t) {
    m_seq->SetNow(t);
    m_doc->NotifyViews(nullptr, HINT_NOW_TIME, t);
    AfxPumpMessages();
  }
  static COLORREF Pixel(const QImage& img, CPoint p) {
    const QRgb c = img.pixel(p.x, p.y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  // A point of the marker's fill, beside its label.
  static CPoint Fill(CFretControlBar* b, int i, int nFret) {
    const CPoint c = b->MarkerCentre(i, nFret);
    return CPoint(c.x - 5, c.y - 3);
  }
  void OpenEngine() {
    SeqClose();
    enginetest::SetOutPorts({kMmCaptureName});
    const int r = SeqOpen("Sonadrive", 16, FALSE);
    ASSERT_TRUE(r == 0 || r == 2) << r;
    m_bEngine = TRUE;
    Track(1)->SetPort(0);
    Track(1)->SetChannel(0);
    FmCaptureTake();
  }
  // The notes sent since the last call: keys of note-ons and of note-offs.
  static void Sent(std::vector<int>* on, std::vector<int>* off) {
    for (const FmCapturedMidi& m : FmCaptureTake()) {
      if (!m.msg || ((m.msg & 0xF0) != 0x90 && (m.msg & 0xF0) != 0x80)) continue;
      const BOOL quiet = (m.msg & 0xF0) == 0x80 || ((m.msg >> 16) & 0x7F) == 0;
      (quiet ? off : on)->push_back((int)((m.msg >> 8) & 0x7F));
    }
  }
  std::vector<int> Keys() {
    std::vector<int> out;
    CStream* c = Track(1)->GetClip(0);
    for (int i = 0; i < c->GetEventCount(); i++)
      if (c->GetEventAt(i).GetType() == CEvent::Note) out.push_back(c->GetEventAt(i).GetKey());
    return out;
  }
  static constexpr COLORREF kClip = RGB(200, 40, 40);
  CStaffView* m_view = nullptr;
  BOOL m_bEngine = FALSE;
};

// String index of a tablature string on a six-string neck.
int Idx(int nString) { return 6 - nString; }

// A chord on strings 1, 2 and 3 at Now shows three markers in the clip's
// colour; a Now whose beat holds no further note start shows none.
TEST_F(FretNotesTest, TheChordAtNowShowsItsMarkers) {
  TabNote(0, 67, 1);  // fret 3
  TabNote(0, 62, 2);  // fret 3
  TabNote(0, 57, 3);  // fret 2
  TabNote(480, 64, 1);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  const QImage empty = b->AfxGrab();
  SetNow(0);
  struct Want {
    int string, fret;
  };
  EXPECT_EQ(b->ShownCount(), 3);
  const QImage shown = b->AfxGrab();
  for (const Want& w : {Want{1, 2}, Want{2, 2}, Want{3, 1}}) {
    SCOPED_TRACE(w.string);
    EXPECT_EQ(b->GetShownFret(Idx(w.string)), w.fret);
    EXPECT_EQ(Pixel(shown, Fill(b, Idx(w.string), w.fret)), kClip);
  }
  SetNow(130);  // beat 2: the next note starts in measure 2
  EXPECT_EQ(b->ShownCount(), 0);
  const QImage after = b->AfxGrab();
  EXPECT_EQ(Pixel(after, Fill(b, Idx(1), 2)), Pixel(empty, Fill(b, Idx(1), 2))) << "the neck shows again";
  SetNow(480);
  EXPECT_EQ(b->ShownCount(), 1);
  EXPECT_EQ(b->GetShownFret(Idx(1)), -1) << "the open string";
}

// The staff view's highlighted note is placed on its string in the given
// colour (the note colour for -1) and taken off when painted plainly.
TEST_F(FretNotesTest, HighlightedNotesComeAndGo) {
  TabNote(0, 57, 3);
  TabNote(240, 62, 2);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  SetNow(0);
  CStream* c = Track(1)->GetClip(0);
  b->OnStaffHighlight(1, c, 1, TRUE, RGB(10, 200, 10));
  EXPECT_EQ(b->GetShownFret(Idx(2)), 2);
  EXPECT_EQ(Pixel(b->AfxGrab(), Fill(b, Idx(2), 2)), RGB(10, 200, 10));
  b->OnStaffHighlight(2, c, 0, FALSE, (COLORREF)-1);
  EXPECT_EQ(b->GetShownFret(Idx(3)), 1) << "another track's note changes nothing";
  b->ShowPlayingNote(c, 0, FALSE);
  EXPECT_EQ(b->GetShownFret(Idx(3)), -2);
  EXPECT_EQ(b->ShownCount(), 1);
}

// While playing, a marker shows from its note's start to its end; Stop
// takes every playback marker away.
TEST_F(FretNotesTest, PlaybackMarkersFollowTheirNotes) {
  TabNote(0, 67, 1, 120);
  TabNote(240, 62, 2, 240);
  TabNote(240, 52, 4, 240);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  const QImage empty = b->AfxGrab();
  g_SeqEngine.bPlaying = TRUE;
  CFretControlBar::NotifyAllPlayState(TRUE);
  b->OnNow(0, 10);
  EXPECT_EQ(b->ActivePlayMarkers(), 1);
  EXPECT_EQ(b->GetPlayMarker(1).nFret, 3);
  EXPECT_EQ(Pixel(b->AfxGrab(), Fill(b, Idx(1), 2)), kClip);
  b->OnNow(10, 130);
  EXPECT_EQ(b->ActivePlayMarkers(), 0) << "its note ended at 120";
  EXPECT_EQ(Pixel(b->AfxGrab(), Fill(b, Idx(1), 2)), Pixel(empty, Fill(b, Idx(1), 2)));
  b->OnNow(130, 250);
  EXPECT_EQ(b->ActivePlayMarkers(), 2);
  EXPECT_EQ(b->GetPlayMarker(2).lEnd, 480);
  g_SeqEngine.bPlaying = FALSE;
  CFretControlBar::NotifyAllPlayState(FALSE);
  EXPECT_EQ(b->ActivePlayMarkers(), 0);
  AfxPumpMessages();
  EXPECT_EQ(Pixel(b->AfxGrab(), Fill(b, Idx(2), 2)), Pixel(empty, Fill(b, Idx(2), 2)));
}

// Notes played on an input, delivered on another thread as the engine's
// input thread delivers them, show in screen colour 17 once the posted
// message is handled; the note-off takes the marker away; with MIDI thru
// off nothing shows.
TEST_F(FretNotesTest, InputNotesShowWhileThruIsOn) {
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  CThreadMsgApp app;
  auto play = [](std::vector<DWORD> msgs) {
    std::thread input([msgs] {
      for (DWORD m : msgs) CMidiInputMonitor::Deliver(m);
    });
    input.join();
  };
  m_seq->m_Echo.m_nMode = CMidiEcho::ModeAuto;
  play({0x90 | 67 << 8 | 100 << 16});
  EXPECT_EQ(b->ShownCount(), 0) << "nothing before the message is handled";
  AfxPumpMessages();
  ASSERT_EQ(b->ShownCount(), 1);
  EXPECT_EQ(b->GetShownPitch(Idx(1)), 67) << "the highest string that plays it";
  EXPECT_EQ(b->GetShownFret(Idx(1)), 2);
  EXPECT_EQ(Pixel(b->AfxGrab(), Fill(b, Idx(1), 2)), GetScreenColor(17));
  play({0x80 | 67 << 8});
  AfxPumpMessages();
  EXPECT_EQ(b->ShownCount(), 0);
  m_seq->m_Echo.m_nMode = CMidiEcho::ModeOff;
  play({0x90 | 60 << 8 | 100 << 16});
  AfxPumpMessages();
  EXPECT_EQ(b->ShownCount(), 0);
}

// On the channel method the string comes from the note's channel.
TEST_F(FretNotesTest, OnTheChannelMethodTheChannelChoosesTheString) {
  CTrackTuning* tu = Track(1)->m_pTuning;
  tu->SetTabOptions(3, 4, 0, 0, FALSE, 21);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  m_seq->m_Echo.m_nMode = CMidiEcho::ModeAuto;
  b->OnInputNote(2, 57, 90);  // channel 3: string 3, fret 2
  EXPECT_EQ(b->GetShownFret(Idx(3)), 1);
  b->OnInputNote(0, 40, 90);  // channel 1: string 1 cannot play it
  EXPECT_EQ(b->ShownCount(), 1);
}

// The observer passes on only note-ons and note-offs, the latest state of
// a key once, through a queue that drops what does not fit.
TEST(FretboardEventObserver, OnlyNotesPassCoalescedAndBounded) {
  CFretboardEventObserver obs;
  for (DWORD m : {0xF8u, 0xFEu, 0xB0u | 7 << 8 | 100 << 16, 0xE0u | 0x40 << 16, 0xC0u | 5 << 8}) obs.OnMidiMessage(m, 0);
  std::vector<CFretboardEventObserver::Note> got;
  obs.TakeAll(&got);
  EXPECT_TRUE(got.empty()) << "clock, sensing, controllers, wheel and patches stop on the input thread";
  obs.OnMidiMessage(0x91 | 60 << 8 | 90 << 16, 0);
  obs.OnMidiMessage(0x81 | 60 << 8, 0);
  obs.OnMidiMessage(0x91 | 60 << 8 | 70 << 16, 0);
  obs.OnMidiMessage(0x91 | 62 << 8, 0);  // velocity 0: a note-off
  obs.TakeAll(&got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].nChannel, 1);
  EXPECT_EQ(got[0].nKey, 60);
  EXPECT_EQ(got[0].nVelocity, 70) << "the latest state of the key";
  EXPECT_EQ(got[1].nVelocity, 0);
  got.clear();
  for (int n = 0; n < CFretboardEventObserver::QueueSize + 40; n++)
    obs.OnMidiMessage((DWORD)(0x90 | (n / 128)) | (DWORD)(n % 128) << 8 | 100u << 16, 0);
  EXPECT_EQ(obs.GetDropped(), 40);
  obs.TakeAll(&got);
  EXPECT_EQ((int)got.size(), (int)CFretboardEventObserver::QueueSize);
}

// Dragging a selected marker two frets up changes its key by two on its
// string, one undo step; dragged below the open string it stops there.
TEST_F(FretNotesTest, DraggingASelectedMarkerMovesItsNoteByFrets) {
  TabNote(0, 57, 3);  // string 3 fret 2
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  b->SetHost({[] { return 0; }, nullptr, nullptr, nullptr});  // Select
  SetNow(0);
  ASSERT_EQ(b->GetShownFret(Idx(3)), 1);
  struct Case {
    int by, key;
  };
  for (const Case& c : {Case{2, 59}, Case{-6, 55}}) {
    SCOPED_TRACE(c.by);
    const int from = b->GetShownFret(Idx(3));
    const CPoint p = b->MarkerCentre(Idx(3), from);
    const int steps = m_doc->GetUndoHistory().GetPos();
    b->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(b->GetSelectedFret(Idx(3)), from);
    const int to = std::max(from + c.by, -1);
    const CPoint q = to >= 0 ? b->MarkerCentre(Idx(3), std::max(from + c.by, 0)) : CPoint(5, p.y);
    b->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(q.x, q.y));
    if (c.by < 0) b->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, p.y));
    b->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.by < 0 ? 5 : q.x, q.y));
    EXPECT_EQ(Keys(), std::vector<int>{c.key});
    const CEvent e = Track(1)->GetClip(0)->GetEventAt(0);
    EXPECT_EQ(e.GetTabString(), 3) << "on its string";
    EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps + 1);
  }
}

// A click with Draw on an empty string inserts a note at Now on that
// string; Erase on a marker removes its note. Each is one step.
TEST_F(FretNotesTest, DrawInsertsAndEraseRemovesNotesAtNow) {
  TabNote(0, 67, 1);
  TabNote(480, 64, 1);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  int tool = 1;
  b->SetHost({[&tool] { return tool; }, [] { return (LONG)240; }, nullptr, nullptr});
  SetNow(0);
  const int steps = m_doc->GetUndoHistory().GetPos();
  const CPoint p = b->MarkerCentre(Idx(2), 4);  // string 2 fret 5: E4
  b->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  b->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  ASSERT_EQ(Keys(), (std::vector<int>{64, 67, 64}));
  const CEvent e = Track(1)->GetClip(0)->GetEventAt(0);
  EXPECT_EQ(e.GetTabString(), 2);
  EXPECT_EQ(e.GetNoteDuration(), 240);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps + 1);
  tool = 2;  // Erase
  b->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  b->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(Keys(), (std::vector<int>{67, 64}));
  EXPECT_EQ(m_seq->GetNow(), 0) << "another note stays at Now";
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps + 2);
}

// A clip that goes without a hint to the bar is never touched again: the
// cursor is built anew and an edit of a marker it showed only beeps.
TEST_F(FretNotesTest, AClipThatWentIsNotEdited) {
  TabNote(0, 64, 1);
  CStream* second = CStream::Create(Track(1), 0, TRUE);
  CEvent e;
  e.Init(CEvent::Note, 0);
  e.SetKey(57);
  e.SetVelocity(100);
  e.SetNoteDuration(120);
  e.SetTabString(3);
  second->AddEvent(e);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  b->SetHost({[] { return 2; }, nullptr, nullptr, nullptr});  // Erase
  SetNow(0);
  ASSERT_EQ(b->GetShownFret(Idx(3)), 1);
  CStream::Destroy(second);
  const int beeps = m_beeps.n;
  const CPoint p = b->MarkerCentre(Idx(3), 1);
  b->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  b->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(m_beeps.n, beeps + 1);
  EXPECT_EQ(Keys(), std::vector<int>{64});
  g_SeqEngine.bPlaying = TRUE;
  b->OnNow(0, 10);
  EXPECT_EQ(b->ActivePlayMarkers(), 1) << "the walk goes over the clips there are";
}

// Deleting the only note at its position moves Now to the next note first.
TEST_F(FretNotesTest, DeletingTheOnlyNoteAtItsPlaceMovesNowOn) {
  TabNote(0, 67, 1);
  TabNote(240, 62, 2);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  b->SetHost({[] { return 0; }, nullptr, nullptr, nullptr});
  SetNow(0);
  const CPoint p = b->MarkerCentre(Idx(1), 2);
  b->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  b->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  ASSERT_EQ(b->GetSelectedFret(Idx(1)), 2);
  EXPECT_TRUE(b->OfferKey(VK_DELETE, TRUE));
  EXPECT_EQ(Keys(), std::vector<int>{62});
  EXPECT_EQ(m_seq->GetNow(), 240);
  EXPECT_EQ(b->ShownCount(), 0);
}

// Play Next and Play Previous step through the note starts, across empty
// measures too; every note they sound is silenced again.
TEST_F(FretNotesTest, PlayNextAndPreviousStepThroughTheNotes) {
  OpenEngine();
  TabNote(0, 67, 1, 120);
  TabNote(0, 62, 2, 120);
  TabNote(240, 57, 3, 120);
  TabNote(960, 64, 1, 120);   // measure 3: measure 2 is empty
  TabNote(2880, 61, 2, 120);  // measure 7
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  SetNow(0);
  CCmdUI ui;
  ui.m_nID = ID_FRET_PLAY_NEXT;
  ui.DoUpdate(m_view, TRUE);
  EXPECT_TRUE(ui.m_bEnabled);
  std::vector<LONG> times;
  for (int k = 0; k < 4; k++) {
    m_view->SendMessage(WM_COMMAND, ID_FRET_PLAY_NEXT);
    AfxPumpMessages();
    times.push_back(m_seq->GetNow());
  }
  EXPECT_EQ(times, (std::vector<LONG>{240, 960, 2880, 2880}));
  EXPECT_EQ(b->GetShownFret(Idx(2)), 1) << "the chord at the new Now shows";
  for (LONG want : {960L, 240L, 0L}) {
    m_view->SendMessage(WM_COMMAND, ID_FRET_PLAY_PREV);
    AfxPumpMessages();
    EXPECT_EQ(m_seq->GetNow(), want);
  }
  EXPECT_EQ(b->ShownCount(), 2);
  b->StopAuditions(TRUE);
  EXPECT_EQ(b->AuditionCount(), 0);
  std::vector<int> on, off;
  Sent(&on, &off);
  EXPECT_EQ(on, (std::vector<int>{57, 64, 61, 64, 57, 62, 67}));
  std::sort(on.begin(), on.end());
  std::sort(off.begin(), off.end());
  EXPECT_EQ(on, off) << "every auditioned note got its note-off";
  g_SeqEngine.bPlaying = TRUE;
  ui.DoUpdate(m_view, TRUE);
  EXPECT_FALSE(ui.m_bEnabled) << "not while the song plays";
}

// The queue's timer sweep stops what is due; stopping all silences every
// entry; lists that disagree are silenced entirely before they are emptied.
TEST(FretAuditionQueue, EveryQueuedPitchGetsItsNoteOff) {
  std::vector<int> off;
  const CFretAuditionQueue::NoteOff record = [&off](int p) { off.push_back(p); };
  CFretAuditionQueue q;
  q.Add(60, 1000, 100);
  q.Add(64, 1000, 5000);
  q.StopDue(1099, 1000, record);
  EXPECT_TRUE(off.empty());
  q.StopDue(1100, 1000, record);
  EXPECT_EQ(off, std::vector<int>{60});
  DWORD now = 1200;
  q.StopAll([&now] { return now; }, record);
  EXPECT_EQ(off, (std::vector<int>{60, 64}));
  EXPECT_EQ(q.Count(), 0);
  off.clear();
  q.Add(50, 0, 10);
  q.Add(52, 0, 10);
  q.m_Length.pop_back();
  q.StopDue(1, 1000, record);
  EXPECT_EQ(off, (std::vector<int>{50, 52})) << "silenced before they are emptied";
  EXPECT_TRUE(q.m_Pitch.empty() && q.m_Start.empty() && q.m_Length.empty());
}

// A chord sounded by a step stops by the bar's 100 ms timer once its time
// (its length in milliseconds at the song's tempo) is up.
TEST_F(FretNotesTest, TheTimerStopsAuditionedNotesWhenTheirTimeIsUp) {
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  OpenEngine();
  CTempoEntry tempo{0, 12000, 0};
  ASSERT_TRUE(m_seq->GetTempoMap()->Reset(tempo));
  TabNote(0, 60, 2, 60);  // an eighth: 250 ms at 120 beats a minute
  TabNote(0, 64, 1, 240);  // a half: 1000 ms
  TabNote(480, 62, 2);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  SetNow(480);
  m_view->SendMessage(WM_COMMAND, ID_FRET_PLAY_PREV);
  ASSERT_EQ(m_seq->GetNow(), 0);
  ASSERT_EQ(b->AuditionCount(), 2);
  std::vector<int> on, off;
  Sent(&on, &off);
  EXPECT_EQ(on, (std::vector<int>{60, 64}));
  struct Step {
    int ms, left;
  };
  for (const Step& s : {Step{200, 2}, Step{100, 1}, Step{600, 1}, Step{150, 0}}) {
    clock.AdvanceMs((uint64_t)s.ms);
    b->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(b->AuditionCount(), s.left) << s.ms;
  }
  on.clear();
  Sent(&on, &off);
  EXPECT_EQ(off, (std::vector<int>{60, 64}));
  SeqClose();
  m_bEngine = FALSE;
  SetMonotonicClock(nullptr);
}

}  // namespace

// When the staff view's playback highlight ends, the bar's timer draws the
// markers again: a note the highlight left on the neck gives way to the
// chord at Now.
TEST_F(FretNotesTest, TheTimerRedrawsTheMarkersWhenTheHighlightEnds) {
  TabNote(0, 57, 3);
  TabNote(240, 62, 2);
  CFretControlBar* b = ShowBar();
  ASSERT_NE(nullptr, b);
  SetNow(0);
  BOOL highlighting = TRUE;
  b->SetHost({nullptr, nullptr, nullptr, [&highlighting] { return highlighting; }});
  b->OnStaffHighlight(1, Track(1)->GetClip(0), 1, TRUE, RGB(10, 200, 10));
  b->SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(b->GetShownFret(Idx(2)), 2) << "still highlighted";
  highlighting = FALSE;
  b->SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(b->GetShownFret(Idx(2)), -2) << "the highlight's note is gone";
  EXPECT_EQ(b->GetShownFret(Idx(3)), 1) << "the chord at Now shows";
  EXPECT_NE(Pixel(b->AfxGrab(), Fill(b, Idx(2), 2)), RGB(10, 200, 10));
}

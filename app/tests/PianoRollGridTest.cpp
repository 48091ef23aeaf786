// The piano roll's note grid over a real song document, offscreen: the
// geometry of a note's bar and the pictures in the three ways of drawing,
// the hit test, the ScanBack window, and the document's hints.
#include <string>

#include "CAppShell.h"
#include "CEvtSel.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "CEmptyPaneView.h"
#include "CPropTime.h"
#include "DocHints.h"
#include "SeqRecordSwitches.h"
#include "PianoRollTestSupport.h"
#include "ScreenColors.h"

using namespace prolltest;

namespace {

class PianoRollGridTest : public PianoRollTest {
 protected:
  CStream* NoteAt(int x, int y, int* pPart = nullptr, int* pIndex = nullptr) {
    CStream* clip = nullptr;
    int index = -1;
    LONG tick = 0;
    const int part = Grid()->HitTest(x, y, &clip, &index, &tick);
    if (pPart) *pPart = part;
    if (pIndex) *pIndex = index;
    return clip;
  }
  // The y of a pitch's row middle at top pitch 72 and 16-pixel rows.
  static int RowY(int pitch) { return (72 - pitch) * 16 + 8; }
};

}  // namespace

TEST_F(PianoRollGridTest, AQuarterNoteBarLiesOnItsRowAndBeats) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  ASSERT_EQ(16, Grid()->KH());
  ASSERT_EQ(1000, Grid()->m_rcClient.Width());
  EXPECT_EQ(CRect(24, 160, 48, 175), Grid()->GetNoteRect(Clip(0), 1));
  EXPECT_EQ(62, Grid()->YToPitch(165));
  EXPECT_EQ(72, Grid()->YToPitch(0));
  EXPECT_EQ(0, Grid()->YToPitch(100000));
  // Short notes show as thirty-seconds; in drum mode every note does.
  EXPECT_EQ(15, Grid()->GetDisplayDuration(1));
  EXPECT_EQ(120, Grid()->GetDisplayDuration(120));
  Grid()->m_bDrumMode = TRUE;
  EXPECT_EQ(15, Grid()->GetDisplayDuration(480));
}

// Bevels inside bars more than 5 pixels high, octave lines in "Major Rules"
// under every B, beat lines where a pixel covers at most a thirty-second.
TEST_F(PianoRollGridTest, TheGridLooksAsItShould) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  const QImage grab = Shown(Grid());
  // The D4 bar: outline, highlight along its top, fill, shadow at the right.
  EXPECT_EQ(QColor(GetSysColor(COLOR_WINDOWTEXT)).rgb() & 0xFFFFFF, grab.pixel(30, 160) & 0xFFFFFF);
  EXPECT_EQ(QColor(GetRValue(GetSysColor(COLOR_BTNHIGHLIGHT)), GetGValue(GetSysColor(COLOR_BTNHIGHLIGHT)),
                   GetBValue(GetSysColor(COLOR_BTNHIGHLIGHT))).rgb(),
            grab.pixel(30, 161));
  const COLORREF events = GetScreenColor(16), major = GetScreenColor(3);
  EXPECT_EQ(QColor(GetRValue(events), GetGValue(events), GetBValue(events)).rgb(), grab.pixel(30, 168));
  // The line above B3 (pitch 59, row 13) is an octave line.
  EXPECT_EQ(QColor(GetRValue(major), GetGValue(major), GetBValue(major)).rgb(), grab.pixel(500, 13 * 16 - 1));
  EXPECT_EQ("", AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/pianoroll-grid.png", 8, 40));
}

TEST_F(PianoRollGridTest, DrumNotesAreDiamondsAndZoom8DrawsOnlyOctaveLines) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  Grid()->m_bDrumMode = TRUE;
  Ruler()->m_nZoom = 96;  // thirty-seconds 12 pixels wide
  Grid()->Invalidate();
  EXPECT_EQ("", AfxCompareWithReference(Shown(Grid()), std::string(FM_TEST_DATA_DIR) + "/pianoroll-drum.png", 8, 40));
  Grid()->m_bDrumMode = FALSE;
  Ruler()->m_nZoom = 24;
  m_frame->SetVerticalZoom(8);
  m_frame->SetTopPitch(72);
  Grid()->Invalidate();
  const QImage grab = Shown(Grid());
  const COLORREF rules = GetScreenColor(2), major = GetScreenColor(3);
  const QRgb rule = QColor(GetRValue(rules), GetGValue(rules), GetBValue(rules)).rgb();
  const QRgb octave = QColor(GetRValue(major), GetGValue(major), GetBValue(major)).rgb();
  const int K = Grid()->KH();
  ASSERT_EQ(4, K);
  int octaves = 0, others = 0;
  for (int row = 1; row * K - 1 < 600; ++row) {
    const QRgb px = grab.pixel(997, row * K - 1);
    if (px == octave) ++octaves;
    else if (px == rule && rule != octave) ++others;
  }
  EXPECT_GT(octaves, 5);
  EXPECT_EQ(0, others);
  EXPECT_EQ("", AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/pianoroll-zoom8.png", 8, 40));
}

struct HitCase {
  const char* what;
  int x, pitch;
  BOOL drum;
  int part;     // 0: nothing
  int index;    // of the note hit in clip 0
};

TEST_F(PianoRollGridTest, TheHitTestFindsTheNoteAndItsPart) {
  FourQuarters();  // indices 0..3
  CStream* c = Clip(0);
  c->AddEvent(Note(480, 70, 1));    // 4: one tick long
  c->AddEvent(Note(600, 67, 240));  // 5
  c->AddEvent(Note(660, 67, 240));  // 6: overlaps 5, starts later
  ASSERT_NE(nullptr, Open());
  const HitCase cases[] = {
      {"x 25 on D4", 25, D4, FALSE, 1, 1},
      {"the first third's end", 32, D4, FALSE, 1, 1},
      {"just past a third", 33, D4, FALSE, 2, 1},
      {"the second third's end", 40, D4, FALSE, 2, 1},
      {"just past two thirds", 41, D4, FALSE, 3, 1},
      {"the bar's last column", 48, D4, FALSE, 3, 1},
      {"past the bar", 49, D4, FALSE, 0, -1},
      {"another row", 30, C4, FALSE, 0, -1},
      {"a 1-tick note's middle third", 98, 70, FALSE, 2, 4},
      {"a 1-tick note's end as a thirty-second", 99, 70, FALSE, 3, 4},
      {"beyond a thirty-second", 100, 70, FALSE, 0, -1},
      {"inside both overlapping notes", 140, 67, FALSE, 1, 6},
      {"the later note's middle", 150, 67, FALSE, 2, 6},
      {"only the earlier note", 125, 67, FALSE, 1, 5},
      {"drum: the first half", 25, D4, TRUE, 1, 1},
      {"drum: the second half", 26, D4, TRUE, 2, 1},
      {"drum: past the thirty-second", 28, D4, TRUE, 0, -1},
  };
  for (const HitCase& k : cases) {
    Grid()->m_bDrumMode = k.drum;
    int part = -1, index = -2;
    CStream* clip = NoteAt(k.x, RowY(k.pitch), &part, &index);
    EXPECT_EQ(k.part, part) << k.what;
    EXPECT_EQ(k.index, index) << k.what;
    EXPECT_EQ(k.part ? c : nullptr, clip) << k.what;
  }
}

// A note that starts more than ScanBack quarter notes before the left edge
// is neither drawn nor hit, even where it reaches into view.
TEST_F(PianoRollGridTest, ScanBackBoundsWhatIsDrawnAndHit) {
  CStream* c = Clip(0);
  c->AddEvent(Note(0, 70, 3000));    // starts 5 quarters before L
  c->AddEvent(Note(480, 68, 1200));  // starts 1 quarter before L
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(256, Grid()->m_nScanBack);
  Grid()->m_nScanBack = 2;
  EXPECT_EQ(240, Grid()->GetScanBackTicks());
  Grid()->m_nLeft = Ruler()->m_nOrigin = 600;
  Grid()->Invalidate();
  int part = 0;
  EXPECT_EQ(nullptr, NoteAt(10, RowY(70), &part));
  EXPECT_EQ(c, NoteAt(10, RowY(68), &part));
  const QImage grab = Shown(Grid());
  const COLORREF events = GetScreenColor(16);
  const QRgb fill = QColor(GetRValue(events), GetGValue(events), GetBValue(events)).rgb();
  EXPECT_NE(fill, grab.pixel(10, RowY(70)));
  EXPECT_EQ(fill, grab.pixel(10, RowY(68)));
  // Wider, the first note is found again.
  Grid()->m_nScanBack = 8;
  EXPECT_EQ(c, NoteAt(10, RowY(70), &part));
}

TEST_F(PianoRollGridTest, TheScanBackSettingOverridesTheDefault) {
  if (CBaseApp* app = CBaseApp::Get()) {
    app->WriteIniString("ScanBack", "12", "Piano-roll view");
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(12, Grid()->m_nScanBack);
  } else {
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(kPianoRollScanBackDefault, Grid()->m_nScanBack);
  }
}

TEST_F(PianoRollGridTest, ATrackWithoutNotesAfterTheLeftEdgeCentresOn72) {
  Clip(0)->AddEvent(Note(0, 40, 120));
  ASSERT_NE(nullptr, Open());
  Grid()->m_nLeft = 1000;
  EXPECT_EQ(72, Grid()->ComputeCenteredTopPitch());
  Grid()->m_nLeft = 0;
  // 37 rows: pitch 40 alone centres at 40 + 18.
  EXPECT_EQ(40 + 600 / 16 / 2, Grid()->ComputeCenteredTopPitch());
}

// Paints counted: hint 14 for another track paints nothing.
TEST_F(PianoRollGridTest, HintsRepaintRescaleMoveNowAndClose) {
  FourQuarters();
  Track(1);
  ASSERT_NE(nullptr, Open());
  Shown(Grid());
  const int paints = Grid()->m_nDraws;
  m_doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, 1);
  Shown(Grid());
  EXPECT_EQ(paints, Grid()->m_nDraws);
  m_doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, 0);
  Shown(Grid());
  EXPECT_EQ(paints + 1, Grid()->m_nDraws);

  // Now moves by inverting: the old column's pixels come back.
  const QImage before = Shown(Grid());
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 60);
  const QImage at60 = Shown(Grid());
  EXPECT_NE(before.pixel(12, 300), at60.pixel(12, 300));
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 600);
  const QImage at600 = Shown(Grid());
  EXPECT_EQ(before.pixel(12, 300), at600.pixel(12, 300));
  EXPECT_NE(before.pixel(120, 300), at600.pixel(120, 300));
  EXPECT_EQ(600, Grid()->m_nNow);

  // A new timebase rescales L and Now.
  Grid()->m_nLeft = 240;
  m_doc->NotifyViews(nullptr, HINT_TIMEBASE, MAKELONG(120, 480));
  EXPECT_EQ(960, Grid()->m_nLeft);
  EXPECT_EQ(2400, Grid()->m_nNow);
  EXPECT_EQ(480, Grid()->m_nTimebase);

  // Every piano roll of the song closes when all tracks go.
  m_doc->NotifyViews(nullptr, HINT_TRACK_REMOVED, -1);
  AfxPumpMessages();
  EXPECT_EQ(nullptr, CPianoRollViewFactory::GetInstance()->FindView(m_doc));
}

// While the song records into this track, the notes recorded so far are
// painted straight onto the grid up to the Now column; a note still
// sounding keeps the record cursor and grows on the next tick.
TEST_F(PianoRollGridTest, TheRecordingDisplayGrowsTheNotesBeingRecorded) {
  CAppShell shell("Fretmora Test");
  ASSERT_EQ(&shell, CAppShell::Get());
  ASSERT_NE(nullptr, Open());
  CStream* rec = CStream::Create(Track(0), 0, TRUE);
  rec->AddEvent(Note(40, 68, 30));
  rec->AddEvent(Note(100, 70, 0xFFFF));
  static CStream* s_rec = nullptr;
  s_rec = rec;
  const SeqRecorderHooks saved = SeqGetRecorderHooks();
  SeqRecorderHooks hooks = saved;
  hooks.pfnGetStream = [](int) { return s_rec; };
  SeqSetRecorderHooks(hooks);
  shell.m_bRecording = TRUE;
  Shown(Grid());
  const COLORREF events = GetScreenColor(16);
  const QRgb fill = QColor(GetRValue(events), GetGValue(events), GetBValue(events)).rgb();
  Grid()->m_nNow = 0;
  Grid()->SetNowTime(120);
  QImage grab = Grid()->AfxGrab().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(fill, grab.pixel(10, RowY(68)));
  EXPECT_EQ(fill, grab.pixel(21, RowY(70)));
  EXPECT_NE(fill, grab.pixel(40, RowY(70))) << "not yet past Now";
  EXPECT_EQ(1, CPianoRollView::s_nRecordNext) << "the sounding note keeps the cursor";
  Grid()->SetNowTime(240);
  grab = Grid()->AfxGrab().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(fill, grab.pixel(40, RowY(70)));
  // Not recording: nothing is painted and the cursor starts again.
  shell.m_bRecording = FALSE;
  Grid()->SetNowTime(300);
  EXPECT_EQ(nullptr, CPianoRollView::s_pRecordClip);
  EXPECT_EQ(0, CPianoRollView::s_nRecordNext);
  SeqSetRecorderHooks(saved);
}

// The corner shows the time under the mouse (the Draw tool's: snapped to
// the sixteenth grid) and the pitch with its name and number; the same
// point again shows nothing new.
TEST_F(PianoRollGridTest, TheReadoutShowsTimeAndPitchInTheCorner) {
  ASSERT_NE(nullptr, Open());
  CString time, shown;
  CPropTime(120).ToString(time, m_seq);
  Grid()->OnMouseMove(0, CPoint(25, RowY(D4)));
  m_frame->GetCorner()->GetWindowText(shown);
  EXPECT_EQ(std::string(time.GetString()) + "\nD 5 (62)", std::string(shown.GetString()));
  m_frame->ShowCornerText("other");
  Grid()->ShowReadout(120, D4, FALSE);
  m_frame->GetCorner()->GetWindowText(shown);
  EXPECT_EQ("other", std::string(shown.GetString())) << "unchanged tick and pitch";
  Grid()->ShowReadout(-40, -1, TRUE);
  CPropTime(0).ToString(time, m_seq);
  m_frame->GetCorner()->GetWindowText(shown);
  EXPECT_EQ(std::string(time.GetString()), std::string(shown.GetString()));
  Grid()->ShowDurationReadout(FALSE, 0);
  m_frame->GetCorner()->GetWindowText(shown);
  EXPECT_EQ("", std::string(shown.GetString()));
}

// The tools' helpers: erasing the note under a point and replacing a note
// are one undo step each, a replaced selected note stays selected, and a
// point's time snaps to the ruler's grid (a sixteenth from the start).
TEST_F(PianoRollGridTest, EraseModifyAndSnapAreTheToolsHelpers) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  CStream* c = Clip(0);
  const int steps = m_doc->GetUndoHistory().GetSize();
  EXPECT_FALSE(Grid()->EraseNoteAt(500, RowY(D4))) << "nothing there";
  EXPECT_TRUE(Grid()->EraseNoteAt(30, RowY(D4)));
  EXPECT_EQ(3, c->GetEventCount());
  EXPECT_EQ(steps + 1, m_doc->GetUndoHistory().GetSize());
  m_doc->GetSelection()->SelectEvent(c, 0);
  CEvent louder = Note(0, C4 + 1, 240);
  ASSERT_TRUE(Grid()->ModifyNote(c, 0, louder));
  EXPECT_EQ(steps + 2, m_doc->GetUndoHistory().GetSize());
  int index = -1;
  for (int i = 0; i < c->GetEventCount(); ++i)
    if (c->GetEventRef(i)->GetKey() == C4 + 1) index = i;
  ASSERT_GE(index, 0);
  CEvtSel* es = m_doc->GetSelection()->FindEvtSel(c);
  EXPECT_TRUE(es && es->Contains(index)) << "the replacement is selected";
  EXPECT_EQ(30, Grid()->m_pRuler->m_snapGrid.m_nLength) << "a sixteenth at timebase 120";
  EXPECT_EQ(30, Grid()->SnapTimeAtX(7));   // tick 35
  EXPECT_EQ(0, Grid()->SnapTimeAtX(2));    // tick 10
  EXPECT_EQ(0, Grid()->SnapTimeAtX(-50));  // never before 0
}

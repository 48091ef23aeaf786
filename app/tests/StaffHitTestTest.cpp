// The staff hit test on the fixture line (StaffToolsTestSupport.h): what a
// point means, the percussion stepping, snapping and the agreement of the
// time and x conversions; and, on a bare layout without a window, that the
// take being recorded cannot be hit.
#include "StaffTestSong.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

struct HitCase {
  const char* what;
  int code;
  int key;  // -1: not checked
};

}  // namespace

// One table of points of the line and what each gives.
TEST_F(StaffToolsTest, HitTestAsATable) {
  CStaffView* v = m_view;
  const int upper = FirstStaff(kPiano), lower = upper + 1;
  const int S = v->StaffSpace();
  const int thr = (S + 4) / 8;
  const int g4 = StepOf(kTreble, G4), f5 = StepOf(kTreble, 78);
  struct Row {
    HitCase c;
    CPoint p;
    BOOL chromatic;
  };
  const Row rows[] = {
      {{"an empty place on the G4 line", HitEmptyPosition, G4}, CPoint(X(120), Y(kTreble, g4)), FALSE},
      {{"just above the F line: F sharp in G major", HitEmptyPosition, 78}, CPoint(X(120), Y(kTreble, f5) - 1), FALSE},
      {{"just below the F line: still F sharp", HitEmptyPosition, 78}, CPoint(X(120), Y(kTreble, f5) + 1), FALSE},
      {{"chromatic, above the G line: G sharp", HitEmptyPosition, G4 + 1}, CPoint(X(120), Y(kTreble, g4) - thr), TRUE},
      {{"chromatic, below the G line: F sharp is a semitone away", HitEmptyPosition, G4},
       CPoint(X(120), Y(kTreble, g4) + thr), TRUE},
      {{"the upper piano staff below the split", HitRefused, -1}, CPoint(X(120), Y(upper, StepOf(upper, 59))), FALSE},
      {{"the lower piano staff takes that pitch", HitEmptyPosition, 59}, CPoint(X(120), Y(lower, StepOf(lower, 59))),
       FALSE},
      {{"the lyric band on the lyric", HitLyric, -1}, CPoint(X(0), LyricY(kTreble)), FALSE},
      {{"the start of the hairpin", HitHairpin, -1}, CPoint(X(480), ExpressionY(kTreble)), FALSE},
      {{"the middle of the hairpin", HitHairpin, -1}, CPoint(X(600), ExpressionY(kTreble)), FALSE},
      {{"the end of the hairpin", HitHairpin, -1}, CPoint(X(715), ExpressionY(kTreble)), FALSE},
      {{"the chord name", HitChord, -1}, CPoint(X(240), ChordY(kTreble)), FALSE},
      {{"the pedal press below the piano pair", HitPedal, -1}, CPoint(X(480), PedalY(lower)), FALSE},
      {{"a head", HitNote, B4}, CPoint(X(0) + 1, Y(kTreble, StepOf(kTreble, B4))), FALSE},
      {{"the second head of a tie", HitTiedNote, G4}, CPoint(X(480), Y(kTreble, g4)), FALSE},
      {{"above the window", HitNothing, -1}, CPoint(X(120), -1), FALSE},
      {{"left of the window", HitLeftOfMusic, -1}, CPoint(-1, Y(kTreble, g4)), FALSE},
  };
  for (const Row& r : rows) {
    CStaffHit h;
    EXPECT_EQ(r.c.code, Hit(r.p, &h, TRUE, r.chromatic)) << r.c.what;
    if (r.c.key >= 0) {
      EXPECT_EQ(r.c.key, h.Key()) << r.c.what;
    }
  }
  // The lyric band with a note palette hits lyrics only; with the lyric
  // palette a note there is a lyric's slot.
  CStaffHit h;
  const CPoint underD5(X(240) + 1, LyricY(kTreble));
  EXPECT_NE(HitLyricSlot, Hit(underD5, &h));
  EXPECT_NE(HitNote, Hit(underD5, &h));
  v->ChooseTool(STAFF_TOOL_DRAW);
  v->ChooseMode(STAFF_KIND_LYRIC);
  EXPECT_EQ(HitLyricSlot, Hit(underD5, &h));
  EXPECT_EQ(HitLyric, Hit(CPoint(X(0), LyricY(kTreble)), &h)) << "an existing lyric is still hit as one";
}

// An empty position moves the hit onto its line, whatever the height
// within it.
TEST_F(StaffToolsTest, AnEmptyPositionPutsTheHitOnItsLine) {
  const int g4 = StepOf(kTreble, G4);
  for (int dy : {-1, 0, 1}) {
    CStaffHit h;
    ASSERT_EQ(HitEmptyPosition, Hit(CPoint(X(120), Y(kTreble, g4) + dy), &h)) << dy;
    EXPECT_EQ(Y(kTreble, g4), h.y) << dy;
    EXPECT_EQ(g4, h.note.nStep) << dy;
  }
}

// Exactly halfway between two grid points the later one is taken.
TEST_F(StaffToolsTest, SnappingHalfwayLandsOnTheLaterGridPoint) {
  m_view->m_nSnapLength = 120;
  m_view->m_bSnapping = TRUE;
  const int y = Y(kTreble, StepOf(kTreble, G4));
  int halfway = -1;
  for (int x = X(0); x <= X(120) && halfway < 0; x++) {
    CStaffHit h;
    Hit(CPoint(x, y), &h, FALSE, FALSE, FALSE);
    if (h.nTick == 60) halfway = x;
  }
  ASSERT_GE(halfway, 0) << "a point of tick 60";
  CStaffHit h;
  EXPECT_EQ(HitEmptyPosition, Hit(CPoint(halfway, y), &h, FALSE, FALSE, TRUE));
  EXPECT_EQ(120, h.Time());
  EXPECT_EQ(X(120), h.x) << "x follows the snapped time";
  Hit(CPoint(halfway - 1, y), &h, FALSE, FALSE, TRUE);
  EXPECT_EQ(0, h.Time()) << "just before halfway: the earlier point";
}

// At every Resolution slot of the line the x of a time gives that time back.
TEST_F(StaffToolsTest, TimeAtXAndXForTimeAgreeAtEverySlot) {
  CStaffView* v = m_view;
  v->m_nSnapLength = v->ResolutionTicks();
  v->m_bSnapping = TRUE;
  const MeasureRecord& last = v->m_Measures[v->m_nMeasuresInLine];
  const LONG end = last.lTick + last.Length32() * v->TicksPer32();
  int checked = 0;
  for (LONG t = 0; t < end; t += v->ResolutionTicks()) {
    const int x = v->StaffXForTime(t, FALSE);
    if (x == STAFF_NO_X) continue;
    EXPECT_EQ(t, StaffTimeAtX(v, x - v->ScreenXOrigin(), TRUE)) << "tick " << t;
    EXPECT_EQ(x, StaffTimeToX(v, t)) << "tick " << t;
    checked++;
  }
  EXPECT_GT(checked, 16);
  CRect client;
  v->GetClientRect(&client);
  EXPECT_EQ(v->ScreenXOrigin() + client.right, StaffTimeToX(v, end + 100000)) << "a time after the line";
}

// Wiggling at one percussion position steps through the instruments bound
// to it, and the pointer is put back on the line each time.
TEST_F(StaffToolsTest, PercussionStepsThroughTheBindingsOfAPosition) {
  CStaffView* v = m_view;
  v->SetPointSize(96);  // room for a wiggle within one position
  AfxPumpMessages();
  const int s = FirstStaff(kDrums);
  const CPercussionMap* map = v->GetPercMap(Track(kDrums));
  ASSERT_NE(nullptr, map);
  int display = -1;
  for (int d = 40; d < 100 && display < 0; d++)
    if (map->CountForDisplayNote(d) >= 2 && ((CStaffLayout::PitchToStep(d, 0, 0) >> 8) & 0x7F) == ACC_NONE) display = d;
  ASSERT_GE(display, 0) << "a position with two instruments";
  const int step = CStaffLayout::PitchToStep(display, 0, 0) & 0xFF;
  const int line = Y(s, step), thr = (v->StaffSpace() + 4) / 8;
  ASSERT_LT(thr + 1, v->StaffSpace() / 4) << "the wiggle stays within the position";
  const int first = v->MapPercussionPosition(Track(kDrums), display, 0, nullptr);
  const int second = v->MapPercussionPosition(Track(kDrums), display, 1, nullptr);
  ASSERT_NE(first, second);
  struct Step {
    int dy;
    int key;
  } const steps[] = {{0, first}, {-thr, second}, {+thr, first}, {-thr - 1, second}};
  for (const Step& k : steps) {
    SetCursorPos(0, 0);
    CStaffHit h;
    EXPECT_EQ(HitEmptyPosition, Hit(CPoint(X(120), line + k.dy), &h, TRUE, FALSE)) << k.dy;
    EXPECT_EQ(k.key, h.Key()) << k.dy;
    if (k.dy) {
      CPoint p;
      GetCursorPos(&p);
      v->ScreenToClient(&p);
      EXPECT_EQ(line, p.y) << "the pointer is back on the line";
    }
  }
}

// The notes of the take being recorded cannot be hit while they are shown.
TEST(StaffHitTestBare, TheRecordedTakeCannotBeHit) {
  class CBareHost : public CStaffToolHost {
   public:
    CStream* rec = nullptr;
    void GetPaintRect(CRect* p) const override { p->SetRect(0, 0, 4000, 2000); }
    CStream* GetRecordingClip() const override { return rec; }
  };
  stafftest::StaffSongOf<CBareHost> song(120);
  song.Meter(1, 4, 2);
  song.Track(0)->m_nClef = CLEF_TREBLE;
  song.Note(0, 0, 71, 120);
  ASSERT_EQ(STAFF_LAYOUT_ALL, song.Show({0}));
  CBareHost& v = song.layout;
  StaffRecord& st = v.m_Staves[0];
  st.nInkTop = st.y - v.StaffSpace();
  st.nInkBottom = st.y + 5 * v.StaffSpace();
  const MeasureRecord& rec = v.m_Measures[1];
  const CPoint head(rec.x + v.NoteWidth() / 2 - v.ScreenXOrigin(),
                    v.StepY(st, CStaffLayout::PitchToStep(71, 0, 0) & 0xFF) - v.m_nYOrigin);
  for (BOOL recording : {FALSE, TRUE}) {
    v.rec = recording ? song.Clip(0) : nullptr;
    CStaffHit h;
    EXPECT_EQ(recording ? HitNothing : HitNote,
              HitTestStaff(&v, v.m_nFirstMeasure, head.x, head.y, &h, TRUE, FALSE, FALSE, FALSE))
        << (recording ? "recording" : "not recording");
  }
}

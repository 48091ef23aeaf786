// What the clips pane draws inside and between clips, probed by pixel: the
// miniature of notes, aftertouch, controllers and the wheel at the heights
// the row gives them, one line per pixel column, and the small marks in the
// empty measures before each clip.
#include "CMeterKeyMap.h"
#include "CTrkEvtSelection.h"
#include "ScreenColors.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

CEvent Channel(int type, LONG t, int number, int value) {
  CEvent e;
  e.InitChannel(type, number, value);
  e.SetTime((DWORD)t);
  return e;
}

CEvent ChanAft(LONG t, int value) {
  CEvent e;
  e.Init(CEvent::ChanAft, (DWORD)t);
  e.SetValue(value);
  return e;
}

CEvent Wheel(LONG t, int value) {
  CEvent e;
  e.Init(CEvent::Wheel, (DWORD)t);
  e.SetValue14(value);
  return e;
}

class ClipsContentsTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    m_saved = CClipsView::GetOptions();
    CClipsView::GetOptions().bDrawClipNames = FALSE;
    CClipsView::GetOptions().bDrawClipContents = TRUE;
    m_frame->SetTrackLines(8);
    Clips()->m_nOrigin = 0;
  }
  void TearDown() override {
    CClipsView::GetOptions() = m_saved;
    TrackViewTest::TearDown();
  }
  CTrack* Track(int n) { return Seq()->GetTrack(n) ? Seq()->GetTrack(n) : CTrack::Create(Seq(), n); }
  CStream* ClipOf(int nTrack, const std::vector<CEvent>& events) {
    CStream* c = CStream::Create(Track(nTrack), 0, TRUE);
    for (const CEvent& e : events) c->AddEvent(e);
    c->SortEvents();
    c->SetName("Clip");
    Track(nTrack)->SortClips();
    return c;
  }
  // The inner rectangle of a clip's row and its height h.
  CRect Inner(CStream* c) {
    CRect r = Clips()->GetClipRect(c);
    r.DeflateRect(2, 2);
    return r;
  }
  int H(CStream* c) { return Inner(c).Height() + 1; }
  QImage Paint() {
    Clips()->Invalidate();
    return Shown(Clips());
  }
  QColor Ink() { return Rgb(GetScreenColor(1)); }
  // The top of the ink in one column of the clip's inner rectangle (the
  // bottom row when nothing is drawn there).
  int InkTop(const QImage& img, CStream* c, int x) {
    CRect i = Inner(c);
    for (int y = i.top; y < i.bottom; ++y)
      if (AfxUnitColor(img, x, y) == Ink()) return y;
    return i.bottom;
  }
  int X(LONG t) { return Clips()->TimeToX(t - Clips()->m_nOrigin); }

  CLIPSVIEWOPTIONS m_saved;
};

TEST_F(ClipsContentsTest, NotesLieAtTheRowsOfTheirKeys) {
  const int tpq = Seq()->m_nTimebase;
  CStream* c = ClipOf(0, {Note(0, 0, tpq), Note(2 * tpq, 64, tpq), Note(4 * tpq, 127, tpq), Note(6 * tpq, 10, tpq)});
  QImage img = Paint();
  const CRect i = Inner(c);
  const int h = H(c);
  for (int n = 0; n < 3; ++n) {
    const int key = n == 0 ? 0 : n == 1 ? 64 : 127;
    const int x = X(2 * n * tpq) + 1, y = i.bottom - MulDiv(h, key, 128);
    SCOPED_TRACE(key);
    EXPECT_EQ(Ink(), AfxUnitColor(img, x, y));
    EXPECT_NE(Ink(), AfxUnitColor(img, x, y - 1));
    if (y + 1 < i.bottom) {
      EXPECT_NE(Ink(), AfxUnitColor(img, x, y + 1));
    }
    // The line runs to the note's end.
    EXPECT_EQ(Ink(), AfxUnitColor(img, X(2 * n * tpq + tpq) - 1, y));
  }
}

TEST_F(ClipsContentsTest, VerticalLinesRiseByTheirValues) {
  const int tpq = Seq()->m_nTimebase;
  struct Case {
    CEvent e;
    int nRise;  // in 128ths of h, or -1 for a quarter of h, -2 for the middle
  };
  const std::vector<Case> cases = {
      {Channel(CEvent::Control, 0, 7, 100), 100},   {Channel(CEvent::Control, tpq, 7, 20), 20},
      {Channel(CEvent::Control, 2 * tpq, 0, 100), -1}, {Channel(CEvent::Control, 3 * tpq, 32, 5), -1},
      {Channel(CEvent::Control, 4 * tpq, 64, 127), -1}, {Channel(CEvent::Control, 5 * tpq, 65, 0), -1},
      {ChanAft(6 * tpq, 90), 90}, {Channel(CEvent::KeyAft, 7 * tpq, 60, 50), 50},
      {Wheel(8 * tpq, 8192), -2},                     {Channel(CEvent::Patch, 9 * tpq, 12, 0), -1},
  };
  // Framed by notes at key 0: the clip's edges stay clear of the probes.
  std::vector<CEvent> events = {Note(0, 0, 1), Note(11 * tpq, 0, 1)};
  for (const Case& k : cases) {
    events.push_back(k.e);
    events.back().SetTime(events.back().GetTime() + tpq);
  }
  CStream* c = ClipOf(0, events);
  QImage img = Paint();
  const CRect i = Inner(c);
  const int h = H(c);
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(n);
    const int want = cases[n].nRise == -1   ? i.bottom - h / 4
                     : cases[n].nRise == -2 ? i.top + h / 2
                                            : i.bottom - MulDiv(h, cases[n].nRise, 128);
    EXPECT_EQ(want, InkTop(img, c, X((LONG)(n + 1) * tpq)));
  }
}

TEST_F(ClipsContentsTest, ALaterEventInTheSameColumnRedrawsThePreviousLine) {
  const int tpq = Seq()->m_nTimebase;
  // One tick apart: the same pixel column at this zoom.
  ASSERT_EQ(X(4 * tpq), X(4 * tpq + 1));
  CStream* c = ClipOf(0, {Note(0, 0, 1), Channel(CEvent::Control, 4 * tpq, 7, 10),
                          Channel(CEvent::Control, 4 * tpq + 1, 7, 120), Note(8 * tpq, 0, 1)});
  QImage img = Paint();
  EXPECT_EQ(Inner(c).bottom - MulDiv(H(c), 10, 128), InkTop(img, c, X(4 * tpq)));
}

TEST_F(ClipsContentsTest, WithoutContentsTheClipIsPlain) {
  const int tpq = Seq()->m_nTimebase;
  CStream* c = ClipOf(0, {Note(0, 0, 1), Channel(CEvent::Control, 2 * tpq, 7, 100), Note(tpq, 64, tpq), Note(4 * tpq, 0, 1)});
  QImage img = Paint();
  EXPECT_NE(Inner(c).bottom, InkTop(img, c, X(2 * tpq)));
  CClipsView::GetOptions().bDrawClipContents = FALSE;
  img = Paint();
  EXPECT_EQ(Inner(c).bottom, InkTop(img, c, X(2 * tpq)));
  EXPECT_EQ(Inner(c).bottom, InkTop(img, c, X(tpq) + 1));
}

class ClipsGapMarksTest : public ClipsContentsTest {
 protected:
  // The marks of a row: the columns of pixels in "Rules" (or black) at the
  // row's middle.
  std::vector<int> Marks(const QImage& img, int nRow, QColor color) {
    const int rh = Clips()->GetRowHeight();
    int y = nRow * rh + rh / 2;
    if ((y + rh * Clips()->m_nTopTrack) & 1) ++y;
    std::vector<int> xs;
    for (int x = 0; x < Clips()->m_rcClient.Width(); ++x)
      if (AfxUnitColor(img, x, y) == color && AfxUnitColor(img, x, y + 1) == color &&
          (x == 0 || AfxUnitColor(img, x - 1, y) != color))
        xs.push_back(x);
    return xs;
  }
  LONG Measure(int m) { return Seq()->GetMeterKeyMap()->MbtToTicks(m, 1, 0); }
  int MarkX(LONG t) {
    int x = X(t);
    if ((x + Clips()->TimeToX(Clips()->m_nOrigin)) & 1) ++x;
    return x;
  }
  QColor Rules() { return Rgb(GetScreenColor(2)); }
};

TEST_F(ClipsGapMarksTest, MarksOnlyBeforeClipsAndClearOfThem) {
  const LONG half = (Measure(2) - Measure(1)) / 2, fifth = Seq()->m_nTimebase / 5;
  // Track 0: a clip in measure 4, another starting a fifth of a quarter
  // (and one tick) after the middle of measure 6, one just before the
  // middle of measure 9 is cleared.
  ClipOf(0, {Note(Measure(4), 60, 10)});
  ClipOf(0, {Note(Measure(6) + half + fifth + 1, 60, 10)});
  ClipOf(0, {Note(Measure(9) + half + fifth, 60, 10)});
  Track(1);  // a track without clips
  QImage img = Paint();
  std::vector<int> want = {MarkX(Measure(1) + half), MarkX(Measure(2) + half), MarkX(Measure(3) + half),
                           MarkX(Measure(4) + half), MarkX(Measure(5) + half), MarkX(Measure(6) + half), MarkX(Measure(7) + half),
                           MarkX(Measure(8) + half)};
  EXPECT_EQ(want, Marks(img, 0, Rules())) << "none in measure 9 (too near), none after the last clip";
  EXPECT_TRUE(Marks(img, 1, Rules()).empty());
  // The mark right after a clip's end must keep a fifth of a quarter away.
  ClipOf(2, {Note(0, 60, (WORD)(half - fifth))});
  ClipOf(2, {Note(Measure(3), 60, 10)});
  img = Paint();
  EXPECT_EQ((std::vector<int>{MarkX(Measure(2) + half)}), Marks(img, 2, Rules()))
      << "the middle of measure 1 lies a fifth of a quarter after the first clip's end";
}

TEST_F(ClipsGapMarksTest, InsideASelectedRangeMarksAreBlackAndNarrower) {
  const LONG half = (Measure(2) - Measure(1)) / 2;
  ClipOf(0, {Note(Measure(6), 60, 10)});
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectTrack(0, TRUE);
  sel->SetTimeRange(Measure(2), Measure(4));
  m_doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  QImage img = Paint();
  const int rh = Clips()->GetRowHeight();
  int y = rh / 2;
  if ((y + rh * Clips()->m_nTopTrack) & 1) ++y;
  for (int m = 2; m <= 3; ++m) {
    const int x = MarkX(Measure(m) + half);
    SCOPED_TRACE(m);
    EXPECT_EQ(QColor(0, 0, 0), AfxUnitColor(img, x, y));
    EXPECT_EQ(QColor(0, 0, 0), AfxUnitColor(img, x, y + 1));
    EXPECT_NE(Rules(), AfxUnitColor(img, x + 1, y)) << "one pixel wide";
    EXPECT_FALSE(AfxUnitColor(img, x + 1, y) == QColor(0, 0, 0) && AfxUnitColor(img, x + 1, y + 1) == QColor(0, 0, 0));
  }
  EXPECT_EQ(Rules(), AfxUnitColor(img, MarkX(Measure(1) + half) + 1, y)) << "outside the range";
  EXPECT_EQ(Rules(), AfxUnitColor(img, MarkX(Measure(5) + half) + 1, y));
}

}  // namespace

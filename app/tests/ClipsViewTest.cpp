// The clips pane as a drawing surface, probed by its pixels: clip extents
// at the pane's edges and at zero width, the colours of a wholly selected
// clip and of its name, the workspace below the last row, the Now line that
// inverts, and the options' Linux defaults; the time-base hint rescales.
#include "CRegKey.h"
#include "CTrkEvtSelection.h"
#include "ScreenColors.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

class ClipsViewTest : public TrackViewTest {
 protected:
  CTrack* Track(int n) { return Seq()->GetTrack(n) ? Seq()->GetTrack(n) : CTrack::Create(Seq(), n); }
  int Width() { return Clips()->m_rcClient.Width(); }
};

TEST_F(ClipsViewTest, ClipsAtThePanesEdges) {
  CClipsView* c = Clips();
  c->m_nOrigin = 480 * 100;
  // Ends far right of the pane: 2 pixels past the edge, no right border.
  CStream* longClip = AddClip(Track(0), 480 * 101, 480 * 1000);
  CRect r = c->GetClipRect(longClip);
  EXPECT_EQ(Width() + 2, r.right);
  // Started long before the origin: never left of -2000.
  CStream* early = AddClip(Track(1), 0, 480 * 150);
  EXPECT_EQ(-2000, c->GetClipRect(early).left);
  EXPECT_EQ(c->GetRowHeight(), c->GetClipRect(early).top);
  // Start and end in one column: one pixel, or the minimum width when asked.
  CStream* point = AddClip(Track(2), 480 * 102, 480 * 102, "Point", 0);
  ASSERT_EQ(point->GetStartTime(), point->GetEndTime());
  EXPECT_EQ(1, c->GetClipRect(point).Width());
  CClipsView::GetOptions().bUseMinClipWidth = TRUE;
  CClipsView::GetOptions().nMinClipWidth = 9;
  EXPECT_EQ(9, c->GetClipRect(point).Width());
  CClipsView::GetOptions().bUseMinClipWidth = FALSE;
  // Drawn: the long clip's colour reaches the pane's last column (probed
  // above its notes' miniature).
  c->Invalidate();
  QImage img = Shown(c);
  EXPECT_EQ(Rgb(GetScreenColor(17)), AfxUnitColor(img, Width() - 1, 1));
}

TEST_F(ClipsViewTest, AWhollySelectedMidiClipOfTheDefaultColour) {
  CStream* clip = AddClip(Track(0), 0, 480 * 4, "WWWWWW");
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectTrack(0, TRUE);
  sel->SetTimeRange(0, 480 * 8);
  sel->SelectStream(clip);
  m_doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  ASSERT_TRUE(sel->IsStreamWhollySelected(clip, TRUE));
  CClipsView* c = Clips();
  c->m_nOrigin = 0;
  c->Invalidate();
  QImage img = Shown(c);
  CRect r = c->GetClipRect(clip);
  // Background in "Window Text", the name in the clip's colour (slot 17).
  EXPECT_EQ(Rgb(GetScreenColor(1)), AfxUnitColor(img, r.right - 4, r.bottom - 3));
  int named = 0;
  for (int y = r.top; y < r.top + CTrackView::GetLineHeight(); ++y)
    for (int x = r.left + 4; x < r.left + 40; ++x) named += AfxUnitColor(img, x, y) == Rgb(GetScreenColor(17));
  EXPECT_GT(named, 10) << "the name's pixels";
  // Not selected: the colour fills the clip.
  sel->SelectNone();
  c->Invalidate();
  img = Shown(c);
  EXPECT_EQ(Rgb(GetScreenColor(17)), AfxUnitColor(img, r.right - 4, r.bottom - 3));
}

TEST_F(ClipsViewTest, BelowTheLastRowTheWorkspaceShows) {
  CClipsView* c = Clips();
  Grid()->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, TRUE);
  Grid()->m_nTopTrack = 250;  // past the bottom a bar would allow
  c->Invalidate();
  QImage img = Shown(c);
  const int belowRows = 6 * c->GetRowHeight() + 2;
  ASSERT_LT(belowRows, c->m_rcClient.Height());
  EXPECT_EQ(Rgb(GetSysColor(COLOR_APPWORKSPACE)), AfxUnitColor(img, 10, belowRows));
  EXPECT_NE(Rgb(GetSysColor(COLOR_APPWORKSPACE)), AfxUnitColor(img, 10, c->GetRowHeight() / 2));
}

TEST_F(ClipsViewTest, TheNowLineInvertsAndSecondDrawingRemovesIt) {
  CClipsView* c = Clips();
  c->m_nOrigin = 0;
  c->Invalidate();
  QImage before = Shown(c);
  {
    CClientDC dc(c);
    c->DrawNowLine(&dc, 480);
    c->DrawNowLine(&dc, 480);
  }
  EXPECT_EQ(before, Shown(c));
  // Hint 13 moves it without a repaint: the old column returns, the new inverts.
  m_doc->NotifyViews(nullptr, 13, 480);
  QImage moved = Shown(c);
  const int x = c->TimeToX(480);
  EXPECT_NE(AfxUnitColor(before, x, 3), AfxUnitColor(moved, x, 3));
  EXPECT_EQ(480, c->m_nNow);
}

TEST_F(ClipsViewTest, TimebaseHintRescalesOriginAndNow) {
  CClipsView* c = Clips();
  c->m_nOrigin = 1000;
  c->m_nNow = 250;
  m_doc->NotifyViews(nullptr, 15, (LPARAM)(DWORD)MAKELONG(120, 480));
  EXPECT_EQ(4000, c->m_nOrigin);
  EXPECT_EQ(1000, c->m_nNow);
  EXPECT_EQ(480, c->m_nTimebase);
}

TEST_F(ClipsViewTest, TheLinuxDefaultsOfTheOptions) {
  CClipsView::ReadOptions();
  const CLIPSVIEWOPTIONS& o = CClipsView::GetOptions();
  EXPECT_TRUE(o.bDrawClipContents);
  EXPECT_TRUE(o.bDrawPlayingAudio);
  EXPECT_EQ(128, o.nScanBack);
  EXPECT_TRUE(o.bDrawClipNames);
  EXPECT_FALSE(o.bVerticalRules);
  EXPECT_EQ(1, o.nMinClipWidth);
  EXPECT_EQ(4, o.nMidiViewer);
  {
    CRegKey key("Track View", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("DrawClipNames", 0);
    key.SetDword("MinClipWidth", 5000);
  }
  CClipsView::ReadOptions();
  EXPECT_FALSE(o.bDrawClipNames);
  EXPECT_EQ(2000, o.nMinClipWidth) << "the dialog's range";
}

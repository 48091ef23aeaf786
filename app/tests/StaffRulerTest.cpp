// The staff view's time ruler over the staff tools' fixture line (timebase
// 120, 4/4): Now and time ranges from the lower strip, markers, the loop
// and punch points from the marker row, and its painting.
#include <gtest/gtest.h>

#include "MarkerTestSupport.h"
#include "CDocCommandHooks.h"
#include "CMarkerList.h"
#include "AfxImageCompare.h"
#include "CStaffTimeRulerWnd.h"
#include "ScreenColors.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

class StaffRulerTest : public StaffToolsTest {
 protected:
  void SetUp() override {
    StaffToolsTest::SetUp();
    ASSERT_NE(nullptr, m_view);
    m_ruler = m_view->GetRuler();
    ASSERT_NE(nullptr, m_ruler);
    m_savedEdit = CDocCommandHooks::Get().editMarker;
    CDocCommandHooks::Get().editMarker = [this](CMarkerEntry& m, CSeq*) {
      m_nDialogs++;
      if (m.strName.empty()) m.strName = "New";
      return TRUE;
    };
  }
  void TearDown() override {
    CDocCommandHooks::Get().editMarker = m_savedEdit;
    StaffToolsTest::TearDown();
  }
  int Lower() const { return m_ruler->MarkerRowHeight() + 4; }
  int Row() const { return 2; }
  // The ruler's x of a time: where the view puts it.
  int RX(LONG t) const { return StaffTimeToX(m_view->AsHost(), t) - m_view->ScreenXOrigin(); }
  void Down(int x, int y, UINT flags = 0) { m_ruler->OnLButtonDown(flags | MK_LBUTTON, CPoint(x, y)); }
  void Drag(int x, int y, UINT flags = 0) { m_ruler->OnMouseMove(flags | MK_LBUTTON, CPoint(x, y)); }
  void Up(int x, int y, UINT flags = 0) { m_ruler->OnLButtonUp(flags, CPoint(x, y)); }
  void AddMarker(LONG t, const char* name) { markertest::AddMarker(m_seq, t, name); }
  std::vector<std::pair<LONG, std::string>> Markers() const { return markertest::Markers(m_seq); }
  std::pair<LONG, LONG> Range() const {
    return {m_doc->GetSelection()->GetFrom(), m_doc->GetSelection()->GetThru()};
  }

  CStaffTimeRulerWnd* m_ruler = nullptr;
  int m_nDialogs = 0;
  std::function<BOOL(CMarkerEntry&, CSeq*)> m_savedEdit;
};

TEST_F(StaffRulerTest, AClickWithoutADragMovesNowAndSelectsNothing) {
  m_doc->GetSelection()->SetTimeRange(0, 10);
  const int x = RX(480);
  Down(x, Lower());
  Drag(x + 2, Lower());
  Up(x + 2, Lower());
  EXPECT_EQ(m_seq->GetNow(), 480);
  EXPECT_EQ(Range(), (std::pair<LONG, LONG>{0, 10}));
  EXPECT_FALSE(m_ruler->IsSelecting());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// From measure 3 to measure 5 at 480 ticks a measure; every shown track is
// selected.
TEST_F(StaffRulerTest, ADragSelectsTheTimeRangeForAllShownTracks) {
  ASSERT_EQ(m_view->StaffXForTime(1920, FALSE) != STAFF_NO_X, true);
  Down(RX(960), Lower());
  Drag(RX(1440), Lower());
  EXPECT_TRUE(m_ruler->IsSelecting());
  Drag(RX(1920), Lower());
  Up(RX(1920), Lower());
  EXPECT_EQ(Range(), (std::pair<LONG, LONG>{960, 1919}));
  for (int n : {kTreble, kPiano, kDrums, kGuitar}) EXPECT_TRUE(m_doc->GetSelection()->IsTrackSelected(n, FALSE)) << n;
  // Shift moves the nearer end to the time: the end, taken one tick earlier.
  Down(RX(1440), Lower(), MK_SHIFT);
  EXPECT_EQ(Range(), (std::pair<LONG, LONG>{960, 1439}));
  // A cancelled drag selects nothing.
  Down(RX(0), Lower());
  Drag(RX(480), Lower());
  Up(RX(480), Lower(), 0xFFFE);
  EXPECT_EQ(Range(), (std::pair<LONG, LONG>{960, 1439}));
}

TEST_F(StaffRulerTest, TheMarkerRowSelectsARegionOrBeepsWithNothingToSelect) {
  Down(RX(600), Row());
  EXPECT_EQ(m_beeps.n, 1);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  AddMarker(480, "A");
  AddMarker(1440, "B");
  m_view->Relayout();
  Down(RX(960), Row());
  EXPECT_EQ(Range(), (std::pair<LONG, LONG>{480, 1439}));
  EXPECT_EQ(m_beeps.n, 1);
}

// Ctrl+drag leaves the marker and adds a copy at the drop point; a plain
// drag moves it; Delete over it removes it: each one step.
TEST_F(StaffRulerTest, MarkersAreCopiedMovedAndDeleted) {
  AddMarker(480, "Verse");
  m_view->Relayout();
  const int x = RX(480) + 1;
  ASSERT_EQ(m_ruler->HitMarker(x), 0);
  const int steps = Steps();
  Down(x, Row(), MK_CONTROL);
  EXPECT_EQ(m_ruler->GetMode(), CStaffTimeRulerWnd::ModeMarkerPressed);
  Drag(RX(1440), Row(), MK_CONTROL);
  EXPECT_EQ(m_ruler->GetMode(), CStaffTimeRulerWnd::ModeMarkerDragged);
  Up(RX(1440), Row(), MK_CONTROL);
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{480, "Verse"}, {1440, "Verse"}}));
  EXPECT_EQ(m_nDialogs, 1);
  Down(x, Row());
  Drag(RX(960), Row());
  Up(RX(960), Row());
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{960, "Verse"}, {1440, "Verse"}}));
  EXPECT_EQ(Steps(), steps + 2);
  CPoint at(RX(1440) + 1, Row());
  m_ruler->ClientToScreen(&at);
  SetCursorPos(at.x, at.y);
  m_ruler->OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{960, "Verse"}}));
  EXPECT_EQ(Steps(), steps + 3);
  // Ctrl in the empty row makes a new marker where it was pressed.
  Down(RX(480), Row(), MK_CONTROL);
  Up(RX(480), Row(), MK_CONTROL);
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{480, "New"}, {960, "Verse"}}));
}

// A loop end dropped beyond the other end makes both ends the drop time.
TEST_F(StaffRulerTest, LoopAndPunchEndsAreDragged) {
  SeqAutoShuttle loop = m_seq->m_Shuttle;
  loop.bLoop = TRUE;
  loop.nStart = 480;
  loop.nEnd = 959;
  m_seq->SetLoop(loop);
  m_view->Relayout();
  ASSERT_EQ(m_ruler->HitLoop(RX(480) + 1), 1);
  Down(RX(480) + 1, Row());
  EXPECT_EQ(m_ruler->GetMode(), CStaffTimeRulerWnd::ModeLoopPressed);
  Drag(RX(1440), Row());
  Up(RX(1440), Row());
  EXPECT_EQ(m_seq->m_Shuttle.nStart, 1440);
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, 1440);
  // An end dropped after the start ends a tick before the drop.
  loop = m_seq->m_Shuttle;
  loop.nStart = 480;
  loop.nEnd = 959;
  m_seq->SetLoop(loop);
  ASSERT_EQ(m_ruler->HitLoop(RX(959)), 2);
  Down(RX(959), Row());
  Drag(RX(1920), Row());
  Up(RX(1920), Row());
  EXPECT_EQ(m_seq->m_Shuttle.nStart, 480);
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, 1919);
  // Punch: the end dropped before the start makes both the drop time.
  m_seq->m_bRecAutoPunch = TRUE;
  m_seq->m_nPunchIn = 960;
  m_seq->m_nPunchOut = 1440;
  loop.bLoop = FALSE;
  m_seq->SetLoop(loop);
  ASSERT_EQ(m_ruler->HitPunch(RX(1440)), 2);
  Down(RX(1440), Row());
  Drag(RX(480), Row());
  Up(RX(480), Row());
  EXPECT_EQ(m_seq->m_nPunchIn, 480);
  EXPECT_EQ(m_seq->m_nPunchOut, 480);
}

TEST_F(StaffRulerTest, TheRulerShowsMeasureNumbersMarkersAndTheSelection) {
  AddMarker(480, "Verse");
  m_doc->GetSelection()->SetTimeRange(480, 959);
  m_view->Relayout();
  AfxPumpMessages();
  const QImage img = m_ruler->AfxGrab();
  CRect r;
  m_ruler->GetClientRect(&r);
  // The marker's line in its colour, the selected band inverted.
  const QColor marker = AfxUnitColor(img, RX(480), m_ruler->MarkerRowHeight() / 2);
  EXPECT_EQ(RGB(marker.red(), marker.green(), marker.blue()), GetScreenColor(19));
  const QColor band = AfxUnitColor(img, (RX(480) + RX(960)) / 2, r.bottom - 2);
  const QColor plain = AfxUnitColor(img, (RX(960) + RX(1440)) / 2, r.bottom - 2);
  EXPECT_NE(band, plain);
}

}  // namespace

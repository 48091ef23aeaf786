// The default panel as the widgets draw it, against its reference picture;
// a disabled control's stipple; selection marks that erase themselves.
#include <gtest/gtest.h>

#include <QImage>

#include "AfxImageCompare.h"
#include "CDC.h"
#include "CPanelShared.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelTestSupport.h"

namespace {
struct Picture : PanelTest {
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<CPanel>(&host, song.seq);
    CPanelShared::s_nAvgCharWidth = 6;
    CPanelShared::s_nLineHeight = 13;
  }
  void TearDown() override {
    panel.reset();
    PanelTest::TearDown();
  }
  QImage Draw(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(&image);
    panel->Paint(dc, nullptr);
    return image;
  }
  // A slider at (24, 4) of 20 x 100 whose red value, the widest it
  // has, spills well beyond it.
  CWidgetCtl* WideValueSlider(CWidget* slider) {
    slider->MoveTo(24, 4, 20, 100);
    slider->SetPort("1");
    CWidgetCtl* ctl = slider->GetCtl();
    ctl->m_nMin = -10000000;
    ctl->m_nMax = 10000000;
    ctl->m_clrValue = RGB(255, 0, 0);
    slider->SetValue(-10000000);
    return ctl;
  }
  CTestHost host;
  TestSong song{{{0, -1}, {2, 0}}};
  std::unique_ptr<CPanel> panel;
};
}  // namespace

TEST_F(Picture, TheDefaultPanelLooksAsItsReference) {
  ASSERT_TRUE(panel->BuildDefaultPanel({0, 2}));
  for (CWidget* c : panel->GetRoot()->GetChildren()) {
    c->GetCtl()->m_clrBack = RGB(200, 200, 220);
    c->GetCtl()->m_bRaised = TRUE;
    for (CWidget* w : c->AsCluster()->GetChildren()) w->GetCtl()->m_clrFore = RGB(60, 90, 160);
  }
  QImage image = Draw(100, 420);
  // The text rendering of the platform's font may differ by a few pixels.
  EXPECT_EQ(AfxCompareWithReference(image, std::string(FM_TEST_DATA_DIR) + "/default-panel.png", 48, 120), "");
}

TEST_F(Picture, ADisabledControlIsStippledAndAnEnabledOneIsNot) {
  CWidget* w = CWidgetCtlFactory::CreateControl(kKindImage, panel.get(), panel->GetRoot());
  w->GetCtl()->m_bShowValue = FALSE;
  w->GetCtl()->m_clrFore = RGB(255, 255, 255);
  w->MoveTo(8, 8, 16, 16);
  // Bound straight to a port: live.
  w->SetPort("1");
  QImage enabled = Draw(32, 32);
  w->GetCtl()->m_bEnabled = FALSE;
  QImage disabled = Draw(32, 32);
  int blackened = 0, elsewhere = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool changed = enabled.pixel(x, y) != disabled.pixel(x, y);
      bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
      if (changed && inside) {
        EXPECT_EQ(qGray(disabled.pixel(x, y)), 0) << x << "," << y;
        ++blackened;
      }
      if (changed && !inside) ++elsewhere;
    }
  // The 0x44 / 0x11 pattern blackens a quarter of the dots.
  EXPECT_EQ(blackened, 16 * 16 / 4);
  EXPECT_EQ(qGray(disabled.pixel(9, 8)), 0);
  EXPECT_NE(qGray(disabled.pixel(8, 8)), 0);
  EXPECT_EQ(qGray(disabled.pixel(11, 9)), 0);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(Picture, SelectionMarksDrawnTwiceLeaveThePicture) {
  ASSERT_TRUE(panel->BuildDefaultPanel({2}));
  for (CWidget* w : panel->GetRoot()->GetChildren()[0]->AsCluster()->GetChildren()) panel->ToggleSelect(w);
  QImage image = Draw(60, 420);
  QImage before = image.copy();
  CImageDC dc(&image);
  panel->DrawSelectionMarks(dc);
  EXPECT_NE(image, before);
  panel->DrawSelectionMarks(dc);
  EXPECT_EQ(image, before);
  panel->DrawDragOutlines(dc);
  EXPECT_NE(image, before);
  panel->DrawDragOutlines(dc);
  EXPECT_EQ(image, before);
}

// A value wider than its strip spills sideways over the panel, but a
// slider drawn again never draws over a widget in front of it,
// beside it in the row.
TEST_F(Picture, AWideValueSpillsOverThePanelButNotOverAWidgetInFront) {
  panel->GetRoot()->MoveTo(0, 0, 90, 110);
  CWidget* front = CWidgetCtlFactory::CreateControl(kKindImage, panel.get(), panel->GetRoot());
  CWidget* slider = CWidgetCtlFactory::CreateControl(kKindSlider, panel.get(), panel->GetRoot());
  front->GetCtl()->m_bShowValue = FALSE;
  front->MoveTo(46, 4, 12, 30);
  CWidgetCtl* ctl = WideValueSlider(slider);
  ctl->m_bShowValue = FALSE;
  QImage image = Draw(90, 110);
  const QImage before = image;
  ctl->m_bShowValue = TRUE;
  ctl->SetBounds(24, 4, 20, 100);
  ASSERT_FALSE(ctl->m_rcValue.IsRectEmpty());
  {
    CImageDC dc(&image);
    ctl->Paint(dc, nullptr);
  }
  const CRect f = front->GetCtl()->m_rcFrame, s = ctl->m_rcFrame;
  int spilt = 0;
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 90; ++x) {
      const bool differs = image.pixel(x, y) != before.pixel(x, y);
      if (f.PtInRect(CPoint(x, y))) EXPECT_FALSE(differs) << x << "," << y << " lies in front";
      else if (differs && !s.PtInRect(CPoint(x, y))) ++spilt;
    }
  EXPECT_GT(spilt, 0) << "the value spills beside the slider";
}

// What a value drawn before knew of the widgets in front of it does not
// outlast a change: a widget moved in front, shown, brought to the front or
// put before it among its cluster's children since then is still left as
// it is when the value is drawn again.
TEST_F(Picture, AValueDrawnAgainStaysOffAWidgetThatCameInFrontSinceItWasLastDrawn) {
  enum Change { kMoved, kShown, kBroughtToFront, kPutBefore };
  for (Change change : {kMoved, kShown, kBroughtToFront, kPutBefore}) {
    SCOPED_TRACE(change);
    panel = std::make_unique<CPanel>(&host, song.seq);
    panel->GetRoot()->MoveTo(0, 0, 90, 110);
    auto makeFront = [&] {
      CWidget* w = CWidgetCtlFactory::CreateControl(kKindImage, panel.get(), panel->GetRoot());
      w->GetCtl()->m_bShowValue = FALSE;
      w->GetCtl()->m_clrFore = RGB(0, 0, 255);
      return w;
    };
    const bool behind = change == kBroughtToFront || change == kPutBefore;
    CWidget* front = behind ? nullptr : makeFront();
    CWidget* slider = CWidgetCtlFactory::CreateControl(kKindSlider, panel.get(), panel->GetRoot());
    if (behind) front = makeFront();  // made later: behind the slider
    if (front) front->MoveTo(change == kMoved ? 60 : 46, change == kMoved ? 70 : 4, 12, 30);
    if (change == kShown) front->GetCtl()->SetVisible(FALSE);
    CWidgetCtl* ctl = WideValueSlider(slider);
    Draw(90, 110);
    switch (change) {
      case kMoved: front->MoveTo(46, 4, 12, 30); break;
      case kShown: front->GetCtl()->SetVisible(TRUE); break;
      case kBroughtToFront: front->BringToFront(); break;
      case kPutBefore: panel->GetRoot()->MoveChildBefore(front, slider); break;
    }
    QImage image = Draw(90, 110);
    const QImage before = image;
    {
      CImageDC dc(&image);
      ctl->Paint(dc, nullptr);
    }
    const CRect f = front->GetCtl()->m_rcFrame;
    int covered = 0;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x) covered += image.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(covered, 0);
  }
}
